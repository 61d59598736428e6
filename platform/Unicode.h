#pragma once

#include <string>
#include <string_view>

namespace ostrel::platform {

// The Unicode normalization form KC of UTF-8 text, from the system (libunistring on Linux,
// NormalizeString on Windows). False for text that is not valid UTF-8 or when the system
// cannot normalize it; `out` is then unspecified. Thread-safe; does not throw.
bool NormalizeNfkc(std::string_view utf8, std::string& out);

}  // namespace ostrel::platform
