// Faults while a job works: saving where the file cannot go (a file in place of the folder, a
// read-only or full file system, a folder removed while the job runs), paths beyond ASCII, and
// a document whose streams do not fit in a 32-bit process. Each gives a clear message, leaves
// an earlier file at the target as it was and no temporary file beside it.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "pdf/objects/StreamFilters.h"
#include "session/RebrandSession.h"
#include "tests/session/SessionFixtures.h"
#include "tests/support/TestOwner.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::CTestOwner;

const std::vector<bool> kAll(testing::kLinkDocumentHyperlinks, true);
const std::string kOlder = "older contents, to be kept";

// An empty folder of its own (its name given in UTF-8), removed with everything in it.
class CFolder {
 public:
  explicit CFolder(const std::u8string& suffix = u8"") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string("ostrel_") + info->test_suite_name() + "_" + info->name() +
                             "_" + std::to_string(std::random_device{}()) + "_";
    path_ = fs::temp_directory_path() / fs::path(std::u8string(name.begin(), name.end()) + suffix);
    Remove();
    fs::create_directories(path_);
  }
  ~CFolder() { Remove(); }
  const fs::path& Path() const { return path_; }
  std::vector<fs::path> Entries() const {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(path_))
      entries.push_back(entry.path().filename());
    return entries;
  }

 private:
  void Remove() {
#ifndef _WIN32
    ::umount2(path_.c_str(), MNT_DETACH);  // a file system a test mounted there
#endif
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path path_;
};

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The window's text for a failed save: the engine's message, then the file and the system's
// reason (whose wording is the system's own, so only its presence is checked).
std::u16string SaveFailure(const char16_t* message, const fs::path& path) {
  return std::u16string(message) + u"\r\n\r\n" + path.u16string() + u": ";
}
bool IsSaveFailure(const std::u16string& text, const char16_t* message, const fs::path& path) {
  const std::u16string start = SaveFailure(message, path);
  return text.size() > start.size() && text.compare(0, start.size(), start) == 0;
}

class RebrandSessionFaultsTest : public ::testing::Test {
 protected:
  CRebrandSession& Load(const fs::path& packed) {
    std::ofstream(packed, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes_.data()),
               static_cast<std::streamsize>(bytes_.size()));
    CRebrandSession& session = owner_.CreateSession();
    EXPECT_TRUE(session.Start(packed.u16string()));
    owner_.RunUntilIdle();
    EXPECT_EQ(session.State(), SessionState::Ready);
    return session;
  }
  // Runs the preview (or, with a change, the rebrand) into `output`; the message shown, or
  // empty when the job succeeded.
  std::u16string Save(CRebrandSession& session, const fs::path& output, bool rebrand) {
    owner_.messages.clear();
    if (rebrand) {
      session.Table().BeginEdit(0);
      session.Table().EndEdit(0, u"http://changed.test/c");
    }
    EXPECT_TRUE(rebrand ? session.StartRebrand(output.u16string())
                        : session.StartPreview(output.u16string()));
    owner_.RunUntilIdle();
    EXPECT_EQ(session.State(), SessionState::Ready);
    EXPECT_FALSE(owner_.Closed());
    if (session.JobSucceeded()) {
      EXPECT_TRUE(owner_.messages.empty());
      return {};
    }
    EXPECT_EQ(owner_.messages.size(), 1u);
    if (owner_.messages.empty()) return u"(no message)";
    // The text, then the details, as the tool prints them.
    const testing::ShownMessage& shown = owner_.messages.back();
    EXPECT_NE(shown.advice.find(output.filename().u16string() + u" could not be saved"),
              std::u16string::npos)
        << "the advice names the file";
    return shown.details.empty() ? shown.text : shown.text + u"\r\n\r\n" + shown.details;
  }

  testing::Bytes bytes_ = testing::PackedExecutable({testing::LinkDocument(), kAll});
  CTestOwner owner_;
};

// The target's folder is a file; then the folder is removed while the job runs (at its first
// progress report). Neither leaves anything behind, and the session saves again afterwards.
TEST_F(RebrandSessionFaultsTest, SaveIntoAFolderThatIsNotThere) {
  CFolder folder;
  CRebrandSession& session = Load(folder.Path() / "packed.exe");
  for (bool rebrand : {false, true}) {
    SCOPED_TRACE(rebrand ? "rebrand" : "preview");
    const fs::path notAFolder = folder.Path() / "plain-file";
    WriteText(notAFolder, kOlder);
    EXPECT_PRED3(IsSaveFailure, Save(session, notAFolder / "out.pdf", rebrand),
                 u"Failed to open file", notAFolder / "out.pdf");
    EXPECT_EQ(testing::ReadFile(notAFolder), kOlder);

    const fs::path vanishing = folder.Path() / "vanishing";
    fs::create_directory(vanishing);
    WriteText(vanishing / "out.pdf", kOlder);
    owner_.onProgress = [&](const std::u16string&, int) {
      std::error_code ignored;
      fs::remove_all(vanishing, ignored);
    };
    EXPECT_PRED3(IsSaveFailure, Save(session, vanishing / "out.pdf", rebrand),
                 u"Failed to open file", vanishing / "out.pdf");
    owner_.onProgress = nullptr;
    EXPECT_FALSE(fs::exists(vanishing)) << "nothing was created";

    fs::remove(notAFolder);
    EXPECT_EQ(Save(session, folder.Path() / "out.pdf", rebrand), u"");
    EXPECT_FALSE(testing::Search(testing::ReadFile(folder.Path() / "out.pdf"), "").values.empty());
    fs::remove(folder.Path() / "out.pdf");
    EXPECT_EQ(folder.Entries(), std::vector<fs::path>{"packed.exe"}) << "no temporary is left";
  }
}

