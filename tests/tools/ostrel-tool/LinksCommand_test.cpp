#include <nlohmann/json.hpp>

#include "tests/tools/ostrel-tool/ToolTest.h"

namespace ostrel::tool {
namespace {

using LinksCommandTest = ToolTest;

TEST_F(LinksCommandTest, ListsEveryHyperlinkInSearchOrder) {
  ASSERT_EQ(Run({u"links", Producer("ghostscript_links.pdf")}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(),
            "0\tlink\t1\thttp://linked.example.com/path?aff=9\n"
            "1\tlink\t1\thttp://lower.example.com/\n"
            "2\ttext\t1\thttp://www.ghost.example.com/start?x=1\n");
  ASSERT_EQ(Run({u"links", u"--json", Producer("ghostscript_links.pdf")}), kExitSuccess);
  EXPECT_EQ(nlohmann::json::parse(out_.str()), nlohmann::json::parse(R"([
      {"index": 0, "kind": "link", "page": 1, "value": "http://linked.example.com/path?aff=9",
       "ids": [8], "x": 72, "y": 715},
      {"index": 1, "kind": "link", "page": 1, "value": "http://lower.example.com/",
       "ids": [9], "x": 72, "y": 400},
      {"index": 2, "kind": "text", "page": 1, "value": "http://www.ghost.example.com/start?x=1",
       "ids": [49]}])"));
}

TEST_F(LinksCommandTest, ProtectedFilesNeedTheirPassword) {
  EXPECT_EQ(Run({u"links", Producer("reportlab_links_rc4.pdf")}), kExitFailure);
  EXPECT_NE(err_.str().find("is protected by a password: give it with --password"),
            std::string::npos);
  EXPECT_EQ(Run({u"links", Producer("reportlab_links_rc4.pdf"), u"--password", u"nope"}),
            kExitFailure);
  EXPECT_NE(err_.str().find("wrong password"), std::string::npos);
  ASSERT_EQ(Run({u"links", Producer("reportlab_links_rc4.pdf"), u"--password=user-pw"}),
            kExitSuccess);
  EXPECT_EQ(out_.str().rfind("0\tlink\t1\thttp://shop.example.com/?aff=123&ref=pdf\n", 0), 0u);
  WriteText("password.txt", "user-pw\n");
  ASSERT_EQ(Run({u"links", Producer("reportlab_links_rc4.pdf"), u"--password-file",
                 Path("password.txt")}),
            kExitSuccess)
      << err_.str();
  EXPECT_EQ(out_.str().rfind("0\tlink\t1\thttp://shop.example.com/?aff=123&ref=pdf\n", 0), 0u);
  EXPECT_EQ(Run({u"links"}), kExitUsage);
}

}  // namespace
}  // namespace ostrel::tool
