#include "pdf/hyperlinks/UrlDecode.h"

#include "platform/Hex.h"

namespace pdf {

std::string UrlDecode(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c != '%') {
      out.push_back(c);
    } else if (i + 2 < text.size()) {
      int value = 0;
      for (std::size_t k = i + 1; k <= i + 2; ++k) {
        int digit = ostrel::platform::HexValue(static_cast<uint8_t>(text[k]));
        if (digit < 0) break;
        value = value * 16 + digit;
      }
      out.push_back(static_cast<char>(value));
      i += 2;
    } else if (i + 1 < text.size()) {
      out.push_back(text[i + 1]);
      i += 1;
    }
  }
  return out.substr(0, out.find('\0'));
}

}  // namespace pdf
