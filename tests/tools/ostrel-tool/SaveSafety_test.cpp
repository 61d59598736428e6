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

// An error stream that presses Ctrl-C when the progress shows the given stage.
class CInterruptingStream : public std::ostream, private std::stringbuf {
 public:
  explicit CInterruptingStream(std::string stage) : std::ostream(this), stage_(std::move(stage)) {}
  std::string Text() const { return str(); }

 private:
  int sync() override {
    if (str().find(stage_) != std::string::npos) platform::RequestInterruptForTesting();
    return 0;
  }
  std::string stage_;
};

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
// Case 3: a symlink is written through; a FIFO, a device and a folder are refused; a file the
// user may not write is refused (only a user other than root can see that, next test).
TEST_F(SaveSafetyTest, OddTargetsAreWrittenThroughOrRefused) {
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

  ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(folder_ / "folder");
  const struct {
    fs::path target;
    const char* reason;
  } refused[] = {{folder_ / "fifo", "not a regular file"},
                 {"/dev/null", "not a regular file"},
                 {folder_ / "folder", "Is a directory"}};
  for (const auto& r : refused) {
    for (const auto& command : Writers(r.target.u16string())) {
      SCOPED_TRACE(r.target.string() + " " + ToUtf8(command[0]));
      EXPECT_EQ(Run(command), kExitFailure);
      EXPECT_NE(err_.str().find(r.target.string() + ": " + r.reason), std::string::npos)
          << err_.str();
    }
  }
  EXPECT_TRUE(fs::is_fifo(folder_ / "fifo"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(Entries(),
            (std::vector<std::string>{"base.exe", "fifo", "folder", "links.pdf", "packed.exe"}));
}

TEST_F(SaveSafetyTest, AFileTheUserMayNotWriteIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  WriteText("readonly.pdf", kPrevious);
  fs::permissions(folder_ / "readonly.pdf", fs::perms::owner_read);
  for (const auto& command : Writers(Path("readonly.pdf"))) {
    EXPECT_EQ(Run(command), kExitFailure);
    EXPECT_NE(err_.str().find("readonly.pdf: Permission denied"), std::string::npos) << err_.str();
  }
  EXPECT_EQ(Read("readonly.pdf"), kPrevious);
}

// Case 6: a file name that is not UTF-8 is written byte for byte, and differs from the name
// with U+FFFD in its place.
TEST_F(SaveSafetyTest, FileNamesAreBytes) {
  const std::string name = "out\xe9.pdf";
  const std::u16string target =
      platform::BytesToEscapedUtf16((folder_ / "").string()) + platform::BytesToEscapedUtf16(name);
  WriteText("out\xef\xbf\xbd.pdf", kPrevious);
  ASSERT_EQ(Run({u"rewrite", Path("links.pdf"), target}), kExitSuccess) << err_.str();
  EXPECT_TRUE(fs::exists(folder_ / name));
  EXPECT_EQ(Read("out\xef\xbf\xbd.pdf"), kPrevious);
}
#endif

// Case 5: Ctrl-C while the output is written: exit 130, no temporary, the old file kept.
TEST_F(SaveSafetyTest, CtrlCWhileSavingWritesNothing) {
  WriteText("out.pdf", kPrevious);
  for (const char* command : {"rewrite", "rebrand"}) {
    SCOPED_TRACE(command);
    CInterruptingStream err("Saving document");
    const std::vector<std::u16string> arguments =
        std::string(command) == "rewrite"
            ? std::vector<std::u16string>{u"rewrite", Path("links.pdf"), Path("out.pdf")}
            : std::vector<std::u16string>{u"rebrand", Path("packed.exe"), Path("out.pdf"), u"--set",
                                          u"0=http://x.test/"};
    EXPECT_EQ(Run(arguments, &err), kExitInterrupted) << err.Text();
    EXPECT_EQ(Read("out.pdf"), kPrevious);
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"base.exe", "links.pdf", "out.pdf", "packed.exe"}));
  }
}

}  // namespace
}  // namespace ostrel::tool
