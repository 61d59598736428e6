// Nothing the user has is lost: every writing command against swapped arguments, odd targets,
// Ctrl-C and names that are not UTF-8. Each case checks the exit code, the message naming the
// path, the previous file byte for byte and that no temporary is left.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/Interrupt.h"
#include "platform/Utf8.h"
#include "tests/tools/ostrel-tool/RebrandingToolTest.h"

namespace ostrel::tool {
namespace {

namespace fs = std::filesystem;

constexpr char kPrevious[] = "the file that was there before";

class SaveSafetyTest : public RebrandingToolTest {
 protected:
  void SetUp() override {
    RebrandingToolTest::SetUp();
    ASSERT_EQ(Pack(), kExitSuccess) << err_.str();
    packed_ = Read("packed.exe");
  }
  // Every command that writes, aimed at `target`.
  std::vector<std::vector<std::u16string>> Writers(const std::u16string& target) {
    return {{u"rewrite", Path("links.pdf"), target},
            {u"replace", Path("links.pdf"), target, u"--set", u"0=http://x.test/"},
            {u"preview", Path("packed.exe"), target},
            {u"rebrand", Path("packed.exe"), target, u"--set", u"0=http://x.test/"},
            {u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("links.pdf"), u"-o", target}};
  }
  std::string packed_;
};

// Case 1: arguments swapped, the document given as base: refused before Guide.exe is touched.
TEST_F(SaveSafetyTest, SwappedPackArgumentsKeepTheOutput) {
  WriteText("Guide.exe", kPrevious);
  EXPECT_EQ(Run({u"pack", u"--exe", Path("links.pdf"), u"--pdf", Path("links.pdf"), u"-o",
                 Path("Guide.exe")}),
            kExitFailure);
  EXPECT_NE(err_.str().find(fs::path(Path("links.pdf")).string() + ": not a PE image"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(Read("Guide.exe"), kPrevious);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"Guide.exe", "base.exe", "links.pdf", "packed.exe"}));
}

// Case 2: packing in place is atomic. Ctrl-C while the result is being checked leaves the
// program as it was; a base whose fields point into its image is refused and kept.
TEST_F(SaveSafetyTest, PackingInPlaceIsAllOrNothing) {
  CInterruptingStream err("Initial parsing");
  EXPECT_EQ(Run({u"pack", u"--exe", Path("packed.exe"), u"--pdf", Path("links.pdf"), u"-o",
                 Path("packed.exe"), u"--allow", u"1"},
                &err),
            kExitInterrupted);
  EXPECT_EQ(Read("packed.exe"), packed_);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"base.exe", "links.pdf", "packed.exe"}));

  std::string broken = Read("base.exe");
  broken[testing::kPeOffset + 12] = 16;  // PointerToSymbolTable into the headers
  WriteText("broken.exe", broken);
  EXPECT_EQ(Run({u"pack", u"--exe", Path("broken.exe"), u"--pdf", Path("links.pdf"), u"-o",
                 Path("broken.exe")}),
            kExitFailure);
  EXPECT_NE(err_.str().find("inconsistent PE headers"), std::string::npos) << err_.str();
  EXPECT_EQ(Read("broken.exe"), broken);

  ASSERT_EQ(Run({u"pack", u"--exe", Path("packed.exe"), u"--pdf", Path("links.pdf"), u"-o",
                 Path("packed.exe"), u"--allow", u"1"}),
            kExitSuccess)
      << err_.str();
  EXPECT_EQ(Run({u"list", Path("packed.exe")}), kExitSuccess);
  EXPECT_EQ(out_.str(), "0\tlink\t1\thttp://example.com/a\n");
}

// Case 3: a target that is an input of the same command is refused, whatever it is called.
TEST_F(SaveSafetyTest, ATargetThatIsAnInputIsRefused) {
  const std::string links = Read("links.pdf");
  const struct {
    std::vector<std::u16string> arguments;
    const char* kept;
  } cases[] = {
      {{u"preview", Path("packed.exe"), Path("packed.exe")}, "packed.exe"},
      {{u"rebrand", Path("packed.exe"), Path("packed.exe"), u"--set", u"0=x"}, "packed.exe"},
      {{u"rewrite", Path("links.pdf"), Path("links.pdf")}, "links.pdf"},
      {{u"replace", Path("links.pdf"), Path("./links.pdf"), u"--set", u"0=x"}, "links.pdf"},
      {{u"pack", u"--exe", Path("base.exe"), u"--pdf", Path("links.pdf"), u"-o", Path("links.pdf")},
       "links.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.arguments[0]));
    EXPECT_EQ(Run(c.arguments), kExitFailure);
    EXPECT_NE(err_.str().find(": it is a file this command reads"), std::string::npos)
        << err_.str();
    EXPECT_NE(err_.str().find(
                  fs::path(c.arguments[0] == u"pack" ? c.arguments[6] : c.arguments[2]).string()),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(Read("packed.exe"), packed_);
    EXPECT_EQ(Read("links.pdf"), links);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"base.exe", "links.pdf", "packed.exe"}));
  }
}

#ifndef _WIN32
// Case 3: a symlink is written through, the link stays.
TEST_F(SaveSafetyTest, ASymlinkIsWrittenThrough) {
  for (const auto& command : Writers(Path("link.pdf"))) {
    SCOPED_TRACE(ToUtf8(command[0]));
    WriteText("real.pdf", kPrevious);
    fs::create_symlink("real.pdf", folder_ / "link.pdf");
    ASSERT_EQ(Run(command), kExitSuccess) << err_.str();
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.pdf"));
    EXPECT_NE(Read("real.pdf"), kPrevious);
    fs::remove(folder_ / "link.pdf");
    fs::remove(folder_ / "real.pdf");
  }
}
#endif

