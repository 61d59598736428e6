/*
 * Maps a whole file through three Win32 objects: the file handle from Open, and the mapping object
 * and view that each Map makes anew. Unmap releases the last two and keeps the file, so that Map
 * can extend it and Truncate can cut it; Close releases everything.
 */
#include "platform/FileMapping.h"

#include <windows.h>

namespace ostrel::platform {

CFileMapping::~CFileMapping() {
  Close();
}

bool CFileMapping::IsOpen() const {
  return file_ != nullptr;
}

bool CFileMapping::Open(const std::u16string& path, bool writable) {
  Close();
  HANDLE file =
      ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()),
                    writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, while null means closed in
  // file_, so the handle is stored only after this test.
  if (file == INVALID_HANDLE_VALUE) return false;
  file_ = file;
  writable_ = writable;
  return true;
}

bool CFileMapping::Map(uint32_t growth) {
  Unmap();
  if (file_ == nullptr) return false;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file_, &size) || size.QuadPart < 0) return false;
  if (static_cast<uint64_t>(size.QuadPart) > UINT32_MAX) return false;
  uint64_t total = static_cast<uint64_t>(size.QuadPart);
  if (growth > 0) {
    if (!writable_) return false;
    total += growth;
    if (total > UINT32_MAX) return false;
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(total);
    // SetEndOfFile acts at the file pointer, which therefore has to be moved to the new end first.
    if (!::SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(file_)) {
      return false;
    }
  }
  if (total == 0) return false;
  // A maximum size of 0, 0 takes the file's current size, so any growth must already have been
  // applied.
  HANDLE mapping = ::CreateFileMappingW(file_, nullptr, writable_ ? PAGE_READWRITE : PAGE_READONLY,
                                        0, 0, nullptr);
  if (mapping == nullptr) return false;
  void* view = ::MapViewOfFile(mapping, writable_ ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) {
    ::CloseHandle(mapping);
    return false;
  }
  // The members are set only once both steps have succeeded; after a failure the object is simply
  // unmapped.
  mapping_ = mapping;
  data_ = static_cast<uint8_t*>(view);
  size_ = static_cast<uint32_t>(total);
  return true;
}

bool CFileMapping::Truncate(uint32_t size) {
  // Windows refuses to shorten a file below a section that is still mapped, so the view and the
  // mapping object go first.
  Unmap();
  if (file_ == nullptr || !writable_) return false;
  LARGE_INTEGER end{};
  end.QuadPart = size;
  return ::SetFilePointerEx(file_, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file_);
}

void CFileMapping::Unmap() {
  if (data_ != nullptr) ::UnmapViewOfFile(data_);
  if (mapping_ != nullptr) ::CloseHandle(mapping_);
  data_ = nullptr;
  mapping_ = nullptr;
  size_ = 0;
}

void CFileMapping::Close() {
  Unmap();
  if (file_ != nullptr) ::CloseHandle(file_);
  file_ = nullptr;
  writable_ = false;
}

}  // namespace ostrel::platform
