#include "pdf/hyperlinks/UrlDecode.h"

#include <optional>
#include <utility>

#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/objects/PdfExcpt.h"
#include "platform/Utf8.h"

namespace pdf {
namespace {

int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// One unit of the target as stored (a byte, or a UTF-16 character after a byte-order mark)
// or as spelled (a percent escape is one byte), with the span of bytes it was read from.
// `byte` tells a byte, which may be part of UTF-8, from a character of a UTF-16 target;
// `stray` marks the odd last byte of a UTF-16 target, which is no character.
struct CUnit {
  char32_t value;
  std::uint32_t begin;
  std::uint32_t end;
  bool byte;
  bool stray = false;
};

// The stored units of a target, every byte of it (zeros too), and where its text ends.
struct CStoredUnits {
  std::vector<CUnit> units;
  std::uint32_t end = 0;
};

CStoredUnits ReadUnits(std::string_view bytes, TargetEncoding encoding) {
  CStoredUnits stored;
  stored.end = static_cast<std::uint32_t>(bytes.size());
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (encoding == TargetEncoding::kBytes) {
    for (std::size_t i = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < bytes.size(); ++i) {
      const auto from = static_cast<std::uint32_t>(i);
      stored.units.push_back({at(i), from, from + 1, true});
    }
    return stored;
  }
  const bool bigEndian = encoding == TargetEncoding::kUtf16BigEndian;
  const auto unitAt = [&](std::size_t i) -> char32_t {
    return bigEndian ? at(i) << 8 | at(i + 1) : at(i + 1) << 8 | at(i);
  };
  std::size_t i = 2;
  while (bytes.size() - i >= 2) {
    const char32_t unit = unitAt(i);
    const auto from = static_cast<std::uint32_t>(i);
    if (unit >= 0xD800 && unit <= 0xDBFF && bytes.size() - i >= 4 && unitAt(i + 2) >= 0xDC00 &&
        unitAt(i + 2) <= 0xDFFF) {
      const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
      stored.units.push_back({code, from, from + 4, false});
      i += 4;
    } else {
      const bool lone = unit >= 0xD800 && unit <= 0xDFFF;
      stored.units.push_back({lone ? U'\uFFFD' : unit, from, from + 2, unit < 0x80});
      i += 2;
    }
  }
  if (i < bytes.size()) {
    const auto from = static_cast<std::uint32_t>(i);
    stored.units.push_back({at(i), from, from + 1, true, true});
  }
  return stored;
}

// "%" and two hex digits become the byte they spell.
std::vector<CUnit> Unescape(const std::vector<CUnit>& units) {
  std::vector<CUnit> spelled;
  spelled.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i].value == '%' && units.size() - i > 2 && HexValue(units[i + 1].value) >= 0 &&
        HexValue(units[i + 2].value) >= 0) {
      const int value = HexValue(units[i + 1].value) * 16 + HexValue(units[i + 2].value);
      spelled.push_back({static_cast<char32_t>(value), units[i].begin, units[i + 2].end, true});
      i += 2;
      continue;
    }
    spelled.push_back(units[i]);
  }
  return spelled;
}

