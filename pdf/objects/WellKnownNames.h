// The names PDF files use most (dictionary keys such as /Type, /Length, /Rect and the values
// they commonly take), held once for the whole program. A dictionary entry whose key is one
// of them points at the shared name instead of holding its own: a document of a few hundred
// thousand small dictionaries holds millions of keys, nearly all of them from this list.
#pragma once

#include <string_view>

#include "pdf/objects/PdfName.h"

namespace pdf {

// The shared name with exactly this text, or null when the text is not on the list. The
// names are made on the first call (safe on several threads) and live until the program ends.
const CPdfName* FindWellKnownName(std::string_view text);
// Whether `name` is one of the shared names (which nobody deletes).
bool IsWellKnownName(const CPdfName* name);

}  // namespace pdf
