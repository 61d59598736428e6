// What the user hears of the layout around a new typed value: condensed to fit its place,
// the rest of its line moved, a word pushed past the page's edge, a form shown on several
// pages. The tool prints these after "page P, row R: ", the window shows them on the row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/hyperlinks/ReplacementNote.h"
#include "pdf/hyperlinks/ValuePlace.h"

namespace ostrel {

// The note in UTF-8, without the page and row.
std::string LayoutNoteText(const pdf::CReplacementNote& note);

// The notes a fit of `value` gives (condensed, or moved, and each word that would leave the
// page), for a value on `page` of request `request`.
std::vector<pdf::CReplacementNote> LayoutNotesOf(const pdf::CFit& fit, const std::u16string& value,
                                                 int32_t page, std::size_t request);

}  // namespace ostrel
