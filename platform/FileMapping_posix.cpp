/*
 * Maps a whole regular file with a shared mmap over one descriptor. Open comes first; each Map
 * then drops the old view, asks for the size again and can extend the file before mapping it.
 * Unmap and Truncate keep the descriptor, so Map may follow them.
 */
#include "platform/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf8.h"

namespace ostrel::platform {

CFileMapping::~CFileMapping() {
  Close();
}

bool CFileMapping::IsOpen() const {
  return fd_ >= 0;
}

bool CFileMapping::Open(const std::u16string& path, bool writable) {
  Close();
  fd_ = ::open(Utf16ToUtf8(path).c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Close();
    return false;
  }
  writable_ = writable;
  return true;
}

bool CFileMapping::Map(uint32_t growth) {
  // Pointers from Data() end here, even if the call then fails.
  Unmap();
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size < 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > UINT32_MAX) return false;
  uint64_t total = size;
  if (growth > 0) {
    if (!writable_) return false;
    // The sum is made in 64 bits: 4294967295 plus a growth of 1 gives 4294967296 and is refused,
    // where 32 bits would wrap to 0.
    total = size + growth;
    if (total > UINT32_MAX) return false;
    // The file must be extended before it is mapped, because touching pages beyond its end raises
    // SIGBUS.
    if (::ftruncate(fd_, static_cast<off_t>(total)) != 0) return false;
  }
  if (total == 0) return false;
  void* view = ::mmap(nullptr, static_cast<size_t>(total),
                      writable_ ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_, 0);
  if (view == MAP_FAILED) return false;
  data_ = static_cast<uint8_t*>(view);
  size_ = static_cast<uint32_t>(total);
  return true;
}

bool CFileMapping::Truncate(uint32_t size) {
  Unmap();
  if (fd_ < 0 || !writable_) return false;
  return ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

void CFileMapping::Unmap() {
  // munmap needs the mapped length, so size_ is cleared only afterwards.
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

void CFileMapping::Close() {
  Unmap();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
}

}  // namespace ostrel::platform
