// Whole-file reading and writing by UTF-16 path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::platform {

// Reads the whole regular file at `path` into `contents` (replacing what it held). False when
// the file cannot be opened or read, or is 2 GiB or larger; `contents` is then empty.
bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& contents);

enum class FileWriteResult {
  kOk,
  kOpenFailed,   // no temporary file could be created in the target's folder
  kWriteFailed,  // writing, flushing or renaming over the target failed
};

// Replaces the file at `path` by `size` bytes, all or nothing: the bytes go to a new
// temporary file in the target's folder, which is flushed to disk and then renamed over the
// target. On any failure the temporary file is removed and a file already at `path` is left
// as it was. A new file gets the default permissions, a replaced one keeps its own (POSIX).
FileWriteResult ReplaceFileContents(const std::u16string& path, const void* data, std::size_t size);

}  // namespace ostrel::platform
