#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/PdfBuilder.h"
#include "tests/tools/ostrel-tool/RebrandingToolTest.h"
#include "tools/ostrel-tool/ToolSession.h"

namespace ostrel::tool {
namespace {

using RebrandCommandTest = RebrandingToolTest;

TEST_F(RebrandCommandTest, EditsAsTheWindowDoes) {
  ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
  // --map finds the rows by value (the value holds "=" itself); --set edits one row; with
  // duplicates hidden, the leader's edit reaches its duplicate.
  ASSERT_EQ(Run({u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--hide-duplicates", u"--map",
                 u"www.ostrel.test/x=www.mine.test/?a=b", u"--set", u"1=http://mine.test/aff=1"}),
            kExitSuccess)
      << err_.str();
  // Row 0 is untouched, rows 1 and 2 both take the --set value although only 1 was named, and row
  // 3 is the one --map matched. Values are found in the same order as before the edit, so the
  // positions can be compared directly.
  EXPECT_EQ(testing::Search(Read("out.pdf"), "").values,
            (std::vector<std::u16string>{u"http://other.test/b", u"http://mine.test/aff=1",
                                         u"http://mine.test/aff=1", u"www.mine.test/?a=b",
                                         u"mailto:me@ostrel.test"}));
  // The drawn text is checked apart from the search: the new addresses must stand in the sentence
  // where the old ones stood.
  if (testing::HaveProgram("pdftotext")) {
    EXPECT_NE(testing::CommandOutput("pdftotext -q " + Quoted("out.pdf") + " -")
                  .find("See http://mine.test/aff=1 and www.mine.test/?a=b here"),
              std::string::npos);
  }
  // Shown duplicates are edited one by one.
  ASSERT_EQ(Run({u"rebrand", Path("packed.exe"), Path("out2.pdf"), u"--set", u"2=www.two.test"}),
            kExitSuccess)
      << err_.str();
  // Without --hide-duplicates row 2 is edited alone, and row 1 keeps the value the two had shared.
  EXPECT_EQ(testing::Search(Read("out2.pdf"), "").values[1], u"http://example.com/a");
  EXPECT_EQ(testing::Search(Read("out2.pdf"), "").values[2], u"www.two.test");
}

// What a reader runs besides link annotations and typed text is packed, listed and rebranded
// as the window does it: a mail address typed without mailto: (the value written as typed), a
// bookmark whose action a link shares, one behind a go-to, a form field's, the document's and
// a page's action.
TEST_F(RebrandCommandTest, BookmarksFieldsAndOpenActionsAreListedAndRebranded) {
  WriteText("actions.pdf", ReadPath(Producer("pikepdf_actions.pdf")));
  const std::vector<std::u16string> before = testing::Search(Read("actions.pdf"), "").values;
  ASSERT_EQ(before.size(), 19u);
  ASSERT_EQ(Pack({u"--allow", u"2,4-5,11,14,18"}, u"actions.pdf"), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"list", Path("packed.exe"), u"--json"}), kExitSuccess) << err_.str();
  EXPECT_EQ(nlohmann::json::parse(out_.str()), nlohmann::json::parse(R"([
      {"row": 1, "kind": "link", "source": "outline", "page": 0,
       "value": "http://shared.example.com/one"},
      {"row": 4, "kind": "link", "source": "document", "page": 0,
       "value": "http://open.example.com/welcome"},
      {"row": 0, "kind": "text", "source": "text", "page": 1, "value": "info@pike.example.com"},
      {"row": 3, "kind": "link", "source": "widget", "page": 1,
       "value": "http://string.example.com/shared"},
      {"row": 2, "kind": "link", "source": "outline", "page": 2,
       "value": "http://next.example.com/after"},
      {"row": 5, "kind": "link", "source": "page", "page": 2,
       "value": "http://page.example.com/closed"}])"));
  ASSERT_EQ(Run({u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set",
                 u"0=mailto:new@pike.example.com", u"--set", u"1=http://bookmark.test/", u"--set",
                 u"2=http://after.test/", u"--set", u"3=http://button.test/", u"--set",
                 u"4=http://open.test/", u"--set", u"5=http://closed.test/"}),
            kExitSuccess)
      << err_.str();
  // Every other hyperlink keeps its value: the link sharing the bookmark's action, the
  // bookmark sharing the field's /URI string, the rest of each chain.
  std::vector<std::u16string> expected = before;
  const std::vector<std::pair<int, std::u16string>> set = {
      {2, u"mailto:new@pike.example.com"}, {4, u"http://bookmark.test/"},
      {5, u"http://after.test/"},          {11, u"http://button.test/"},
      {14, u"http://open.test/"},          {18, u"http://closed.test/"}};
  for (const auto& [index, value] : set)
    expected[static_cast<size_t>(index)] = value;
  std::vector<std::u16string> now = testing::Search(Read("out.pdf"), "").values;
  std::sort(expected.begin(), expected.end());
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, expected);
  if (testing::HaveProgram("pdftotext")) {
    EXPECT_NE(testing::CommandOutput("pdftotext -q " + Quoted("out.pdf") + " -")
                  .find("Write to mailto:new@pike.example.com today."),
              std::string::npos);
  }
}

