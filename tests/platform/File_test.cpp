#include "platform/File.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#endif

namespace ostrel::platform {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, so leftover temporaries are easy to see.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              (std::string("ostrel_File_") + info->name() + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path folder_;
};

TEST_F(FileTest, ReplacesAnExistingFileAndLeavesNoTemporary) {
  const fs::path target = folder_ / "out.pdf";
  std::ofstream(target, std::ios::binary) << "old contents that are longer";
  const std::string bytes = "new";
  ASSERT_EQ(ReplaceFileContents(target.u16string(), bytes.data(), bytes.size()),
            FileWriteResult::kOk);
  EXPECT_EQ(Contents(target), "new");
  EXPECT_EQ(Names(), std::vector<std::string>{"out.pdf"});
}

TEST_F(FileTest, WritesAndReadsBackByUnicodePath) {
  const std::u16string name = u"Dokument \u00fc\u00df \u4e2d\u6587 \U0001F600.pdf";
  const std::u16string target = folder_.u16string() + u"/" + name;
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  ASSERT_EQ(ReplaceFileContents(target, bytes.data(), bytes.size()), FileWriteResult::kOk);
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadWholeFile(target, back));
  EXPECT_EQ(std::string(back.begin(), back.end()), bytes);
  EXPECT_EQ(fs::path(target).filename().u16string(), name);
  EXPECT_EQ(Names().size(), 1u);
}

TEST_F(FileTest, FailuresLeaveTheTargetAndNoTemporary) {
  // A folder that does not exist: no temporary can be created.
  const fs::path missing = folder_ / "no such folder" / "out.pdf";
  EXPECT_EQ(ReplaceFileContents(missing.u16string(), "x", 1), FileWriteResult::kOpenFailed);
  EXPECT_TRUE(Names().empty());

  // A target that is a folder is refused before anything is written.
  const fs::path folderTarget = folder_ / "taken";
  fs::create_directory(folderTarget);
  std::ofstream(folderTarget / "inside.txt") << "keep";
  EXPECT_EQ(ReplaceFileContents(folderTarget.u16string(), "x", 1), FileWriteResult::kOpenFailed);
  EXPECT_EQ(Names(), std::vector<std::string>{"taken"});
  EXPECT_EQ(Contents(folderTarget / "inside.txt"), "keep");
}

// What Ctrl-C does to a save in progress: its temporary goes (on Windows when the save's own
// handle closes), and the save ends without touching the target. A protected input is never a
// target, under any name.
TEST_F(FileTest, AbandonedSavesAndProtectedInputsLeaveTheTarget) {
  const fs::path target = folder_ / "out.pdf";
  std::ofstream(target, std::ios::binary) << "old";
  CAtomicFile file;
  ASSERT_TRUE(file.Open(target.u16string()));
  ASSERT_TRUE(file.Write("new", 3));
  EXPECT_TRUE(fs::exists(fs::path(file.TemporaryPath())));
  const fs::path temporary(file.TemporaryPath());
  EXPECT_TRUE(AbandonPendingSaves()) << "nothing was renaming";
#ifndef _WIN32
  EXPECT_FALSE(fs::exists(temporary));
#endif
  EXPECT_EQ(file.Commit(), FileWriteResult::kInterrupted);
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"out.pdf"});

  const CProtectedInput guard((folder_ / "." / "out.pdf").u16string());
  CFileError error;
  EXPECT_EQ(ReplaceFileContents(target.u16string(), "new", 3, &error),
            FileWriteResult::kOpenFailed);
  EXPECT_EQ(error.reason, "it is a file this command reads");
  EXPECT_EQ(Contents(target), "old");
  // Saves after an abandoned one work as before.
  EXPECT_EQ(ReplaceFileContents((folder_ / "other.pdf").u16string(), "x", 1), FileWriteResult::kOk);
}

#ifdef _WIN32
// A file another program holds open against writers (as Windows does with a running program
// or a document a viewer locks) is refused before anything is written.
TEST_F(FileTest, AFileHeldAgainstWritersIsRefused) {
  const fs::path target = folder_ / "held.pdf";
  std::ofstream(target, std::ios::binary) << "old";
  const HANDLE held = ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  CFileError error;
  EXPECT_EQ(ReplaceFileContents(target.u16string(), "new", 3, &error),
            FileWriteResult::kOpenFailed);
  EXPECT_FALSE(error.reason.empty());
  ::CloseHandle(held);
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"held.pdf"});
}
#endif

#ifndef _WIN32
// What a killed save leaves goes with the next save into its folder: only temporaries of ours
// whose process ended and that nobody holds locked (a writer whose id means another process
// here, as in another PID namespace, holds its own). The name of a temporary does not grow
// with its target's, so a target named as long as the file system allows is written too.
TEST_F(FileTest, TheNextSaveRemovesWhatEndedSavesLeft) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // its id now names no process
  const std::string ended = std::to_string(child);
  const std::string running = std::to_string(::getppid());
  const std::vector<std::string> kept = {
      ".ostrel-" + running + "-0123456789abcdef.tmp",  // its process still runs
      ".ostrel-" + ended + "-fedcba9876543210.tmp",    // locked by its writer
      ".ostrel-" + ended + "-0123456789ABCDEF.tmp",    // not a name we make
      ".ostrel-" + ended + "-0123456789abcdef.pdf",   "report.pdf." + ended + ".tmp",
  };
  for (const std::string& name : kept)
    std::ofstream(folder_ / name) << "x";
  std::ofstream(folder_ / (".ostrel-" + ended + "-0123456789abcdef.tmp")) << "left";
  const int locked = ::open((folder_ / kept[1]).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(locked, LOCK_EX), 0);

  const std::string longest(static_cast<size_t>(::pathconf(folder_.c_str(), _PC_NAME_MAX)), 'n');
  EXPECT_EQ(ReplaceFileContents((folder_ / longest).u16string(), "new", 3), FileWriteResult::kOk);
  ::close(locked);
  std::vector<std::string> expected = kept;
  expected.push_back(longest);
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Contents(folder_ / longest), "new");
}
#endif

TEST_F(FileTest, ReadWholeFileRefusesWhatIsNotAFile) {
  std::vector<uint8_t> contents{1, 2, 3};
  EXPECT_FALSE(ReadWholeFile((folder_ / "absent.pdf").u16string(), contents));
  EXPECT_TRUE(contents.empty());
  EXPECT_FALSE(ReadWholeFile(folder_.u16string(), contents));

  const fs::path empty = folder_ / "empty.pdf";
  std::ofstream(empty, std::ios::binary).flush();
  contents = {1};
  EXPECT_TRUE(ReadWholeFile(empty.u16string(), contents));
  EXPECT_TRUE(contents.empty());
}

}  // namespace
}  // namespace ostrel::platform
