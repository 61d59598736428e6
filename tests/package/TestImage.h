#pragma once
// Small synthetic PE files for the package tests: a DOS header pointing at a "PE\0\0"
// signature followed by zeroed COFF and optional headers, and helpers that append a
// package and set the two locating fields.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ostrel::testing {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kPeOffset = 64;

inline void PutU32At(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetU32At(const Bytes& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
         static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The smallest image the package reader accepts: 64 + 248 bytes.
inline Bytes MakeImage() {
  Bytes image(kPeOffset + 248, 0);
  image[0] = 'M';
  image[1] = 'Z';
  PutU32At(image, 60, kPeOffset);
  image[kPeOffset] = 'P';
  image[kPeOffset + 1] = 'E';
  return image;
}

inline void SetLocatingFields(Bytes& file, uint32_t start, uint32_t units) {
  PutU32At(file, kPeOffset + 12, start);
  PutU32At(file, kPeOffset + 16, units);
}

// The image followed by the package, with the locating fields describing it.
inline Bytes WithPackage(Bytes image, const Bytes& package) {
  const uint32_t start = static_cast<uint32_t>(image.size());
  image.insert(image.end(), package.begin(), package.end());
  SetLocatingFields(image, start, static_cast<uint32_t>(package.size() / 18));
  return image;
}

// A file in the temporary folder, named after the running test, removed at the end.
class CTempFile {
 public:
  explicit CTempFile(const std::string& suffix = ".exe") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("ostrel_") + info->test_suite_name() + "_" + info->name() + "_" +
             std::to_string(std::random_device{}()) + suffix);
  }
  ~CTempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::u16string U16() const { return path_.u16string(); }

  void Write(const Bytes& bytes) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Read() const {
    std::ifstream in(path_, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

}  // namespace ostrel::testing
