#include "pdf/hyperlinks/StringBytes.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pdf {

std::string_view StringBytes(const CPdfString& s) {
  if (s.GetData() == nullptr || s.GetLength() <= 0) return {};
  return {reinterpret_cast<const char*>(s.GetData()), static_cast<std::size_t>(s.GetLength())};
}

void SetStringBytes(CPdfString& s, std::string_view bytes) {
  uint8_t* block = nullptr;
  if (!bytes.empty()) {
    block = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (block == nullptr) throw std::bad_alloc();
    std::memcpy(block, bytes.data(), bytes.size());
  }
  s.SetData(block, static_cast<int>(bytes.size()), true);
}

}  // namespace pdf
