// The entries of a cross-reference stream, as far as the loader needs them.
#pragma once

#include <cstdint>
#include <set>

#include "pdf/objects/PdfStream.h"

namespace pdf {

// The object streams the entries of a cross-reference stream name (type 2: an object held
// compressed in the stream with that number). Empty when /W, /Index or the data do not make
// sense; the rows the data holds are read and no more.
std::set<int32_t> NamedObjectStreams(const CPdfStream& xrefStream);

}  // namespace pdf
