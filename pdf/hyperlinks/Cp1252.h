// Windows code page 1252, the code page the program converts every 8-bit PDF text with
// (link targets, brackets, text of fonts without a character map). The table is our own, so
// the conversion is the same on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdf {

// One byte to one UTF-16 unit. The five bytes the code page leaves undefined (81, 8D, 8F, 90,
// 9D) become the control characters of the same value, so every byte string widens and
// narrows back unchanged.
char16_t WidenCp1252(unsigned char byte);
std::u16string WidenCp1252(std::string_view bytes);

// One UTF-16 unit to its byte, or nothing when the code page has no byte for it (no
// best-fit substitutes).
std::optional<unsigned char> NarrowCp1252(char16_t unit);

// The whole text, or nothing when some unit has no byte.
std::optional<std::string> NarrowCp1252(std::u16string_view text);

}  // namespace pdf
