#include <gtest/gtest.h>

#include "tests/tools/ostrel-tool/RebrandingToolTest.h"

namespace ostrel::tool {
namespace {

using PreviewCommandTest = RebrandingToolTest;

TEST_F(PreviewCommandTest, SavesTheDocumentUnchanged) {
  ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"preview", Path("packed.exe"), Path("preview.pdf")}), kExitSuccess) << err_.str();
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
  EXPECT_EQ(err_.str(), "Failed to open file\n");
  EXPECT_EQ(Run({u"preview", Path("packed.exe")}), kExitUsage);
}

}  // namespace
}  // namespace ostrel::tool
