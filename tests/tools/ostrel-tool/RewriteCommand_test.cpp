/*
 * Runs ostrel-tool in process against PDFs written to a temporary folder or taken from the
 * fixtures, and checks the exit code, the captured streams and the file left behind. Successful
 * rewrites are read back with the PDF engine or the links command, and by qpdf as a second opinion
 * where it is installed. Each Run clears out_ and err_, so a message has to be checked before the
 * next Run. Input files are written through temporary streams, which close at the end of their
 * statement, before the tool opens the file.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "pdf/document/PdfDocument.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "tests/support/PdfBuilder.h"
#include "tests/tools/ostrel-tool/ToolTest.h"

namespace ostrel::tool {
namespace {

namespace fs = std::filesystem;

// Only builds the path. The root comes from OSTREL_SOURCE_DIR, or is the working directory when
// that is unset, so the tests that use fixtures must run with one of the two in place.
fs::path Fixture(const std::string& name) {
  return ToolTest::SourceFile("tests/pdf/document/fixtures", name);
}

bool QpdfAvailable() {
#ifdef _WIN32
  return false;
#else
  // A shell that cannot find qpdf returns a non-zero status, so an absent program and a failing
  // one both count as unavailable.
  return std::system("qpdf --version >/dev/null 2>&1") == 0;
#endif
}

using RewriteCommandTest = ToolTest;

TEST_F(RewriteCommandTest, CommandLineConventions) {
  EXPECT_EQ(Run({}), kExitUsage);
  EXPECT_NE(err_.str().find("usage: ostrel-tool COMMAND"), std::string::npos);
  EXPECT_EQ(Run({u"--help"}), kExitSuccess);
  EXPECT_NE(out_.str().find("rewrite IN.pdf OUT.pdf [--password PW | --password-file FILE]"),
            std::string::npos);
  EXPECT_EQ(Run({u"rewrite", u"--help"}), kExitSuccess);
  EXPECT_NE(out_.str().find("usage: ostrel-tool rewrite"), std::string::npos);
  EXPECT_EQ(Run({u"frobnicate"}), kExitUsage);
  EXPECT_NE(err_.str().find("unknown command 'frobnicate'"), std::string::npos);
  EXPECT_EQ(Run({u"rewrite", u"in.pdf"}), kExitUsage);
  EXPECT_NE(err_.str().find("ostrel-tool rewrite: missing arguments\nusage:"), std::string::npos);
  // From here on "a" and "b" are never created. A usage exit code instead of a failure shows that
  // the options are judged before the input is opened.
  EXPECT_EQ(Run({u"rewrite", u"a", u"b", u"--user", u"x"}), kExitUsage);
  EXPECT_EQ(Run({u"rewrite", u"a", u"b", u"--password", u"x", u"--password-file", u"f"}),
            kExitUsage);
  EXPECT_NE(err_.str().find("give either --password or --password-file"), std::string::npos);
  // This command line is well formed, so the code changes from kExitUsage to kExitFailure: what
  // fails now is reading a file.
  EXPECT_EQ(Run({u"rewrite", u"a", u"b", u"--password-file", Path("absent.txt")}), kExitFailure);
  EXPECT_NE(err_.str().find("cannot read the password file"), std::string::npos);
  EXPECT_EQ(Run({u"rewrite", Path("absent.pdf"), Path("out.pdf")}), kExitFailure);
  EXPECT_NE(err_.str().find("cannot read"), std::string::npos);
}

TEST_F(RewriteCommandTest, RewritesAPlainDocument) {
  const std::string source =
      ostrel::test::SimpleDocument({"BT (first page) Tj ET", "BT (second) Tj ET"}).Build();
  std::ofstream(folder_ / "in.pdf", std::ios::binary) << source;
  ASSERT_EQ(Run({u"rewrite", Path("in.pdf"), Path("out.pdf")}), kExitSuccess) << err_.str();
  // Run was given no stream of its own, which turns progress off, so a successful rewrite must
  // leave err_ empty.
  EXPECT_EQ(err_.str(), "");
  const std::string output = ReadPath(folder_ / "out.pdf");
  pdf::CPdfDocument document;
  document.Load(ostrel::test::Bytes(output), ostrel::test::Length(output));
  EXPECT_FALSE(document.IsEncrypted());
  EXPECT_EQ(document.GetPageCount(), 2);
  int size = 0;
  // The content is fetched in two calls: the first has no buffer and yields the size, the second
  // fills a string of that size. Pages count from 1 here, so GetPage(1) must give the text of the
  // first page, 21 bytes.
  document.GetPageContent(document.GetPage(1), nullptr, size);
  std::string content(static_cast<size_t>(size), '\0');
  document.GetPageContent(document.GetPage(1), reinterpret_cast<uint8_t*>(content.data()), size);
  EXPECT_EQ(content, "BT (first page) Tj ET");
  if (QpdfAvailable()) {
    // qpdf exits with 0 only when it has neither errors nor warnings, so a file that it merely
    // complains about fails here too.
    EXPECT_EQ(
        std::system(("qpdf --check " + (folder_ / "out.pdf").string() + " >/dev/null").c_str()), 0);
  }
}

TEST_F(RewriteCommandTest, APageWithoutResourcesRewritesAndItsAddressIsListed) {
  // Neither the page nor the tree above it has /Resources: readers show such a page, and the
  // rewrite needs no fonts at all.
  ostrel::test::CPdfBuilder builder;
  // The content selects /F1, which no object defines. The address is therefore readable only from
  // the plain string codes, and it must still be listed after the rewrite.
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
      .Object(3, "<< /Producer (Ostrel tests) >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>")
      .Stream(5, "", "BT /F1 12 Tf 72 700 Td (Visit www.example.com today) Tj ET")
      .Trailer("/Root 1 0 R /Info 3 0 R");
  std::ofstream(folder_ / "bare.pdf", std::ios::binary) << builder.Build();
  ASSERT_EQ(Run({u"rewrite", Path("bare.pdf"), Path("out.pdf")}), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"links", Path("out.pdf")}), kExitSuccess) << err_.str();
  EXPECT_NE(out_.str().find("www.example.com"), std::string::npos) << out_.str();
}

// Hex text whose codes a font with ShiftedMap() shows as `text`.
std::string ShiftedHex(std::string_view text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex = "<";
  for (char c : text) {
    // Undoes the map in advance: 'h' is 0x68 and is written as 67, which the map shows as 68
    // again. A space becomes 1f, the lowest code in the map, so the text must stay within 0x20 to
    // 0x7f.
    const auto code = static_cast<uint8_t>(c - 1);
    // The unsigned byte keeps both indexes within 0 to 15. The high digit comes first, as PDF hex
    // strings require.
    hex += kDigits[code >> 4];
    hex += kDigits[code & 15];
  }
  return hex + ">";
}

// One page with a link annotation (12) and a typed address in font F1 (13), whose ToUnicode
// map (14) shows code c as c + 1: text read under any other font would not spell the address.
std::string LinkedDocument(const std::string& content) {
  ostrel::test::CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
  builder.Object(3, "<< /Producer (Ostrel tests) >>");
  builder.Object(4,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
                 "/Resources << /Font << /F1 13 0 R >> >> /Annots [12 0 R] >>");
  builder.Stream(5, "", content);
  // The rectangle ends at y = 620 while the callers set their text at y = 700, so the annotation
  // does not cover the typed address and the two are listed as separate entries.
  builder.Object(12,
                 "<< /Type /Annot /Subtype /Link /Rect [72 600 300 620] /Border [0 0 0] "
                 "/A << /S /URI /URI (http://annot.example.com/x) >> >>");
  builder.Object(13, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 14 0 R >>");
  // The range starts by mapping 1F to 0020 and each later code goes one further: 67 lies 0x48
  // above 1F and so gives 0x20 + 0x48 = 0x68, 'h'.
  builder.Stream(14, "",
                 "begincmap 1 begincodespacerange <00> <FF> endcodespacerange\n"
                 "1 beginbfrange <1F> <7E> <0020> endbfrange endcmap");
  builder.Trailer("/Root 1 0 R /Info 3 0 R");
  return builder.Build();
}

// Changes the first match only, in a copy, so the caller's text can serve for the next case. A
// missing match fails the test; otherwise a case could silently run on the unaltered document.
// Nothing else is adjusted: a longer replacement, such as the header with a second space, shifts
// all the bytes after it.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// What real writers put between tokens, and content that fooled the text model before.
TEST_F(RewriteCommandTest, RewritesAndFindsTheLinksOfEveryLexicalShape) {
  // The trailing space belongs to the shown text but not to the address, so the expected listing
  // ends at "/a".
  const std::string typed =
      "BT /F1 12 Tf 72 700 Td " + ShiftedHex("see http://typed.example.com/a ") + " Tj ET";
  const std::string plain = LinkedDocument(typed);
  // The first four cases change the file's syntax, the last two the page content. Image data read
  // as operators would open a text object at BT and a hex string at "<", swallowing what follows.
  // In the last case Tf stands inside a marked-content section that closes before the text is
  // shown. EMC does not restore the graphics state, so F1 and its map must still apply.
  struct Case {
    const char* name;
    std::string document;
  } cases[] = {
      {"line break before obj", Replaced(plain, "1 0 obj", "1 0\nobj")},
      {"two spaces in a header", Replaced(plain, "4 0 obj", "4  0 obj")},
      {"line break before R", Replaced(plain, "/Annots [12 0 R]", "/Annots [12 0\nR]")},
      {"comment inside a reference",
       Replaced(plain, "/Annots [12 0 R]", "/Annots [12 % note\n0 R]")},
      {"inline image holding BT <",
       LinkedDocument("q BI /W 4 /H 1 /BPC 8 /CS /G ID \nBT <\x01 EI Q " + typed)},
      {"marked-content names around Tf",
       LinkedDocument("BT /Span <</MCID 0>> BDC /F1 12 Tf EMC /P <</MCID 1>> BDC 72 700 Td " +
                      ShiftedHex("see http://typed.example.com/a ") + " Tj EMC ET")},
  };
  const std::string expected =
      "0\tlink\t1\thttp://annot.example.com/x\n1\ttext\t1\thttp://typed.example.com/a\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder_ / "in.pdf", std::ios::binary | std::ios::trunc) << c.document;
    // An ASSERT ends the whole test, not just this case, so an out.pdf left by an earlier case is
    // never checked in place of a new one.
    ASSERT_EQ(Run({u"rewrite", Path("in.pdf"), Path("out.pdf")}), kExitSuccess) << err_.str();
    // Listing the input as well tells a shape that was never understood from one that the rewrite
    // damaged.
    for (const char* file : {"in.pdf", "out.pdf"}) {
      ASSERT_EQ(Run({u"links", Path(file)}), kExitSuccess) << err_.str();
      EXPECT_EQ(out_.str(), expected) << file;
    }
    if (QpdfAvailable()) {
      EXPECT_EQ(
          std::system(("qpdf --check " + (folder_ / "out.pdf").string() + " >/dev/null").c_str()),
          0);
    }
  }
}

TEST_F(RewriteCommandTest, ProtectedDocumentsStayProtectedAsTheyWere) {
  // The password on the command line, or in a file (first line) that keeps it out of the
  // process list; the user's or the owner's. The fixtures' passwords are "user" and "owner".
  std::ofstream(folder_ / "password.txt", std::ios::binary) << "user\r\nignored";
  // passwordOption holds the option and its value, appended after the two paths. For the password
  // file, both the carriage return and the second line must be dropped, or the password would not
  // be "user".
  struct Case {
    const char* name;
    std::vector<std::u16string> passwordOption;
  };
  const Case cases[] = {
      {"r2-40-user.pdf", {u"--password", u"user"}},
      {"r3-128-user.pdf", {u"--password-file", Path("password.txt")}},
      {"r3-128-user.pdf", {u"--password", u"owner"}},
      {"r4-aes128-user.pdf", {u"--password", u"owner"}},
      {"r6-aes256-user.pdf", {u"--password", u"user"}},
      {"r6-aes256-user.pdf", {u"--password", u"owner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " opened with " + ToUtf8(c.passwordOption.back()));
    const std::u16string input = Fixture(c.name).u16string();
    std::vector<std::u16string> command = {u"rewrite", input, Path("out.pdf")};
    command.insert(command.end(), c.passwordOption.begin(), c.passwordOption.end());
    ASSERT_EQ(Run(command), kExitSuccess) << err_.str();
    const std::string output = ReadPath(folder_ / "out.pdf");

    pdf::CPdfDocument original;
    const std::string source = ReadPath(Fixture(c.name));
    // Both documents are opened with the user password, whichever password the tool was given.
    // Rewriting as the owner must therefore keep the user password working, and the two
    // protections are compared on equal terms.
    ASSERT_EQ(pdf::LoadWithPassword(original, ostrel::test::Bytes(source),
                                    ostrel::test::Length(source), "user", true),
              pdf::LoadResult::kLoaded);
    pdf::CPdfDocument rewritten;
    ASSERT_EQ(pdf::LoadWithPassword(rewritten, ostrel::test::Bytes(output),
                                    ostrel::test::Length(output), "user", true),
              pdf::LoadResult::kLoaded)
        << "the user password still opens it";
    EXPECT_EQ(rewritten.GetLoadedProtection(), original.GetLoadedProtection());
    EXPECT_EQ(rewritten.GetPageCount(), 1);

    // The owner password opens the output too.
    pdf::CPdfDocument asOwner;
    EXPECT_EQ(pdf::LoadWithPassword(asOwner, ostrel::test::Bytes(output),
                                    ostrel::test::Length(output), "owner", false),
              pdf::LoadResult::kLoaded);
    if (QpdfAvailable()) {
      EXPECT_EQ(std::system(("qpdf --check --password=user " + (folder_ / "out.pdf").string() +
                             " >/dev/null")
                                .c_str()),
                0);
    }
  }
}

TEST_F(RewriteCommandTest, SaveErrorsNameThePathAndTheSystemsReason) {
  WriteText("in.pdf", ostrel::test::SimpleDocument({"BT (x) Tj ET"}).Build());
  EXPECT_EQ(Run({u"rewrite", Path("in.pdf"), u"/no/such/dir/out.pdf"}), kExitFailure);
#ifdef _WIN32
  // rfind with position 0 can match only at the very start, so this tests a prefix and leaves the
  // system's own wording after the path open.
  EXPECT_EQ(
      err_.str().rfind("ostrel-tool rewrite: Failed to open file\n  /no/such/dir/out.pdf: ", 0), 0u)
      << err_.str();
#else
  EXPECT_EQ(err_.str(),
            "ostrel-tool rewrite: Failed to open file\n"
            "  /no/such/dir/out.pdf: No such file or directory\n");
#endif
}

TEST_F(RewriteCommandTest, WrongPasswordsAndBrokenInputsFailWithoutTouchingTheOutput) {
  std::ofstream(folder_ / "out.pdf", std::ios::binary) << "keep me";
  // The string opened by "(" is never closed, so object 1 has no end, and the file has no trailer
  // either.
  std::ofstream(folder_ / "broken.pdf", std::ios::binary)
      << "%PDF-1.4\n1 0 obj << /A (open endobj\n";
  struct Case {
    std::vector<std::u16string> arguments;
    const char* message;
  };
  const std::u16string protectedFile = Fixture("r3-128-user.pdf").u16string();
  // The last two cases run the same command and check different parts of its message.
  const Case cases[] = {
      {{u"rewrite", protectedFile, Path("out.pdf"), u"--password=bad"}, "wrong password"},
      {{u"rewrite", protectedFile, Path("out.pdf")},
       "is protected by a password: give it with --password"},
      {{u"rewrite", Path("broken.pdf"), Path("out.pdf")}, "ostrel-tool rewrite: "},
      // Below the engine's message: the object and where in the file it failed.
      {{u"rewrite", Path("broken.pdf"), Path("out.pdf")}, "\n  object 1, byte "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.arguments), kExitFailure);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(ReadPath(folder_ / "out.pdf"), "keep me");
  }
  // The two entries are out.pdf and broken.pdf. The protected file is read from the source tree
  // and does not count.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 2) << "no temporary left";
}

}  // namespace
}  // namespace ostrel::tool

namespace ostrel::tool {
namespace {

// A password typed as "é" opens an RC4 file protected with it (PDFDocEncoding, as qpdf and
// readers store it), and the copy is protected the same way: qpdf opens it with "é" too.
TEST_F(RewriteCommandTest, PasswordsBeyondAsciiAreConvertedForTheRevision) {
  if (!QpdfAvailable()) GTEST_SKIP() << "qpdf makes the protected file";
  WriteText("plain.pdf", ostrel::test::SimpleDocument({"BT (x) Tj ET"}).Build());
  const std::string plain = (folder_ / "plain.pdf").string();
  const std::string locked = (folder_ / "locked.pdf").string();
  // The text is spliced into the qpdf command after the two passwords. A 40-bit key always means
  // RC4, while 128 bits needs the extra option to keep AES out.
  for (const char* bits : {"40", "128 --use-aes=n"}) {
    SCOPED_TRACE(bits);
    // The shell gets "é" as the UTF-8 bytes C3 A9, while Run below gets the single UTF-16 unit
    // 00E9; both must lead to the same stored password. The owner password differs, so opening
    // with "é" alone exercises the user password.
    ASSERT_EQ(std::system(("qpdf --allow-weak-crypto --encrypt \xc3\xa9 owner\xc3\xa9 " +
                           std::string(bits) + " -- " + plain + " " + locked + " 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(Run({u"rewrite", Path("locked.pdf"), Path("out.pdf"), u"--password", u"\u00e9"}),
              kExitSuccess)
        << err_.str();
    EXPECT_EQ(std::system(("qpdf --check --password=\xc3\xa9 " + (folder_ / "out.pdf").string() +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
  }
}

}  // namespace
}  // namespace ostrel::tool
