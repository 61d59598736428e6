#include "platform/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::platform {
namespace {

// UTF-16 to UTF-8 for the file system; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

CFileMapping::~CFileMapping() {
  Close();
}

bool CFileMapping::IsOpen() const {
  return fd_ >= 0;
}

bool CFileMapping::Open(const std::u16string& path, bool writable) {
  Close();
  fd_ = ::open(ToUtf8(path).c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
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
  Unmap();
  if (fd_ < 0) return false;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || st.st_size < 0) return false;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > UINT32_MAX) return false;
  uint64_t total = size;
  if (growth > 0) {
    if (!writable_) return false;
    total = size + growth;
    if (total > UINT32_MAX) return false;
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
