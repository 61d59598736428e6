#pragma once

#include <string>
#include <string_view>

namespace ostrel::platform {

// Appends the UTF-8 form of the code point `c` (at most U+10FFFF) to `out`.
void AppendUtf8(std::string& out, char32_t c);

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD. Never throws except on allocation.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16. Bytes that do not form a valid UTF-8 sequence (overlong forms, surrogates,
// values above U+10FFFF, truncated sequences) become U+FFFD, one per offending byte.
std::u16string Utf8ToUtf16(std::string_view text);

// Bytes that may not be UTF-8 (a POSIX file name or argument) to UTF-16 without loss: valid
// UTF-8 is decoded, and every byte of an invalid sequence becomes U+DC00 + the byte (U+DC80
// to U+DCFF, which no valid UTF-8 decodes to). EscapedUtf16ToBytes gives the bytes back.
std::u16string BytesToEscapedUtf16(std::string_view bytes);

// The inverse of BytesToEscapedUtf16: U+DC80 to U+DCFF alone become their byte again, all
// else is UTF-8 (another unpaired surrogate becomes U+FFFD).
std::string EscapedUtf16ToBytes(std::u16string_view text);

}  // namespace ostrel::platform
