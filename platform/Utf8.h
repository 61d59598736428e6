#pragma once

#include <string>
#include <string_view>

namespace ostrel::platform {

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD. Never throws except on allocation.
std::string Utf16ToUtf8(std::u16string_view text);

// UTF-8 to UTF-16. Bytes that do not form a valid UTF-8 sequence (overlong forms, surrogates,
// values above U+10FFFF, truncated sequences) become U+FFFD, one per offending byte.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace ostrel::platform
