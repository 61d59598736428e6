#include "tests/support/Command.h"
#include "tests/support/PdfBuilder.h"
#include "tests/tools/ostrel-tool/ToolTest.h"

namespace ostrel::tool {
namespace {

namespace fs = std::filesystem;

class ReplaceCommandTest : public ToolTest {
 protected:
  std::u16string Out() const { return Path("out.pdf"); }
};

TEST_F(ReplaceCommandTest, AValueInTheFallbackFontIsReported) {
  // A cairo subset that lacks most characters of an affiliate value: saved in the fallback
  // font, and said so; a value the subset can write is not (only that it is condensed into
  // the room the old one had).
  ASSERT_EQ(Run({u"replace", Producer("subset_lacking.pdf"), Out(), u"--set",
                 u"0=https://Shop.example-partner.com/?ref=QZ_9k&id=42"}),
            kExitSuccess)
      << err_.str();
  EXPECT_NE(err_.str().find("note: https://Shop.example-partner.com/?ref=QZ_9k&id=42 is written "
                            "in the fallback font Helvetica on page 1"),
            std::string::npos)
      << err_.str();
  ASSERT_EQ(Run({u"links", Out()}), kExitSuccess) << err_.str();
  EXPECT_NE(out_.str().find("https://Shop.example-partner.com/?ref=QZ_9k&id=42"), std::string::npos)
      << out_.str();
  ASSERT_EQ(Run({u"replace", Producer("subset_lacking.pdf"), Out(), u"--set",
                 u"0=http://www.example.com/mm"}),
            kExitSuccess);
  EXPECT_EQ(err_.str().find("fallback font"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("note: page 1, row 0: the new value is condensed to "),
            std::string::npos)
      << err_.str();
}

TEST_F(ReplaceCommandTest, NewValuesInAProtectedDocument) {
  ASSERT_EQ(Run({u"replace", Producer("reportlab_links_rc4.pdf"), Out(), u"--password", u"user-pw",
                 u"--set", u"0=http://new.example/a", u"--set=4=http://www.typed.example/b"}),
            kExitSuccess)
      << err_.str();
  // Still protected with the same password; only the two values changed.
  EXPECT_EQ(Run({u"links", Out()}), kExitFailure);
  ASSERT_EQ(Run({u"links", Out(), u"--password", u"user-pw"}), kExitSuccess) << err_.str();
  // The whole table is compared to show that the other seven rows are unchanged, among them row 1,
  // whose value contains "=" and a space.
  EXPECT_EQ(out_.str(),
            "0\tlink\t1\thttp://new.example/a\n"
            "1\tlink\t1\thttp://redirect.example/?url=http://shop/?a=1&b=2&n= x\n"
            "2\tlink\t1\tmailto:sales@example.com\n"
            "3\tlink\t2\thttps://secure.example.com/login\n"
            "4\ttext\t1\thttp://www.typed.example/b\n"
            "5\ttext\t1\tmailto:sales@example.com\n"
            "6\ttext\t1\twww.example.net/path\n"
            "7\ttext\t2\thttp://second.example.com/page2\n"
            "8\ttext\t1\thttps://secure.example.com/typed\n");
}

// A target with bytes that do not show (a zero byte, a control, a mark of writing direction)
// is listed with them escaped, and a new value replaces it whole: the saved target holds
// exactly the bytes asked for, as pikepdf reads them, and nothing of the old one.
TEST_F(ReplaceCommandTest, ATargetWithHiddenBytesIsListedAndReplacedWhole) {
  ostrel::test::CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
      .Object(3,
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 99 99] /Annots [4 0 R 5 0 R 6 0 R] >>")
      // http://x.example.com/a NUL b, http://y.test/ TAB LF, http://z.test/ U+202E gpj.exe
      .Object(4,
              "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /URI /URI "
              "<687474703a2f2f782e6578616d706c652e636f6d2f610062> >> >>")
      .Object(5,
              "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /URI /URI "
              "<687474703a2f2f792e746573742f090a> >> >>")
      .Object(6,
              "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /A << /S /URI /URI "
              "<687474703a2f2f7a2e746573742fe280ae67706a2e657865> >> >>")
      .Trailer("/Root 1 0 R");
  WriteText("hidden.pdf", builder.Build());
  ASSERT_EQ(Run({u"links", Path("hidden.pdf")}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(),
            "0\tlink\t1\thttp://x.example.com/a%00b\n"
            "1\tlink\t1\thttp://y.test/%09%0A\n"
            "2\tlink\t1\thttp://z.test/%E2%80%AEgpj.exe\n");
  ASSERT_EQ(Run({u"replace", Path("hidden.pdf"), Out(), u"--set", u"0=http://new.example.com/",
                 u"--set", u"1=http://y.test/ok", u"--set", u"2=http://z.test/a"}),
            kExitSuccess)
      << err_.str();
  ASSERT_EQ(Run({u"links", Out()}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(),
            "0\tlink\t1\thttp://new.example.com/\n"
            "1\tlink\t1\thttp://y.test/ok\n"
            "2\tlink\t1\thttp://z.test/a\n");
  const ostrel::test::CommandResult peer = ostrel::test::RunCommand(
      "/usr/bin/python3 -c 'import sys, pikepdf\n"
      "for a in pikepdf.open(sys.argv[1]).pages[0].Annots: print(bytes(a.A.URI).hex())' " +
      ostrel::test::ShellQuote(fs::path(Out()).string()));
  if (peer.code == 0) {
    EXPECT_EQ(peer.output,
              "687474703a2f2f6e65772e6578616d706c652e636f6d2f\n"  // http://new.example.com/
              "687474703a2f2f792e746573742f6f6b\n"                // http://y.test/ok
              "687474703a2f2f7a2e746573742f61\n");                // http://z.test/a
  }
}

TEST_F(ReplaceCommandTest, WrongSettings) {
  const std::u16string in = Producer("ghostscript_links.pdf");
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
       kExitUsage,
       "ostrel-tool replace: Invalid request - original or replacement string is undefined\n"
       "  --set 1= leaves the hyperlink without a value: put its new value after the \"=\"\n"},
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