// Case 3: a folder, a device (and on POSIX a FIFO) are refused with the path and the reason.
TEST_F(SaveSafetyTest, TargetsThatAreNoRegularFileAreRefused) {
  fs::create_directory(folder_ / "folder");
  std::vector<std::pair<fs::path, std::string>> refused;
#ifdef _WIN32
  refused = {{folder_ / "folder", "Access"}, {"NUL", "not a regular file"}};  // Access (is) denied
#else
  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  refused = {{folder_ / "folder", "Is a directory"},
             {"/dev/null", "not a regular file"},
             {folder_ / "fifo", "not a regular file"}};
#endif
  for (const auto& [target, reason] : refused) {
    for (const auto& command : Writers(target.u16string())) {
      SCOPED_TRACE(target.string() + " " + ToUtf8(command[0]));
      EXPECT_EQ(Run(command), kExitFailure);
      EXPECT_NE(err_.str().find(target.string() + ": " + reason), std::string::npos) << err_.str();
    }
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "folder"));
  EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
#ifndef _WIN32
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  fs::remove(folder_ / "fifo");
#endif
  EXPECT_EQ(Entries(), (std::vector<std::string>{"base.exe", "folder", "links.pdf", "packed.exe"}));
}

// Case 3: a file the user may not write is refused: a read-only file on Windows; on POSIX a
// file without write permission (which only a user other than root cannot write; the
// save-fault script tries that as another user).
TEST_F(SaveSafetyTest, AFileTheUserMayNotWriteIsRefused) {
#ifndef _WIN32
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  const std::string reason = "readonly.pdf: Permission denied";
#else
  const std::string reason = "readonly.pdf: Access";  // Access (is) denied
#endif
  WriteText("readonly.pdf", kPrevious);
  fs::permissions(folder_ / "readonly.pdf", fs::perms::owner_read | fs::perms::group_read);
  for (const auto& command : Writers(Path("readonly.pdf"))) {
    SCOPED_TRACE(ToUtf8(command[0]));
    EXPECT_EQ(Run(command), kExitFailure);
    EXPECT_NE(err_.str().find(reason), std::string::npos) << err_.str();
  }
  EXPECT_EQ(Read("readonly.pdf"), kPrevious);
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"base.exe", "links.pdf", "packed.exe", "readonly.pdf"}));
  fs::permissions(folder_ / "readonly.pdf", fs::perms::owner_all);
}

// Case 6: file names are what the system holds: bytes on POSIX (a name that is not UTF-8 is
// written byte for byte, not to the name with U+FFFD in its place), UTF-16 on Windows
// (outside the Basic Multilingual Plane too).
TEST_F(SaveSafetyTest, FileNamesAreWhatTheSystemHolds) {
#ifdef _WIN32
  const fs::path name(u"Ergebnis \u2013 \u7d50\u679c \U0001d11e.pdf");
  const std::u16string target = (folder_ / name).u16string();
#else
  const fs::path name("out\xe9.pdf");
  const std::u16string target = platform::BytesToEscapedUtf16((folder_ / "").string()) +
                                platform::BytesToEscapedUtf16(name.string());
  WriteText("out\xef\xbf\xbd.pdf", kPrevious);
#endif
  ASSERT_EQ(Run({u"rewrite", Path("links.pdf"), target}), kExitSuccess) << err_.str();
  EXPECT_TRUE(ReadPath(folder_ / name).starts_with("%PDF-"));
  const auto files = std::distance(fs::directory_iterator(folder_), fs::directory_iterator());
#ifdef _WIN32
  EXPECT_EQ(files, 4) << "base.exe, links.pdf, packed.exe and the new file; no temporary";
#else
  EXPECT_EQ(Read("out\xef\xbf\xbd.pdf"), kPrevious) << "another name, another file";
  EXPECT_EQ(files, 5) << "the file with U+FFFD as well; no temporary";
#endif
}

// Case 5: Ctrl-C while the output is written: exit 130, no temporary, the old file kept. Ctrl-C
// after the new file took its place: exit 0, for it was written.
TEST_F(SaveSafetyTest, CtrlCSaysWhetherAnythingWasWritten) {
  const std::vector<std::u16string> rebrand = {u"rebrand", Path("packed.exe"), Path("out.pdf"),
                                               u"--set", u"0=http://x.test/"};
  const struct {
    std::vector<std::u16string> arguments;
    const char* stage;
    const char* after;
    int code;
  } cases[] = {
      {{u"rewrite", Path("links.pdf"), Path("out.pdf")}, "Saving document", "", kExitInterrupted},
      {rebrand, "Saving document", "", kExitInterrupted},
      {rebrand, "Done", "Saving document", kExitSuccess},
      {{u"preview", Path("packed.exe"), Path("out.pdf")}, "Done", "Saving document", kExitSuccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.arguments[0]) + " at " + c.stage);
    WriteText("out.pdf", kPrevious);
    CInterruptingStream err(c.stage, c.after);
    EXPECT_EQ(Run(c.arguments, &err), c.code) << err.Text();
    EXPECT_TRUE(platform::InterruptRequested()) << "Ctrl-C came";
    if (c.code == kExitInterrupted) {
      EXPECT_EQ(Read("out.pdf"), kPrevious);
      EXPECT_NE(err.Text().find("interrupted, nothing was written"), std::string::npos);
    } else {
      EXPECT_TRUE(Read("out.pdf").starts_with("%PDF-")) << "the new file is in place";
      EXPECT_EQ(err.Text().find("interrupted"), std::string::npos) << err.Text();
    }
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"base.exe", "links.pdf", "out.pdf", "packed.exe"}));
  }
}

}  // namespace
}  // namespace ostrel::tool
