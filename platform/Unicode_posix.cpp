/*
 * Checks that the text is UTF-8, then has libunistring build the NFKC form and copies it to `out`.
 */
#include "platform/Unicode.h"

#include <uninorm.h>
#include <unistr.h>

#include <cstdlib>

namespace ostrel::platform {

bool NormalizeNfkc(std::string_view utf8, std::string& out) {
  const auto* in = reinterpret_cast<const uint8_t*>(utf8.data());
  if (u8_check(in, utf8.size()) != nullptr) return false;
  size_t length = 0;
  // Given no result buffer, the library allocates one, which must be freed here.
  uint8_t* normalized = u8_normalize(UNINORM_NFKC, in, utf8.size(), nullptr, &length);
  if (normalized == nullptr) return false;
  out.assign(reinterpret_cast<const char*>(normalized), length);
  std::free(normalized);
  return true;
}

}  // namespace ostrel::platform
