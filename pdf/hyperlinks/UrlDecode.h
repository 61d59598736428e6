// Percent-decoding of link targets.
#pragma once

#include <string>
#include <string_view>

namespace pdf {

// Decodes a link target: "+" becomes a space; "%" and the two characters after it become the
// byte those characters spell as a hexadecimal number (read from the first character up to the
// first that is no hex digit; no digit at all gives 0); a "%" with only one character after it
// gives that character and a "%" at the very end gives nothing. Every other byte is copied.
// The input ends at its first zero byte and so does the result (an encoded zero ends the
// target). The result is never longer than the input.
std::string UrlDecode(std::string_view text);

}  // namespace pdf
