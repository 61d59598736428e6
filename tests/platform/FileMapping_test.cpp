/*
 * Exercises CFileMapping on real files: opening, mapping with optional growth, writing through the
 * view, truncating and closing. The fixture gives each test its own temporary path, and the tests
 * call Open before Map, whose argument is the number of bytes to add to the file.
 */
#include "platform/FileMapping.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace ostrel::platform {
namespace {

class FileMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("ostrel_FileMapping_") + info->name() + ".bin");
  }
  void TearDown() override {
    // The error_code overload keeps remove from throwing.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  void Write(const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test opens it.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::uintmax_t FileSize() const { return std::filesystem::file_size(path_); }

  std::filesystem::path path_;
};

TEST_F(FileMappingTest, MapsTheWholeFileReadOnly) {
  Write("hello");
  CFileMapping file;
  ASSERT_TRUE(file.Open(path_.u16string(), false));
  ASSERT_TRUE(file.Map(0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()), "hello");
  EXPECT_FALSE(file.Map(4)) << "a read-only file cannot grow";
  EXPECT_FALSE(file.Truncate(1));
  file.Close();
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Data(), nullptr);
}

TEST_F(FileMappingTest, GrowsWritesAndTruncates) {
  Write("abc");
  {
    // The scope destroys this mapping before the size is checked and the file is opened again.
    CFileMapping file;
    ASSERT_TRUE(file.Open(path_.u16string(), true));
    ASSERT_TRUE(file.Map(3));
    // Three bytes written plus three of growth; the added ones read as zero.
    ASSERT_EQ(file.Size(), 6u);
    EXPECT_EQ(file.Data()[3], 0);
    file.Data()[5] = 'z';
  }
  EXPECT_EQ(FileSize(), 6u);
  CFileMapping file;
  ASSERT_TRUE(file.Open(path_.u16string(), true));
  ASSERT_TRUE(file.Map(0));
  EXPECT_EQ(file.Data()[5], 'z');
  ASSERT_TRUE(file.Truncate(2));
  EXPECT_EQ(file.Data(), nullptr) << "truncating releases the view";
  ASSERT_TRUE(file.Map(0));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()), "ab");
  // The file now has 2 bytes, and 2 + 4294967295 does not fit in 32 bits.
  EXPECT_FALSE(file.Map(UINT32_MAX)) << "size + growth passes 32 bits";
}

TEST_F(FileMappingTest, RefusesMissingAndEmptyFiles) {
  CFileMapping file;
  EXPECT_FALSE(file.Open(path_.u16string(), false));
  Write("");
  ASSERT_TRUE(file.Open(path_.u16string(), false));
  // An empty file opens, but there is nothing to map.
  EXPECT_FALSE(file.Map(0));
}

TEST_F(FileMappingTest, RefusesFilesOf4GiBOrMore) {
  Write("");
  std::error_code error;
  // 4294967296 bytes is the smallest size that a 32-bit count cannot hold.
  std::filesystem::resize_file(path_, 0x100000000ull, error);  // sparse where it can be
  if (error) GTEST_SKIP() << "no room for a 4 GiB file: " << error.message();
  CFileMapping file;
  ASSERT_TRUE(file.Open(path_.u16string(), false));
  EXPECT_FALSE(file.Map(0));
}

}  // namespace
}  // namespace ostrel::platform
