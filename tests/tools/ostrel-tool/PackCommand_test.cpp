/*
 * Runs pack and reads the result back, mostly through CEmbeddedPackage, to check the entry's name,
 * data, mask, sort mode and password, and the base image in front of it. Where the stored form is
 * not enough, list or rebrand is run on packed.exe to see what the selection or the password leads
 * to. The tests write the same packed.exe again and again, so a reader opened on it is closed, or
 * goes out of scope, before the next successful pack. Bad settings are expected to end in
 * kExitUsage, unusable files in kExitFailure.
 */
#include <gtest/gtest.h>

#include "ostrel/BuildSettings.h"
#include "package/EmbeddedPackage.h"
#include "tests/tools/ostrel-tool/RebrandingToolTest.h"

namespace ostrel::tool {
namespace {

class PackCommandTest : public RebrandingToolTest {
 protected:
  // The one entry's mask and sort mode, read back from packed.exe.
  void ExpectMask(const std::vector<bool>& bits, int sortMode) {
    // An ASSERT in this helper returns from the helper alone; the calling test goes on after the
    // failure is recorded.
    CEmbeddedPackage package;
    ASSERT_TRUE(package.Open(Path("packed.exe"), true));
    ASSERT_EQ(package.EntryCount(), 1u);
    std::vector<bool> read;
    // No valid mode is -1, so a read that leaves sort untouched cannot pass for mode 0.
    int sort = -1;
    ASSERT_TRUE(package.ReadRebrandMask(0, read, sort));
    EXPECT_EQ(read, bits);
    EXPECT_EQ(sort, sortMode);
  }
};

TEST_F(PackCommandTest, WritesOneEntryWithABitPerHyperlink) {
  ASSERT_EQ(Pack({u"--allow", u"0,2-3", u"--sort", u"4", u"--affiliate", u"aff7", u"--name",
                  u"Guide.pdf"}),
            kExitSuccess)
      << err_.str();
  EXPECT_NE(out_.str().find("3 of 5 hyperlinks"), std::string::npos) << out_.str();
  // Of the indexes 0 to 4, "0,2-3" sets bits 0, 2 and 3, which are the 3 of 5 in the message
  // above.
  ExpectMask({true, false, true, true, false}, 4);
  CEmbeddedPackage package;
  ASSERT_TRUE(package.Open(Path("packed.exe"), true));
  EXPECT_EQ(package.EntryName(0), u"Guide.pdf");
  EXPECT_FALSE(package.EntryEncrypted(0));
  EXPECT_EQ(package.AffiliateValue(), "aff7");
  const auto data = package.EntryData(0);
  EXPECT_EQ(std::string(data.begin(), data.end()), testing::LinkDocument());
  // The image in front of the package is the base, byte for byte but for the two fields.
  const std::string base = Read("base.exe");
  const std::string packed = Read("packed.exe");
  ASSERT_GT(packed.size(), base.size());
  // The package begins where the base ends, with no gap or padding between them.
  EXPECT_EQ(package.PackageStart(), base.size());
  // The comparison covers the bytes up to 12 past kPeOffset; what follows is left out of it.
  EXPECT_EQ(packed.substr(0, testing::kPeOffset + 12), base.substr(0, testing::kPeOffset + 12));
}

TEST_F(PackCommandTest, DefaultsAndAReplacedPackage) {
  ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
  // Without --allow all five bits are set, and without --sort the mode is 0.
  ExpectMask(std::vector<bool>(5, true), 0);
  {
    // The block ends this reader's life before packed.exe is written over further down.
    CEmbeddedPackage package;
    ASSERT_TRUE(package.Open(Path("packed.exe"), true));
    EXPECT_EQ(package.EntryName(0), u"links.pdf") << "the PDF's file name";
  }
  const size_t firstSize = Read("packed.exe").size();
  // Packing over a packed executable replaces its package (in place, here).
  ASSERT_EQ(Run({u"pack", u"--exe", Path("packed.exe"), u"--pdf", Path("links.pdf"), u"-o",
                 Path("packed.exe"), u"--allow", u"1", u"--sort", u"2"}),
            kExitSuccess)
      << err_.str();
  ExpectMask({false, true, false, false, false}, 2);
  // Document, entry name and number of mask bits are the same as in the first pack, so one package
  // gives the same size; a second one behind it would make the file longer.
  EXPECT_EQ(Read("packed.exe").size(), firstSize) << "one package, not two";
}

// The mask covers every result, those after the classic order too, and --allow counts them
// as links does: the packed table lists exactly the ones selected.
TEST_F(PackCommandTest, MasksCoverTheResultsAfterTheClassicOnes) {
  WriteText("later.pdf", testing::LaterResultsDocument());
  ASSERT_EQ(Run({u"links", Path("later.pdf")}), kExitSuccess) << err_.str();
  // Rows 0 to 4 are cut off by starting at the first "5\t". If that row were absent, find would
  // give npos and substr would throw, which also fails the test.
  EXPECT_EQ(out_.str().substr(out_.str().find("5\t")),
            "5\tlink\t2\thttp://direct.test/\n"
            "6\ttext\t2\thttps://s.test/\n"
            "7\ttext\t2\twww.end.test\n");
  ASSERT_EQ(Pack({u"--allow", u"1,5-6"}, u"later.pdf"), kExitSuccess) << err_.str();
  EXPECT_NE(out_.str().find("3 of 8 hyperlinks"), std::string::npos) << out_.str();
  // "1,5-6" sets bits 1, 5 and 6 of eight. The list below then numbers these rows 0, 1 and 2, so a
  // mask shifted by one would show up as other addresses.
  ExpectMask({false, true, false, false, false, true, true, false}, 0);
  ASSERT_EQ(Run({u"list", Path("packed.exe")}), kExitSuccess) << err_.str();
  EXPECT_EQ(out_.str(),
            "0\tlink\t1\thttp://example.com/a\n"
            "1\tlink\t2\thttp://direct.test/\n"
            "2\ttext\t2\thttps://s.test/\n");
  // Indexes start at 0, so 8 is the first one past the end of eight hyperlinks.
  EXPECT_EQ(Pack({u"--allow", u"8"}, u"later.pdf"), kExitUsage);
  EXPECT_NE(err_.str().find("index 8 is out of range: the document has 8 hyperlinks"),
            std::string::npos)
      << err_.str();
}

// The exit code tells the two kinds of refusal apart: a setting that is malformed or does not fit
// the document is a usage error, even when the document must be read to find out, while a file
// that cannot serve is a failure.
TEST_F(PackCommandTest, Refusals) {
  WriteText("notpe.exe", std::string(400, 'x'));
  WriteText("nolinks.pdf", test::SimpleDocument({"BT /F1 12 Tf (no links here ) Tj ET"}).Build());
  const struct {
    const char* name;
    std::vector<std::u16string> arguments;
    int code;
    const char* message;
  } cases[] = {
      {"base is no PE image",
       {u"pack", u"--exe", Path("notpe.exe"), u"--pdf", Path("links.pdf"), u"-o", Path("out.exe")},
       kExitFailure,
       "not a PE image"},
      {"document without hyperlinks",
       {u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("nolinks.pdf"), u"-o", Path("out.exe")},
       kExitFailure,
       "has no hyperlinks"},
      {"empty selection",
       {u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("links.pdf"), u"-o", Path("out.exe"),
        u"--allow="},
       kExitUsage,
       "selects no hyperlink"},
      {"index out of range",
       {u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("links.pdf"), u"-o", Path("out.exe"),
        u"--allow", u"1,5"},
       kExitUsage,
       "index 5 is out of range: the document has 5 hyperlinks"},
      {"bad range",
       {u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("links.pdf"), u"-o", Path("out.exe"),
        u"--allow", u"3-1"},
       kExitUsage,
       "bad --allow item '3-1'"},
      {"sort mode 6",
       {u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("links.pdf"), u"-o", Path("out.exe"),
        u"--sort", u"6"},
       kExitUsage,
       "--sort takes 0 to 5"},
      {"no output",
       {u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("links.pdf")},
       kExitUsage,
       "are required"},
      {"missing document",
       {u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("none.pdf"), u"-o", Path("out.exe")},
       kExitFailure,
       "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.arguments), c.code);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    // The cases share one output name, so a file left by one case would fail the later ones too.
    EXPECT_FALSE(Exists("out.exe")) << "nothing is left behind";
  }
}

// The entry's encrypted flag and its stored password vary independently here: flagged with a
// password, flagged with an empty one, and not flagged. The second form means the default
// password, so the third is needed for a document that opens with an empty password.
TEST_F(PackCommandTest, ProtectedDocuments) {
  WriteText("secret.pdf", testing::EncryptedLinkDocument("secret"));
  ASSERT_EQ(Pack({u"--password", u"secret"}, u"secret.pdf"), kExitSuccess) << err_.str();
  EXPECT_NE(out_.str().find("protected"), std::string::npos);
  CEmbeddedPackage package;
  ASSERT_TRUE(package.Open(Path("packed.exe"), true));
  EXPECT_TRUE(package.EntryEncrypted(0));
  EXPECT_EQ(package.EntryPassword(0), "secret");
  package.Close();

  // Leaving the password out fails with a hint naming the option, as opposed to a wrong password,
  // which fails as well.
  EXPECT_EQ(Pack({}, u"secret.pdf"), kExitFailure);
  EXPECT_NE(err_.str().find("--password"), std::string::npos) << err_.str();
  EXPECT_EQ(Pack({u"--password", u"wrong"}, u"secret.pdf"), kExitFailure);

  // A document protected with the default password needs none: it is stored without one.
  WriteText("default.pdf", testing::EncryptedLinkDocument(settings::kDefaultPassword));
  ASSERT_EQ(Pack({}, u"default.pdf"), kExitSuccess) << err_.str();
  ASSERT_TRUE(package.Open(Path("packed.exe"), true));
  EXPECT_TRUE(package.EntryEncrypted(0));
  EXPECT_EQ(package.EntryPassword(0), "");
  package.Close();

  // An empty password given for a document that opens with it is stored as when none is
  // given: unflagged, so that the program does not try the default password.
  WriteText("open.pdf", testing::EncryptedLinkDocument(""));
  ASSERT_EQ(Pack({u"--password", u""}, u"open.pdf"), kExitSuccess) << err_.str();
  ASSERT_TRUE(package.Open(Path("packed.exe"), true));
  EXPECT_FALSE(package.EntryEncrypted(0));
  package.Close();

  // The owner password opens a document as well; the program's copies still open with the
  // user password.
  pdf::PdfProtection aes256{5, 6, 256, -3904};
  aes256.strings = aes256.streams = aes256.embeddedFiles = pdf::CryptMethod::kAesV3;
  // The empty optional leaves the fixture's own protection in place, which is RC4 at revision 3.
  for (const auto& protection : {std::optional<pdf::PdfProtection>{}, std::optional{aes256}}) {
    SCOPED_TRACE(protection ? "AES-256" : "RC4");
    WriteText("owned.pdf", testing::EncryptedLinkDocument("secret", protection));
    ASSERT_EQ(Pack({u"--password", u"owner"}, u"owned.pdf"), kExitSuccess) << err_.str();
    // No password is given here: rebrand gets by with what pack stored.
    ASSERT_EQ(
        Run({u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set", u"0=http://mine.test/"}),
        kExitSuccess)
        << err_.str();
    const std::string output = ReadPath(folder_ / "out.pdf");
    pdf::CPdfDocument copy;
    // The document was packed with the owner password, yet "secret", the user's, must open the
    // copy.
    ASSERT_EQ(pdf::LoadWithPassword(copy, reinterpret_cast<const uint8_t*>(output.data()),
                                    static_cast<int>(output.size()), "secret", true),
              pdf::LoadResult::kLoaded);
    EXPECT_EQ(copy.GetLoadedProtection()->revision, protection ? 6 : 3);
  }
}

}  // namespace
}  // namespace ostrel::tool
