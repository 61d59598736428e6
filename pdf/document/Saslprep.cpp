#include "pdf/document/Saslprep.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pdf/document/LeftToRightCharacters.h"
#include "platform/Unicode.h"
#include "platform/Utf8.h"

namespace pdf {
namespace {

constexpr std::size_t kMaxBytes = 127;

using Range = CodePointRange;

template <std::size_t N>
bool InRanges(char32_t c, const Range (&ranges)[N]) {
  return std::any_of(std::begin(ranges), std::end(ranges),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// Non-ASCII space characters, mapped to a space.
constexpr Range kSpaces[] = {{0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200B},
                             {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}};
// Characters commonly mapped to nothing.
constexpr Range kMappedToNothing[] = {{0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x1806, 0x1806},
                                      {0x180B, 0x180D}, {0x200C, 0x200D}, {0x2060, 0x2060},
                                      {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF}};
// Prohibited after normalization: spaces, controls, private use, non-characters, surrogates,
// characters inappropriate for plain text or canonical representation, display controls and
// tags.
constexpr Range kProhibited[] = {
    {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00A0, 0x00A0},   {0x0340, 0x0341},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x1680, 0x1680},   {0x180E, 0x180E},
    {0x2000, 0x200F},   {0x2028, 0x202F},   {0x205F, 0x2063},   {0x206A, 0x206F},
    {0x2FF0, 0x2FFB},   {0x3000, 0x3000},   {0xD800, 0xF8FF},   {0xFDD0, 0xFDEF},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFF},   {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F}, {0xF0000, 0x10FFFF}};
// Right-to-left characters (Hebrew, Arabic, Syriac, Thaana and their presentation forms).
constexpr Range kRightToLeft[] = {
    {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05D0, 0x05EA}, {0x05F0, 0x05F4},
    {0x061B, 0x061B}, {0x061F, 0x061F}, {0x0621, 0x063A}, {0x0640, 0x064A}, {0x066D, 0x066F},
    {0x0671, 0x06D5}, {0x06DD, 0x06DD}, {0x06E5, 0x06E6}, {0x06FA, 0x06FE}, {0x0700, 0x070D},
    {0x0710, 0x0710}, {0x0712, 0x072C}, {0x0780, 0x07A5}, {0x07B1, 0x07B1}, {0x200F, 0x200F},
    {0xFB1D, 0xFB1D}, {0xFB1F, 0xFB28}, {0xFB2A, 0xFB36}, {0xFB38, 0xFB3C}, {0xFB3E, 0xFB3E},
    {0xFB40, 0xFB41}, {0xFB43, 0xFB44}, {0xFB46, 0xFBB1}, {0xFBD3, 0xFD3D}, {0xFD50, 0xFD8F},
    {0xFD92, 0xFDC7}, {0xFDF0, 0xFDFC}, {0xFE70, 0xFE74}, {0xFE76, 0xFEFC}};

// The code points of UTF-8 text; false for bytes that are not UTF-8.
bool Decode(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    int extra = lead < 0x80                   ? 0
                : lead >= 0xC2 && lead < 0xE0 ? 1
                : lead >= 0xE0 && lead < 0xF0 ? 2
                : lead >= 0xF0 && lead < 0xF5 ? 3
                                              : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) return false;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not UTF-8.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// At most 127 bytes, ending on a whole character when the text is UTF-8.
std::string Cut(std::string text) {
  if (text.size() <= kMaxBytes) return text;
  std::size_t end = kMaxBytes;
  while (end > 0 && (static_cast<std::uint8_t>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
  return text;
}

bool Prepare(std::string_view typed, std::string& out) {
  std::vector<char32_t> points;
  if (!Decode(typed, points)) return false;
  std::string mapped;
  bool ascii = true;
  for (char32_t c : points) {
    if (InRanges(c, kSpaces))
      c = U' ';
    else if (InRanges(c, kMappedToNothing))
      continue;
    ascii = ascii && c < 0x80;
    ostrel::platform::AppendUtf8(mapped, c);
  }
  // ASCII text is its own normal form.
  std::string normalized;
  if (ascii) {
    normalized = std::move(mapped);
  } else if (!ostrel::platform::NormalizeNfkc(mapped, normalized)) {
    return false;
  }
  if (!Decode(normalized, points)) return false;
  if (points.empty()) {
    out.clear();
    return true;
  }

  bool rightToLeft = false;
  bool leftToRight = false;
  for (char32_t c : points) {
    if (InRanges(c, kProhibited)) return false;
    rightToLeft = rightToLeft || InRanges(c, kRightToLeft);
    leftToRight = leftToRight || InRanges(c, kLeftToRight);
  }
  // Right-to-left text may not hold left-to-right characters, and must begin and end with a
  // right-to-left one.
  if (rightToLeft && (leftToRight || !InRanges(points.front(), kRightToLeft) ||
                      !InRanges(points.back(), kRightToLeft)))
    return false;
  out = std::move(normalized);
  return true;
}

}  // namespace

std::string SaslprepPassword(std::string_view typed) {
  std::string prepared;
  if (Prepare(typed, prepared)) return Cut(std::move(prepared));
  return Cut(std::string(typed));
}

}  // namespace pdf
