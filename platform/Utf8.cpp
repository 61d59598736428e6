/*
 * Converts between UTF-8 and UTF-16, replacing or escaping bad input instead of failing. Both
 * directions from UTF-8 share DecodeUtf8, whose callback decides what a bad byte becomes: U+FFFD
 * or an escape. EscapedUtf16ToBytes turns the escapes back itself and leaves the text between them
 * to Utf16ToUtf8.
 */
#include "platform/Utf8.h"

#include <cstdint>

namespace ostrel::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Above U+FFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, which splits into D83D
// and DE00.
void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

}  // namespace

// The lead byte tells the length and each later byte carries six bits: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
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

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The length test keeps a high surrogate at the very end from reading past the text; it
    // becomes U+FFFD below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

namespace {

// Decodes UTF-8; every byte that does not start a valid sequence goes to `invalid`.
template <typename OnInvalid>
std::u16string DecodeUtf8(std::string_view text, OnInvalid invalid) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    int extra = 0;
    char32_t c = 0;
    // The smallest code point that needs this length: C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
      out += invalid(lead);
      ++i;
      continue;
    }
    // Checked first, so that the loop does not read past the end.
    bool valid = i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += invalid(lead);
      // Only the lead byte is given up and the next is tried as a start: E2 82 41 gives two
      // invalid bytes, then "A".
      ++i;
      continue;
    }
    AppendUtf16(out, c);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Bytes below 0x80 always decode, so only 0x80 to 0xFF are ever added to this.
constexpr char16_t kEscapeBase = 0xDC00;

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  return DecodeUtf8(text, [](uint8_t) { return static_cast<char16_t>(kReplacement); });
}

std::u16string BytesToEscapedUtf16(std::string_view bytes) {
  return DecodeUtf8(bytes, [](uint8_t byte) { return static_cast<char16_t>(kEscapeBase + byte); });
}

std::string EscapedUtf16ToBytes(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // Goes one step past the end to write out the text after the last escape.
  for (size_t i = 0; i <= text.size(); ++i) {
    // After a high surrogate the unit is half of a pair, not an escape: D83D DC80 is U+1F480.
    const bool escaped = i < text.size() && text[i] >= kEscapeBase + 0x80 &&
                         text[i] <= kEscapeBase + 0xFF &&
                         (i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF);
    if (i < text.size() && !escaped) continue;
    out += Utf16ToUtf8(text.substr(from, i - from));
    if (escaped) out += static_cast<char>(text[i] - kEscapeBase);
    from = i + 1;
  }
  return out;
}

}  // namespace ostrel::platform
