#include "pdf/hyperlinks/UrlDecode.h"

#include <optional>

#include "pdf/hyperlinks/Cp1252.h"
#include "platform/Utf8.h"

namespace pdf {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One byte of the target with the span of bytes it was read from.
struct CSpelledByte {
  unsigned char value;
  std::uint32_t begin;
  std::uint32_t end;
};

// The code point of a valid UTF-8 sequence at `at` (lead byte 0x80 or above), and its
// length; nothing for an invalid one.
std::optional<std::pair<char32_t, std::size_t>> Utf8At(const std::vector<CSpelledByte>& bytes,
                                                       std::size_t at) {
  const unsigned char lead = bytes[at].value;
  std::size_t length = 0;
  char32_t code = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (bytes.size() - at < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = bytes[at + k].value;
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return std::make_pair(code, length);
}

}  // namespace

CDecodedTarget::CDecodedTarget(std::string_view bytes) : bytes_(bytes) {
  std::vector<CSpelledByte> spelled;
  const std::size_t end = std::min(bytes.size(), bytes.find('\0'));
  for (std::size_t i = 0; i < end; ++i) {
    const auto at = static_cast<std::uint32_t>(i);
    if (bytes[i] == '%' && end - i > 2 && HexValue(bytes[i + 1]) >= 0 &&
        HexValue(bytes[i + 2]) >= 0) {
      const int value = HexValue(bytes[i + 1]) * 16 + HexValue(bytes[i + 2]);
      if (value != 0) {
        spelled.push_back({static_cast<unsigned char>(value), at, at + 3});
        i += 2;
        continue;
      }
    }
    spelled.push_back({static_cast<unsigned char>(bytes[i]), at, at + 1});
  }
  for (std::size_t i = 0; i < spelled.size();) {
    const CSpelledByte& first = spelled[i];
    std::size_t used = 1;
    if (first.value < 0x80) {
      text_.push_back(static_cast<char16_t>(first.value));
      starts_.push_back(first.begin);
    } else if (auto utf8 = Utf8At(spelled, i)) {
      used = utf8->second;
      const char32_t code = utf8->first;
      starts_.push_back(first.begin);
      if (code < 0x10000) {
        text_.push_back(static_cast<char16_t>(code));
      } else {
        // Both halves of the pair stand for the same bytes; the second starts where they end.
        text_.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
        text_.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        starts_.push_back(spelled[i + used - 1].end);
      }
    } else {
      text_.push_back(WidenCp1252(first.value));
      starts_.push_back(first.begin);
    }
    i += used;
  }
  starts_.push_back(static_cast<std::uint32_t>(end));
}

std::size_t CDecodedTarget::ByteOffset(std::size_t unit) const {
  return starts_[std::min(unit, starts_.size() - 1)];
}

std::string CDecodedTarget::Replaced(std::size_t begin, std::size_t end,
                                     std::u16string_view replacement) const {
  const std::size_t from = ByteOffset(begin);
  const std::size_t to = std::max(from, ByteOffset(end));
  return bytes_.substr(0, from) + UrlEncodeTyped(replacement) + bytes_.substr(to);
}

std::u16string UrlDecode(std::string_view bytes) {
  return CDecodedTarget(bytes).Text();
}

std::string UrlEncodeTyped(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : ostrel::platform::Utf16ToUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

}  // namespace pdf
