// What a simple font without a ToUnicode map can write: the text model reads and writes its
// codes as code page 1252, which shows the characters meant only where the font's encoding
// agrees with it.
#pragma once

#include <optional>

#include "pdf/hyperlinks/FontRepertoire.h"

namespace pdf {

class CPdfDictionary;
class CPdfDocument;

// The characters whose code page 1252 byte shows that character in `font` (a simple font's
// dictionary): all printable ones under WinAnsiEncoding; the ASCII ones MacRomanEncoding and
// StandardEncoding agree on (StandardEncoding has curly quotes for ' and `), StandardEncoding
// also for a font neither embedded nor symbolic that names none; in every case less the
// codes a /Differences array renames. Nullopt when the font's own built-in encoding decides
// (embedded or symbolic, without an encoding of the three): then only what the page shows
// in the font is sure.
std::optional<CFontRepertoire> EncodingRepertoire(const CPdfDocument& document,
                                                  const CPdfDictionary& font);

}  // namespace pdf
