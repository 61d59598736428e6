#include "platform/Random.h"

#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <algorithm>
#include <cstdint>

namespace ostrel::platform {

bool FillRandomBytes(void* buffer, std::size_t size) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (size > 0) {
    const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, 0x10000000));
    // The system-preferred generator needs no algorithm handle.
    if (::BCryptGenRandom(nullptr, out, piece, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) return false;
    out += piece;
    size -= piece;
  }
  return true;
}

}  // namespace ostrel::platform