// Pages whose shape made a load, search or rebrand fail: content through a reference to an
// array of streams, a /Count the tree does not bear out, streams this engine cannot decode
// (an unknown filter, damaged Flate data, a damaged ToUnicode map) next to a typed address
// on another page. The address is rebranded; what cannot be decoded is written back byte for
// byte as it was loaded.
TEST_F(RebrandCommandTest, AwkwardPagesRebrandAndKeepWhatCannotBeDecoded) {
  const std::string typed = "BT /F1 12 Tf 72 700 Td (see http://typed.ostrel.test/a now) Tj ET";
  const std::string unknownFilter = "bytes of a filter nobody has";
  // The length 12 takes in the literal's closing zero byte (4 bytes, 7 letters, 1 zero), so the
  // stream that has to survive contains a NUL as well.
  const std::string damagedFlate = std::string("x\x9c\x01\x02garbage", 12);
  // The first page is always object 4; the arguments add further pages, choose where its content
  // comes from and give the font a ToUnicode entry. Streams 6 and 7 joined are exactly the text in
  // typed, cut inside the text object, so the address is found in its font only if the array's
  // parts are read as one content. /Count is always 7, whatever /Kids holds.
  const auto document = [&](const std::string& pages, const std::string& page4Contents,
                            const std::string& toUnicode) {
    ostrel::test::CPdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [4 0 R" + pages + "] /Count 7 >>")
        .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica" + toUnicode + " >>")
        .Object(4,
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                "<< /F1 3 0 R >> >> /Contents " +
                    page4Contents + " >>")
        .Object(5, "[6 0 R 7 0 R]")
        .Stream(6, "", "BT /F1 12 Tf 72 700 Td ")
        .Stream(7, "", "(see http://typed.ostrel.test/a now) Tj ET")
        .Stream(8, "", typed)
        .Object(9, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 10 0 R >>")
        .Stream(10, "/Filter /JBIG7Decode", unknownFilter)
        .Object(11, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 12 0 R >>")
        .Stream(12, "/Filter /FlateDecode", damagedFlate)
        .Stream(13, "/Filter /FlateDecode", damagedFlate + "map")
        .Trailer("/Root 1 0 R");
    return builder.Build();
  };
  // The pages that cannot be decoded are warned of by every command that loads the package.
  const std::string warnings =
      "warning: page 2: its content cannot be decoded; its text is not searched and is kept as "
      "it is\n"
      "ostrel-tool %s: warning: page 3: its content cannot be decoded; its text is not searched "
      "and is kept as it is\n";
  const auto warned = [&](const char* command) {
    std::string text = "ostrel-tool " + std::string(command) + ": " + warnings;
    // There is a single %s, two characters long. For "list" both lines end up starting with
    // "ostrel-tool list: warning:".
    return text.replace(text.find("%s"), 2, command);
  };
  struct Case {
    const char* name;
    std::string pdf;
    int pages;
    bool undecodable;
  } cases[] = {
      {"contents through a reference to an array", document("", "5 0 R", ""), 1, false},
      {"undecodable pages and a damaged map around it",
       document(" 9 0 R 11 0 R", "8 0 R", " /ToUnicode 13 0 R"), 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText("awkward.pdf", c.pdf);
    ASSERT_EQ(Pack({}, u"awkward.pdf"), kExitSuccess) << err_.str();
    EXPECT_EQ(err_.str(), c.undecodable ? warned("pack") : "");
    ASSERT_EQ(Run({u"list", Path("packed.exe")}), kExitSuccess);
    // Both documents have to give this one row. In the second, the font's map is damaged and the
    // address must still be read.
    EXPECT_EQ(out_.str(), "0\ttext\t1\thttp://typed.ostrel.test/a\n");
    EXPECT_EQ(err_.str(), c.undecodable ? warned("list") : "");
    ASSERT_EQ(Run({u"preview", Path("packed.exe"), Path("preview.pdf")}), kExitSuccess);
    EXPECT_EQ(err_.str(), c.undecodable ? warned("preview") : "");
    ASSERT_EQ(Run({u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set",
                   u"0=http://mine.ostrel.test/b"}),
              kExitSuccess)
        << err_.str();
    EXPECT_EQ(err_.str(), c.undecodable ? warned("rebrand") : "");
    const std::string out = Read("out.pdf");
    EXPECT_EQ(testing::Search(out, "").values,
              (std::vector<std::u16string>{u"http://mine.ostrel.test/b"}));
    // The streams are in both documents, though in the first one nothing reachable from the
    // catalog refers to them, and they must be written back there too. The framing on both sides
    // keeps damagedFlate from matching the stream that has "map" appended.
    for (const std::string& kept : {unknownFilter, damagedFlate, damagedFlate + "map"})
      EXPECT_NE(out.find("stream\r\n" + kept + "\r\nendstream"), std::string::npos);
    // The saved count is the real number of pages, 1 or 3, in place of 7. The closing \r ends the
    // number, so that "/Count 1" cannot match "/Count 10".
    EXPECT_NE(out.find("/Count " + std::to_string(c.pages) + "\r"), std::string::npos);
    // Reading stops after page 1 (-l 1), the page with the address.
    if (testing::HaveProgram("pdftotext")) {
      EXPECT_NE(testing::CommandOutput("pdftotext -q -l 1 " + Quoted("out.pdf") + " -")
                    .find("see http://mine.ostrel.test/b now"),
                std::string::npos);
    }
  }
}

// The password is given once, to pack; list and rebrand open the entry without it, and the copy
// asks for it again.
TEST_F(RebrandCommandTest, ProtectedDocumentEndToEnd) {
  WriteText("secret.pdf", testing::EncryptedLinkDocument("secret"));
  ASSERT_EQ(Pack({u"--password", u"secret"}, u"secret.pdf"), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"list", Path("packed.exe")}), kExitSuccess) << err_.str();
  EXPECT_NE(out_.str().find("0\tlink\t1\thttp://other.test/b\n"), std::string::npos);
  ASSERT_EQ(
      Run({u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set", u"0=http://mine.test/"}),
      kExitSuccess)
      << err_.str();
  const testing::Found found = testing::Search(Read("out.pdf"), "secret");
  EXPECT_EQ(found.keyLength, 128);
  EXPECT_EQ(found.values[0], u"http://mine.test/");
  if (testing::HaveProgram("qpdf")) {
    const std::string shown = testing::CommandOutput("qpdf --show-encryption --password=secret " +
                                                     Quoted("out.pdf") + " 2>&1");
    EXPECT_NE(shown.find("R = 3"), std::string::npos) << shown;
    // qpdf is given no password here on purpose and has to refuse the file.
    EXPECT_NE(testing::CommandOutput("qpdf --check " + Quoted("out.pdf") + " 2>&1")
                  .find("invalid password"),
              std::string::npos)
        << "the copy needs its password";
  }
}

TEST_F(RebrandCommandTest, EmptyUserPasswordStaysProtected) {
  // A document anyone may open is packed unflagged (a flagged entry without a password would
  // be opened with the default password); its copies are protected again all the same.
  WriteText("open.pdf", testing::EncryptedLinkDocument(""));
  ASSERT_EQ(Pack({}, u"open.pdf"), kExitSuccess) << err_.str();
  ASSERT_EQ(Run({u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set", u"3=www.new.test"}),
            kExitSuccess)
      << err_.str();
  const testing::Found found = testing::Search(Read("out.pdf"), "");
  // A key length of 128 shows that the copy is still encrypted, although the empty password opens
  // it.
  EXPECT_EQ(found.keyLength, 128);
  EXPECT_EQ(found.values[3], u"www.new.test");
}

TEST_F(RebrandCommandTest, ExitCodes) {
  ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
  const struct {
    const char* name;
    std::vector<std::u16string> arguments;
    int code;
    const char* message;
  } cases[] = {
      {"a hidden row cannot be edited",
       {u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--hide-duplicates", u"--set", u"2=x"},
       kExitUsage,
       "row 2 is not listed"},
      {"no such row",
       {u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set", u"9=x"},
       kExitUsage,
       "row 9 is not listed"},
      {"bad edit",
       {u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set", u"x"},
       kExitUsage,
       "--set needs INDEX=VALUE, not x"},
      {"no row has the old value",
       {u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--map", u"http://none=x"},
       kExitUsage,
       "no listed hyperlink matches"},
      {"an empty value, in the engine's words and the user's",
       {u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set", u"0="},
       kExitUsage,
       "ostrel-tool rebrand: Invalid request - original or replacement string is undefined\n"
       "  --set 0= leaves the hyperlink without a value: put its new value after the \"=\"\n"},
      {"an empty value by --map",
       {u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--map", u"http://example.com/a="},
       kExitUsage,
       "ostrel-tool rebrand: Invalid request - original or replacement string is undefined\n"
       "  --map http://example.com/a= leaves the hyperlink without a value"},
      {"a new value that ends in \"=\" is a value",
       {u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--map",
        u"http://example.com/a=http://x.test/?aff=", u"--map", u"www.ostrel.test/x=x="},
       kExitSuccess,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.arguments), c.code);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(Exists("out.pdf"), c.code == kExitSuccess);
    std::filesystem::remove(folder_ / "out.pdf");
  }
}

// Both saving commands with names beyond ASCII (UTF-16 on Windows) and with a file in place
// of the target's folder: the first replaces the earlier file, the second fails with the
// engine's text and keeps it; neither leaves a temporary file.
TEST_F(RebrandCommandTest, SavingCommandsAndTheirTargets) {
  namespace fs = std::filesystem;
  const std::u16string packed = u"paquet \u00e9 \u65e5\u672c.exe";
  ASSERT_EQ(Pack({}, u"links.pdf"), kExitSuccess) << err_.str();
  // The package is renamed after packing, so the commands have to open it by the name beyond
  // ASCII.
  fs::rename(folder_ / "packed.exe", folder_ / fs::path(packed));
  const std::string older = "older contents, to be kept";
  for (const char16_t* command : {u"preview", u"rebrand"}) {
    SCOPED_TRACE(fs::path(command).string());
    const fs::path output = folder_ / fs::path(u"sortie \u0436 \u00df.pdf");
    // The temporary stream is closed at the end of this statement, so the older contents are on
    // disk before the command runs.
    std::ofstream(output, std::ios::binary) << older;
    const bool rebrand = command == std::u16string(u"rebrand");
    std::vector<std::u16string> arguments = {command, Path(packed), output.u16string()};
    if (rebrand) arguments.insert(arguments.end(), {u"--set", u"0=http://new.test/"});
    ASSERT_EQ(Run(arguments), kExitSuccess) << err_.str();
    // Row 0 is the row rebrand edits; preview has to leave its original value there.
    EXPECT_EQ(testing::Search(testing::ReadFile(output), "").values.front(),
              rebrand ? u"http://new.test/" : u"http://other.test/b");

    WriteText("plain-file", older);
    // plain-file is a file, so no path below it can be created. rebrand gets no edit here and
    // still reaches the save, where it fails as preview does.
    EXPECT_EQ(Run({command, Path(packed), Path("plain-file/out.pdf")}), kExitFailure);
    EXPECT_NE(err_.str().find("Failed to open file"), std::string::npos) << err_.str();
    EXPECT_EQ(Read("plain-file"), older);

    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename());
    // Directory order is unspecified, so the names are sorted; the expected list is written in
    // sorted order. Comparing the whole folder catches a stray file of whatever name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<fs::path>{"base.exe", "links.pdf", fs::path(packed), "plain-file",
                                            output.filename()}))
        << "no temporary is left";
    fs::remove(output);
  }
}

// The error stream is replaced by one built with the name of a stage, once for parsing and once
// for applying the edits. At either stage the run has to end with kExitInterrupted, a code of its
// own beside failure and misuse, and without an output file.
TEST_F(RebrandCommandTest, CtrlCCancelsTheRunningJob) {
  ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
  const struct { const char* stage; } cases[] = {{"Initial parsing"}, {"Applying replacements"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stage);
    CInterruptingStream err(c.stage);
    EXPECT_EQ(
        Run({u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set", u"3=www.x.test"}, &err),
        kExitInterrupted);
    EXPECT_FALSE(Exists("out.pdf")) << "the cancelled job saved nothing";
  }
}

}  // namespace
}  // namespace ostrel::tool