// Package, folder and output named beyond ASCII (UTF-16 paths on Windows): the job reads and
// replaces the earlier file there.
TEST_F(RebrandSessionFaultsTest, PathsBeyondAscii) {
  CFolder folder(u8"Dossier \u00e9t\u00e9 \u65e5\u672c \U0001F4C4");
  const fs::path packed = folder.Path() / fs::path(u8"paquet \u00fc.exe");
  CRebrandSession& session = Load(packed);
  ASSERT_EQ(session.State(), SessionState::Ready);
  const fs::path output = folder.Path() / fs::path(u8"sortie \u0436 \u00df.pdf");
  WriteText(output, kOlder);
  EXPECT_EQ(Save(session, output, true), u"");
  EXPECT_EQ(testing::Search(testing::ReadFile(output), "").values.front(),
            u"http://changed.test/c");
  EXPECT_EQ(folder.Entries().size(), 2u) << "no temporary is left";
}

#ifndef _WIN32
// A small file system of its own at `dir`, or a skip when this process may not mount one.
#define MOUNT_OR_SKIP(dir, options)                                                \
  do {                                                                             \
    if (::mount("tmpfs", (dir).c_str(), "tmpfs", 0, options) != 0)                 \
      GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno); \
  } while (0)

// A read-only and a full file system: the message says why, the earlier file is kept byte for
// byte and no temporary is left. Permission bits would not stop root, so the read-only case
// is a read-only mount.
TEST_F(RebrandSessionFaultsTest, SaveIntoReadOnlyOrFullFileSystem) {
  CFolder folder;
  CRebrandSession& session = Load(folder.Path() / "packed.exe");
  const fs::path mounted = folder.Path() / "mounted";
  fs::create_directory(mounted);
  for (bool rebrand : {false, true}) {
    SCOPED_TRACE(rebrand ? "rebrand" : "preview");
    MOUNT_OR_SKIP(mounted, "size=64k");
    const fs::path output = mounted / "out.pdf";
    WriteText(output, kOlder);
    // Full: the rest of the 64 KiB is taken, so the new file cannot be written.
    {
      std::ofstream filler(mounted / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
        filler.flush();
    }
    EXPECT_EQ(Save(session, output, rebrand),
              SaveFailure(u"File I/O error", output) + u"No space left on device");
    EXPECT_EQ(testing::ReadFile(output), kOlder);
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mounted))
      ++count;
    EXPECT_EQ(count, 2u) << "no temporary is left";

    // Read-only: room enough, but nothing may be created.
    fs::remove(mounted / "filler");
    ASSERT_EQ(::mount("tmpfs", mounted.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0)
        << std::strerror(errno);
    EXPECT_EQ(Save(session, output, rebrand),
              SaveFailure(u"Failed to open file", output) + u"Read-only file system");
    EXPECT_EQ(testing::ReadFile(output), kOlder);
    count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(mounted))
      ++count;
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(::umount2(mounted.c_str(), MNT_DETACH), 0);
  }
}
#endif

// Zlib data that inflates to `size` zero bytes (a small fraction of that), made in pieces.
std::string DeflatedZeros(size_t size) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  EXPECT_EQ(deflateInit(&zs, 1), Z_OK);
  std::vector<unsigned char> zeros(1 << 20, 0);
  std::vector<unsigned char> out(1 << 16);
  std::string result;
  size_t left = size;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const size_t piece = std::min(left, zeros.size());
    zs.next_in = zeros.data();
    zs.avail_in = static_cast<uInt>(piece);
    left -= piece;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    do {
      zs.next_out = out.data();
      zs.avail_out = static_cast<uInt>(out.size());
      rc = deflate(&zs, flush);
      result.append(reinterpret_cast<const char*>(out.data()), out.size() - zs.avail_out);
    } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }
  deflateEnd(&zs);
  return result;
}

// Streams that each inflate to just under the bound of one stream, together more than a
// 32-bit process can hold: the load and the rebrand decode only the page content the search
// reads, so both succeed and the other streams are saved as they were. A 64-bit build would
// hold them all anyway, so the case runs in 32-bit builds only.
TEST_F(RebrandSessionFaultsTest, StreamsBeyondA32BitProcessAreNeverAllInflated) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "needs a 32-bit process";
  const size_t plain = pdf::filters::MaxInflatedStreamSize() - (1 << 20);
  if (plain < (size_t{256} << 20)) GTEST_SKIP() << "the stream bound is too small";
  const size_t streams = (size_t{5} << 30) / plain + 1;  // beyond 4 GiB in all
  const std::string data = DeflatedZeros(plain);

  test::CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  builder.Object(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> "
                 "/Contents 4 0 R >>");
  builder.Stream(4, "", "BT (see www.typed.test now) Tj ET");
  builder.Object(5, "<< /Producer (Ostrel tests) >>");
  for (size_t i = 0; i < streams; ++i)
    builder.Stream(10 + static_cast<int>(i), "/Filter /FlateDecode", data);
  builder.Trailer("/Root 1 0 R /Info 5 0 R");
  bytes_ = testing::PackedExecutable({builder.Build(), {true}});

  CFolder folder;
  CRebrandSession& session = Load(folder.Path() / "packed.exe");
  EXPECT_FALSE(owner_.Closed());
  EXPECT_TRUE(owner_.messages.empty());
  const fs::path output = folder.Path() / "out.pdf";
  EXPECT_EQ(Save(session, output, true), u"");
  const std::string saved = testing::ReadFile(output);
  EXPECT_NE(saved.find("stream\r\n" + data + "\r\nendstream"), std::string::npos);
}

}  // namespace
}  // namespace ostrel
