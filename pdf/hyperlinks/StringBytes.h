// Byte access to the decoded content of a CPdfString.
#pragma once

#include <string_view>

#include "pdf/objects/PdfString.h"

namespace pdf {

// The stored bytes (hex digits for a string in hex form); valid until the string changes.
std::string_view StringBytes(const CPdfString& s);

// Replaces the content by a copy of `bytes`, marked decoded.
void SetStringBytes(CPdfString& s, std::string_view bytes);

}  // namespace pdf
