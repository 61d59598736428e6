#include <nlohmann/json.hpp>

#include "tests/support/PdfBuilder.h"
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
      {"index": 0, "kind": "link", "source": "link", "page": 1, "value": "http://linked.example.com/path?aff=9",
       "ids": [8], "x": 72, "y": 715},
      {"index": 1, "kind": "link", "source": "link", "page": 1, "value": "http://lower.example.com/",
       "ids": [9], "x": 72, "y": 400},
      {"index": 2, "kind": "text", "source": "text", "page": 1, "value": "http://www.ghost.example.com/start?x=1",
       "ids": [49]}])"));
}

TEST_F(LinksCommandTest, ProtectedFilesNeedTheirPassword) {
  EXPECT_EQ(Run({u"links", Producer("reportlab_links_rc4.pdf")}), kExitFailure);
  EXPECT_NE(err_.str().find("is protected by a password: give it with --password"),
            std::string::npos);
  // A wrong password exits with the same code as a missing one, so only the message tells the two
  // apart.
  EXPECT_EQ(Run({u"links", Producer("reportlab_links_rc4.pdf"), u"--password", u"nope"}),
            kExitFailure);
  EXPECT_NE(err_.str().find("wrong password"), std::string::npos);
  // The option is accepted joined with "=" here, and as a separate argument above.
  ASSERT_EQ(Run({u"links", Producer("reportlab_links_rc4.pdf"), u"--password=user-pw"}),
            kExitSuccess);
  // rfind from position 0 tests for a prefix, so just the first line of the list is pinned down.
  EXPECT_EQ(out_.str().rfind("0\tlink\t1\thttp://shop.example.com/?aff=123&ref=pdf\n", 0), 0u);
  // The newline is not part of the password, so the run passes only if the line end is dropped.
  WriteText("password.txt", "user-pw\n");
  ASSERT_EQ(Run({u"links", Producer("reportlab_links_rc4.pdf"), u"--password-file",
                 Path("password.txt")}),
            kExitSuccess)
      << err_.str();
  EXPECT_EQ(out_.str().rfind("0\tlink\t1\thttp://shop.example.com/?aff=123&ref=pdf\n", 0), 0u);
  // Leaving out the file is a usage error, with its own exit code.
  EXPECT_EQ(Run({u"links"}), kExitUsage);
}

// Pages whose content cannot be decoded are named on the error stream, ten at most one to a
// line; the list on the output stays as it was.
TEST_F(LinksCommandTest, PagesWhoseContentCannotBeDecodedAreWarnedOf) {
  // Page 1 has a readable address; the given number of undecodable pages follows it, so 2 means
  // pages 2 and 3.
  const auto document = [](int undecodable) {
    std::vector<std::string> contents = {"BT /F1 12 Tf 72 700 Td (see http://typed.test/a) Tj ET"};
    contents.resize(1 + undecodable, "never read");
    ostrel::test::CPdfBuilder builder = ostrel::test::SimpleDocument(contents);
    for (int page = 2; page <= 1 + undecodable; ++page) {
      // Odd pages get Flate data that does not inflate, even pages a filter name that PDF does not
      // define, so both causes are covered.
      const std::string body = page % 2 ? std::string("x\x9c\x01\x02garbage", 12) : "bytes";
      // 3 + 2 * page is the number SimpleDocument gave that page's content: page 2 gets a second
      // object 7, written after the first.
      builder.Stream(3 + 2 * page, page % 2 ? "/Filter /FlateDecode" : "/Filter /JBIG7Decode",
                     body);
    }
    return builder.Build();
  };
  const std::string warning =
      ": its content cannot be decoded; its text is not searched and is "
      "kept as it is\n";
  WriteText("two.pdf", document(2));
  ASSERT_EQ(Run({u"links", Path("two.pdf")}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(), "0\ttext\t1\thttp://typed.test/a\n");
  // Comparing the whole stream also shows that page 1 draws no warning.
  EXPECT_EQ(err_.str(), "ostrel-tool links: warning: page 2" + warning +
                            "ostrel-tool links: warning: page 3" + warning);
  ASSERT_EQ(Run({u"links", Path("two.pdf"), u"--json"}), kExitSuccess);
  EXPECT_EQ(nlohmann::json::parse(out_.str()).size(), 1u);
  // Index 0 comes from the list above. Undecodable pages must not stop the replacement, and
  // listing out.pdf afterwards shows the new address was saved.
  ASSERT_EQ(Run({u"replace", Path("two.pdf"), Path("out.pdf"), u"--set", u"0=http://new.test/"}),
            kExitSuccess);
  EXPECT_EQ(err_.str(), "ostrel-tool replace: warning: page 2" + warning +
                            "ostrel-tool replace: warning: page 3" + warning);
  ASSERT_EQ(Run({u"links", Path("out.pdf")}), kExitSuccess);
  EXPECT_EQ(out_.str(), "0\ttext\t1\thttp://new.test/\n");

  // Thirteen undecodable pages are 2 to 14: pages 2 to 11 use up the ten named warnings, and 12,
  // 13 and 14 are summed up as "3 more pages".
  WriteText("many.pdf", document(13));
  ASSERT_EQ(Run({u"links", Path("many.pdf")}), kExitSuccess) << err_.str();
  EXPECT_NE(err_.str().find("warning: page 11" + warning), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("page 12"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("ostrel-tool links: warning: 3 more pages cannot be decoded; their "
                            "text is not searched and is kept as it is\n"),
            std::string::npos)
      << err_.str();
}

}  // namespace
}  // namespace ostrel::tool
