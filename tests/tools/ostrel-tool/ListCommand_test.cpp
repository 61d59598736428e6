#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/File.h"
#include "platform/Utf8.h"
#include "tests/tools/ostrel-tool/RebrandingToolTest.h"

namespace ostrel::tool {
namespace {

using ListCommandTest = RebrandingToolTest;

TEST_F(ListCommandTest, PrintsTheTableInItsSortOrder) {
  ASSERT_EQ(Pack({u"--sort", u"4"}), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"list", Path("packed.exe")}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(),
            "1\tlink\t1\thttp://example.com/a\n"
            "2\ttext\t1\thttp://example.com/a\n"
            "0\tlink\t1\thttp://other.test/b\n"
            "4\ttext\t2\tmailto:me@ostrel.test\n"
            "3\ttext\t1\twww.ostrel.test/x\n");
  ASSERT_EQ(Run({u"list", Path("packed.exe"), u"--hide-duplicates", u"--json"}), kExitSuccess);
  EXPECT_EQ(nlohmann::json::parse(out_.str()), nlohmann::json::parse(R"([
      {"row": 1, "kind": "link", "source": "link", "page": 1, "value": "http://example.com/a"},
      {"row": 0, "kind": "link", "source": "link", "page": 1, "value": "http://other.test/b"},
      {"row": 4, "kind": "text", "source": "text", "page": 2, "value": "mailto:me@ostrel.test"},
      {"row": 3, "kind": "text", "source": "text", "page": 1, "value": "www.ostrel.test/x"}])"));
}

// Rows 3 and 4 come out as 0 and 1, because a masked row takes up no index.
TEST_F(ListCommandTest, MaskedRowsAreNotListed) {
  ASSERT_EQ(Pack({u"--allow", u"3-4"}), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"list", Path("packed.exe")}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(), "0\ttext\t1\twww.ostrel.test/x\n1\ttext\t2\tmailto:me@ostrel.test\n");
}

TEST_F(ListCommandTest, FailuresCarryTheWindowsTextAndThePath) {
  // No package, no program, no file, a program cut short (or changed while it was read): the
  // message box text after the command's name, as every command's errors, then the file and
  // why, indented. The same for every command that loads a packed program.
  ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
  const std::string packed = Read("packed.exe");
  WriteText("cut.exe", packed.substr(0, packed.size() - 20));
  const struct {
    const char* name;
    const char* why;
  } cases[] = {{"base.exe", "no package can be read from it (not packed, or cut short)"},
               {"cut.exe", "no package can be read from it (not packed, or cut short)"},
               {"links.pdf", "not a PE image (no MZ header)"},
               {"absent.exe", nullptr}};  // the system's words
  for (const char* command : {"list", "preview", "rebrand"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(command) + " " + c.name);
      std::vector<std::u16string> arguments = {platform::BytesToEscapedUtf16(command),
                                               Path(c.name)};
      if (command != std::string("list")) arguments.push_back(Path("out.pdf"));
      if (command == std::string("rebrand")) arguments.insert(arguments.end(), {u"--set", u"0=x"});
      EXPECT_EQ(Run(arguments), kExitFailure);
      const std::string head = "ostrel-tool " + std::string(command) +
                               ": Error loading embedded PDF\n  " +
                               platform::DisplayPath(Path(c.name)) + ": ";
      EXPECT_TRUE(err_.str().starts_with(head)) << err_.str();
      if (c.why != nullptr) {
        EXPECT_EQ(err_.str(), head + c.why + "\n");
      }
      EXPECT_FALSE(Exists("out.pdf"));
    }
  }
  EXPECT_EQ(Run({u"list"}), kExitUsage);
  EXPECT_EQ(Run({u"list", Path("base.exe"), u"--bogus"}), kExitUsage);
}

}  // namespace
}  // namespace ostrel::tool
