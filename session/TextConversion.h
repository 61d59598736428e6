#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// 8-bit texts of the engine and the package (progress stages, error messages, the affiliate
// value) to UTF-16 with the ANSI code page. The program runs in the "English" locale, so
// that is code page 1252 on every platform.
std::u16string AnsiToUtf16(std::string_view text);

}  // namespace ostrel
