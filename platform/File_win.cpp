#include "platform/File.h"

#include <windows.h>

#include <limits>

#include "platform/Random.h"

namespace ostrel::platform {
namespace {

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

class CHandle {
 public:
  explicit CHandle(HANDLE handle) : handle_(handle) {}
  ~CHandle() { Close(); }
  CHandle(const CHandle&) = delete;
  CHandle& operator=(const CHandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Close() {
    if (!Valid()) return true;
    const BOOL ok = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return ok != FALSE;
  }

 private:
  HANDLE handle_;
};

// "<target>.<16 hex digits>.tmp" beside the target.
std::u16string TemporaryName(const std::u16string& target) {
  uint8_t random[8] = {};
  if (!FillRandomBytes(random, sizeof random)) return {};
  std::u16string name = target + u".";
  static const char16_t kHex[] = u"0123456789abcdef";
  for (uint8_t byte : random) {
    name += kHex[byte >> 4];
    name += kHex[byte & 15];
  }
  return name + u".tmp";
}

bool WriteAll(HANDLE file, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& contents) {
  contents.clear();
  CHandle file(::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return false;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
      size.QuadPart >= std::numeric_limits<int32_t>::max())
    return false;
  contents.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < contents.size()) {
    DWORD got = 0;
    if (!::ReadFile(file.Get(), contents.data() + done, static_cast<DWORD>(contents.size() - done),
                    &got, nullptr) ||
        got == 0) {
      contents.clear();
      return false;
    }
    done += got;
  }
  return true;
}

FileWriteResult ReplaceFileContents(const std::u16string& path, const void* data,
                                    std::size_t size) {
  std::u16string temporary;
  HANDLE raw = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 8 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = TemporaryName(path);
    if (temporary.empty()) return FileWriteResult::kOpenFailed;
    raw = ::CreateFileW(Wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  CHandle file(raw);
  if (!file.Valid()) return FileWriteResult::kOpenFailed;

  const bool written = WriteAll(file.Get(), static_cast<const uint8_t*>(data), size) &&
                       ::FlushFileBuffers(file.Get()) && file.Close() &&
                       ::MoveFileExW(Wide(temporary), Wide(path),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!written) {
    file.Close();
    ::DeleteFileW(Wide(temporary));
    return FileWriteResult::kWriteFailed;
  }
  return FileWriteResult::kOk;
}

}  // namespace ostrel::platform
