// The names PDF files use most (dictionary keys such as /Type, /Length, /Rect and the values
// they commonly take), held once for the whole program. A name with one of these texts points
// at the list's text, and a dictionary entry whose key is one of them at the list's name,
// instead of holding its own: a document of a few hundred thousand small dictionaries holds
// millions of names, nearly all of them from this list.
#pragma once

#include <string>
#include <string_view>

#include "pdf/objects/PdfName.h"

namespace pdf {

// The shared name with exactly this text, or null when the text is not on the list. The
// names are made on the first call (safe on several threads) and live until the program ends.
const CPdfName* FindWellKnownName(std::string_view text);
// Whether `name` is one of the shared names (which nobody deletes).
bool IsWellKnownName(const CPdfName* name);
// The shared name whose text `name` holds, or null when it holds a text of its own.
const CPdfName* SharedNameOf(const CPdfName& name);

// The same for the texts the shared names hold (CPdfName keeps its text so).
const std::string* FindWellKnownText(std::string_view text);
bool IsWellKnownText(const std::string* text);

// The shared empty name and its text, without a lookup: what moved-from names and entries
// are left with.
const CPdfName* EmptyWellKnownName();
const std::string* EmptyWellKnownText();

}  // namespace pdf
