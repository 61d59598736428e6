#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <limits>

#include "platform/Random.h"
#include "platform/Utf8.h"

namespace ostrel::platform {
namespace {

class CFd {
 public:
  explicit CFd(int fd) : fd_(fd) {}
  ~CFd() { Close(); }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int Get() const { return fd_; }
  bool Close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// "<target>.<16 hex digits>.tmp" beside the target.
std::string TemporaryName(const std::string& target) {
  uint8_t random[8] = {};
  if (!FillRandomBytes(random, sizeof random)) return {};
  std::string name = target + ".";
  static const char kHex[] = "0123456789abcdef";
  for (uint8_t byte : random) {
    name += kHex[byte >> 4];
    name += kHex[byte & 15];
  }
  return name + ".tmp";
}

}  // namespace

bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& contents) {
  contents.clear();
  CFd fd(::open(Utf16ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) >=
                            static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    return false;
  contents.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  while (done < contents.size()) {
    const ssize_t got = ::read(fd.Get(), contents.data() + done, contents.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      contents.clear();
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

FileWriteResult ReplaceFileContents(const std::u16string& path, const void* data,
                                    std::size_t size) {
  const std::string target = Utf16ToUtf8(path);
  std::string temporary;
  int raw = -1;
  for (int attempt = 0; attempt < 8 && raw < 0; ++attempt) {
    temporary = TemporaryName(target);
    if (temporary.empty()) return FileWriteResult::kOpenFailed;
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (raw < 0 && errno != EEXIST) break;
  }
  if (raw < 0) return FileWriteResult::kOpenFailed;
  CFd fd(raw);

  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    (void)::fchmod(fd.Get(), existing.st_mode & 07777);

  const bool written = WriteAll(fd.Get(), static_cast<const uint8_t*>(data), size) &&
                       ::fsync(fd.Get()) == 0 && fd.Close() &&
                       ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!written) {
    fd.Close();
    ::unlink(temporary.c_str());
    return FileWriteResult::kWriteFailed;
  }
  return FileWriteResult::kOk;
}

}  // namespace ostrel::platform
