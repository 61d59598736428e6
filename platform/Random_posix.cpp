/*
 * Fills a buffer from getrandom, or from /dev/urandom when the kernel lacks that call.
 */
#include "platform/Random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace ostrel::platform {
namespace {

// The random device, for kernels without the getrandom system call.
bool ReadUrandom(std::uint8_t* out, std::size_t size) {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (size > 0) {
    const ssize_t got = ::read(fd, out, size);
    if (got < 0 && errno == EINTR) continue;
    // End of file fails too, since the buffer would stay partly unfilled.
    if (got <= 0) {
      ::close(fd);
      return false;
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  ::close(fd);
  return true;
}

}  // namespace

bool FillRandomBytes(void* buffer, std::size_t size) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (size > 0) {
    const ssize_t got = ::getrandom(out, size, 0);
    if (got < 0) {
      // A signal before any byte came is no failure.
      if (errno == EINTR) continue;
      if (errno == ENOSYS) return ReadUrandom(out, size);
      return false;
    }
    // A call may give less than asked: 300 wanted and 256 given leaves 44 for the next round.
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace ostrel::platform
