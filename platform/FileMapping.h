#pragma once

#include <cstdint>
#include <string>

namespace ostrel::platform {

// One file opened for memory mapping, with at most one view that covers the whole file.
//
// The file is opened for an existing path only, shared for reading; a writable object
// opens it for reading and writing. The view stays valid until the next Map, Truncate,
// Unmap or Close. Files of 4 GiB or more are refused. No operation throws: failures are
// reported by false.
class CFileMapping {
 public:
  CFileMapping() = default;
  ~CFileMapping();
  CFileMapping(const CFileMapping&) = delete;
  CFileMapping& operator=(const CFileMapping&) = delete;

  // Opens an existing file (UTF-16 path). Closes what was open before.
  bool Open(const std::u16string& path, bool writable);

  // Queries the file size and maps a view of the whole file. With growth > 0 (writable
  // objects only) the file is first extended by that many bytes; a size that would pass
  // 32 bits fails. An empty file cannot be mapped. Releases any previous view first.
  bool Map(uint32_t growth);

  // Releases the view and sets the end of the file at size (writable objects only).
  bool Truncate(uint32_t size);

  void Unmap();
  void Close();

  bool IsOpen() const;
  bool IsWritable() const { return writable_; }
  // Base of the view (null when not mapped) and the mapped size in bytes.
  uint8_t* Data() const { return data_; }
  uint32_t Size() const { return size_; }

 private:
  bool writable_ = false;
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
#ifdef _WIN32
  void* file_ = nullptr;     // HANDLE, null when closed
  void* mapping_ = nullptr;  // HANDLE of the file mapping
#else
  int fd_ = -1;
#endif
};

}  // namespace ostrel::platform