// The code point of a valid UTF-8 sequence of bytes at `at` (lead byte 0x80 or above), and
// its length; nothing for an invalid one.
std::optional<std::pair<char32_t, std::size_t>> Utf8At(const std::vector<CUnit>& units,
                                                       std::size_t at) {
  const char32_t lead = units[at].value;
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
  if (units.size() - at < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const CUnit& next = units[at + k];
    if (!next.byte || (next.value & 0xC0) != 0x80) return std::nullopt;
    code = code << 6 | (next.value & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return std::make_pair(code, length);
}

// Characters that take no visible place where a target is shown: controls, and the format
// characters and separators of Unicode (soft hyphen, zero widths, marks of writing direction,
// byte-order mark, tags...). A target holding one would look like another.
bool IsHidden(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  static constexpr std::pair<char32_t, char32_t> kFormat[] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
      {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
      {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
      {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
      {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (const auto& [first, last] : kFormat)
    if (c >= first && c <= last) return true;
  return false;
}

std::string Utf8Of(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | code >> 12));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | code >> 18));
    out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return out;
}

void AppendEscape(std::u16string& text, unsigned char byte) {
  static const char kHex[] = "0123456789ABCDEF";
  text.push_back(u'%');
  text.push_back(static_cast<char16_t>(kHex[byte >> 4]));
  text.push_back(static_cast<char16_t>(kHex[byte & 15]));
}

}  // namespace

TargetEncoding EncodingOfTarget(std::string_view bytes) {
  if (bytes.starts_with("\xFE\xFF")) return TargetEncoding::kUtf16BigEndian;
  if (bytes.starts_with("\xFF\xFE")) return TargetEncoding::kUtf16LittleEndian;
  return TargetEncoding::kBytes;
}

CDecodedTarget::CDecodedTarget(std::string_view bytes)
    : bytes_(bytes), encoding_(EncodingOfTarget(bytes)) {
  const CStoredUnits stored = ReadUnits(bytes, encoding_);
  const std::vector<CUnit> spelled = Unescape(stored.units);
  // Several units of text for one character (a surrogate pair, an escape) stand for the same
  // bytes: the first starts where they start, the others where they end.
  const auto mark = [&](std::uint32_t begin, std::uint32_t end) {
    starts_.push_back(begin);
    starts_.resize(text_.size(), end);
  };
  for (std::size_t i = 0; i < spelled.size();) {
    const CUnit& first = spelled[i];
    std::size_t used = 1;
    char32_t code = first.value;
    if (first.byte && first.value >= 0x80 && !first.stray) {
      if (auto utf8 = Utf8At(spelled, i)) {
        code = utf8->first;
        used = utf8->second;
      } else {
        code = WidenCp1252(static_cast<unsigned char>(first.value));
      }
    }
    const CUnit& last = spelled[i + used - 1];
    if (first.stray || IsHidden(code)) {
      // Shown as the escapes of its bytes (of its UTF-8 form in a UTF-16 target), so that a
      // list shows every byte there is and a replacement takes them all.
      if (first.byte) {
        for (std::size_t k = 0; k < used; ++k)
          AppendEscape(text_, static_cast<unsigned char>(spelled[i + k].value));
      } else {
        for (const unsigned char byte : Utf8Of(code))
          AppendEscape(text_, byte);
      }
    } else if (code < 0x10000) {
      text_.push_back(static_cast<char16_t>(code));
    } else {
      text_.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      text_.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
    mark(first.begin, last.end);
    i += used;
  }
  starts_.push_back(stored.end);
}

std::size_t CDecodedTarget::ByteOffset(std::size_t unit) const {
  return starts_[std::min(unit, starts_.size() - 1)];
}

std::string CDecodedTarget::Replaced(std::size_t begin, std::size_t end,
                                     std::u16string_view replacement) const {
  const std::size_t from = ByteOffset(begin);
  const std::size_t to = std::max(from, ByteOffset(end));
  const std::string typed = UrlEncodeTyped(replacement);
  std::string written;
  if (encoding_ == TargetEncoding::kBytes) {
    written = typed;
  } else {
    // Escapes and ASCII are the same characters in UTF-16, in the target's byte order.
    const bool bigEndian = encoding_ == TargetEncoding::kUtf16BigEndian;
    for (const char c : typed) {
      written.push_back(bigEndian ? '\0' : c);
      written.push_back(bigEndian ? c : '\0');
    }
  }
  std::string result = bytes_.substr(0, from) + written + bytes_.substr(to);
  // Saved only when it reads as asked: the text around the change as it was, the new value as
  // it reads by itself. A change that began or ended inside the bytes of one character, or
  // whose bytes join those beside it into another, would save something else.
  const std::size_t kept = std::min(begin, text_.size());
  const std::u16string asked = text_.substr(0, kept) + CDecodedTarget(typed).Text() +
                               text_.substr(std::min(std::max(end, kept), text_.size()));
  const std::u16string saved = CDecodedTarget(result).Text();
  if (saved != asked) {
    throw PdfExcpt(PdfErrorCode::kInvalidRequest, "CPdfDocument::Replace()",
                   "A link target cannot be saved with the new value as typed")
        .SetDetail("it would read " + ostrel::platform::Utf16ToUtf8(saved) + " instead of " +
                   ostrel::platform::Utf16ToUtf8(asked) + "; type the whole target anew");
  }
  return result;
}

std::u16string UrlDecode(std::string_view bytes) {
  return CDecodedTarget(bytes).Text();
}

std::string UrlEncodeTyped(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : ostrel::platform::Utf16ToUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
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
