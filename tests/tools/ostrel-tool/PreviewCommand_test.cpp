#include <gtest/gtest.h>

#include "tests/tools/ostrel-tool/RebrandingToolTest.h"

namespace ostrel::tool {
namespace {

using PreviewCommandTest = RebrandingToolTest;

TEST_F(PreviewCommandTest, SavesTheDocumentUnchanged) {
  ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"preview", Path("packed.exe"), Path("preview.pdf")}), kExitSuccess) << err_.str();
  // Found addresses are compared rather than bytes, so the copy may be laid out differently from
  // the source.
  EXPECT_EQ(testing::Search(Read("preview.pdf"), "").values,
            testing::Search(testing::LinkDocument(), "").values);
  if (testing::HaveProgram("qpdf")) {
    EXPECT_NE(testing::CommandOutput("qpdf --check " + Quoted("preview.pdf") + " 2>&1")
                  .find("No syntax or stream encoding errors"),
              std::string::npos);
  }
}

TEST_F(PreviewCommandTest, AFailedSaveExitsWithTheEnginesText) {
  ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
  EXPECT_EQ(Run({u"preview", Path("packed.exe"), Path("no/such/folder/preview.pdf")}),
            kExitFailure);
  // The window's text after the command's name: the engine's message, then the file and the
  // system's reason, indented as every command's details.
  const std::string target = (folder_ / "no/such/folder/preview.pdf").string();
  EXPECT_EQ(err_.str().rfind("ostrel-tool preview: Failed to open file\n  " + target + ": ", 0), 0u)
      << err_.str();
  EXPECT_EQ(Run({u"preview", Path("packed.exe")}), kExitUsage);
}

}  // namespace
}  // namespace ostrel::tool
