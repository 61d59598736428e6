// Package reader over a file made of the input: whatever the locating fields and the
// package bytes say, Open and every accessor must stay inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "package/EmbeddedPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // One scratch file per process, removed when the process ends.
  static const struct Scratch {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("ostrel_package_fuzz_" + std::to_string(std::random_device{}()));
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } scratch;
  const std::filesystem::path& path = scratch.path;
  if (FILE* out = std::fopen(path.string().c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  } else {
    return 0;
  }
  ostrel::CEmbeddedPackage package;
  if (package.Open(path.u16string(), true)) {
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < package.EntryCount(); ++i) {
      for (uint8_t byte : package.EntryData(i))
        sum = sum + byte;
      for (uint8_t byte : package.EntryMaskBlob(i))
        sum = sum + byte;
      sum = sum +
            static_cast<uint32_t>(package.EntryName(i).size() + package.EntryPassword(i).size());
      std::vector<bool> bits;
      int sortMode = 0;
      if (package.ReadRebrandMask(i, bits, sortMode))
        sum = sum + static_cast<uint32_t>(bits.size());
    }
  }
  return 0;
}
