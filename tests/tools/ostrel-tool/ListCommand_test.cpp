#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
      {"row": 1, "kind": "link", "page": 1, "value": "http://example.com/a"},
      {"row": 0, "kind": "link", "page": 1, "value": "http://other.test/b"},
      {"row": 4, "kind": "text", "page": 2, "value": "mailto:me@ostrel.test"},
      {"row": 3, "kind": "text", "page": 1, "value": "www.ostrel.test/x"}])"));
}

TEST_F(ListCommandTest, MaskedRowsAreNotListed) {
  ASSERT_EQ(Pack({u"--allow", u"3-4"}), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"list", Path("packed.exe")}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(), "0\ttext\t1\twww.ostrel.test/x\n1\ttext\t2\tmailto:me@ostrel.test\n");
}

TEST_F(ListCommandTest, FailuresCarryTheWindowsText) {
  // An executable without a package: the message box text, alone on its line.
  EXPECT_EQ(Run({u"list", Path("base.exe")}), kExitFailure);
  EXPECT_EQ(err_.str(), "Error loading embedded PDF\n");
  EXPECT_EQ(Run({u"list"}), kExitUsage);
  EXPECT_EQ(Run({u"list", Path("base.exe"), u"--bogus"}), kExitUsage);
}

}  // namespace
}  // namespace ostrel::tool
