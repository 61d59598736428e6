#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "tools/ostrel-tool/Commands.h"

namespace ostrel::tool {
namespace {

namespace fs = std::filesystem;

std::u16string Fixture(const std::string& name) {
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  return (fs::path(root ? root : ".") / "tests/fixtures/producers" / name).u16string();
}

class ReplaceCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("ostrel_replace_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  int Run(const std::vector<std::u16string>& arguments) {
    out_.str("");
    err_.str("");
    CToolContext context{out_, err_, false};
    return RunTool(context, arguments);
  }
  std::u16string Out() const { return (folder_ / "out.pdf").u16string(); }

  fs::path folder_;
  std::ostringstream out_, err_;
};

TEST_F(ReplaceCommandTest, NewValuesInAProtectedDocument) {
  ASSERT_EQ(Run({u"replace", Fixture("reportlab_links_rc4.pdf"), Out(), u"--password", u"user-pw",
                 u"--set", u"0=http://new.example/a", u"--set=4=http://www.typed.example/b"}),
            kExitSuccess)
      << err_.str();
  // Still protected with the same password; only the two values changed.
  EXPECT_EQ(Run({u"links", Out()}), kExitFailure);
  ASSERT_EQ(Run({u"links", Out(), u"--password", u"user-pw"}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(),
            "0\tlink\t1\thttp://new.example/a\n"
            "1\tlink\t1\thttp://redirect.example/?url=http://shop/?a=1&b=2&n= x\n"
            "2\tlink\t1\tmailto:sales@example.com\n"
            "3\tlink\t2\thttps://secure.example.com/login\n"
            "4\ttext\t1\thttp://www.typed.example/b\n"
            "5\ttext\t1\tmailto:sales@example.com\n"
            "6\ttext\t1\twww.example.net/path\n"
            "7\ttext\t2\thttp://second.example.com/page2\n");
}

TEST_F(ReplaceCommandTest, WrongSettings) {
  const std::u16string in = Fixture("ghostscript_links.pdf");
  struct Case {
    std::vector<std::u16string> arguments;
    int code;
    const char* message;
  } cases[] = {
      {{u"replace", in, Out(), u"--set", u"3=x"}, kExitUsage, "no link with index 3"},
      {{u"replace", in, Out(), u"--set", u"one=x"}, kExitUsage, "--set needs INDEX=VALUE"},
      {{u"replace", in, Out(), u"--set", u"1=x", u"--set", u"1=y"}, kExitUsage, "set twice"},
      {{u"replace", in, Out()}, kExitUsage, "nothing to replace"},
      {{u"replace", in, Out(), u"--set", u"1="},
       kExitFailure,
       "Invalid request - original or replacement string is undefined"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(err_.str());
    EXPECT_EQ(Run(c.arguments), c.code);
    EXPECT_NE(err_.str().find(c.message), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "out.pdf"));
  }
}

}  // namespace
}  // namespace ostrel::tool
