// How a font or a code space splits a string into codes, as text a test can compare.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pdf {

// "length:code" (the code in hex) for each code of `bytes`, as `splitter`'s NextCode reads them.
template <typename Splitter>
std::string SplitCodes(const Splitter& splitter, const std::string& bytes) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    uint32_t code = 0;
    const std::size_t length = splitter.NextCode(bytes, at, code);
    char item[24];
    std::snprintf(item, sizeof item, "%s%zu:%X", out.empty() ? "" : " ", length,
                  static_cast<unsigned>(code));
    out += item;
    if (length == 0) break;  // a fault the comparison shows
    at += length;
  }
  return out;
}

}  // namespace pdf
