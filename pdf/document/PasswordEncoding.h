// What a typed password becomes for the standard security handler: the one place that
// converts it, for every revision.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pdf {

// The password bytes to try, best first, for a password as typed (UTF-8, or bytes that are
// not UTF-8 when that is what the user gave). Revisions 2 to 4 take PDFDocEncoding: a typed
// text that is UTF-8 and has only characters PDFDocEncoding holds is converted, and the bytes
// as typed follow as a second try when they differ (files protected by writers that stored
// the UTF-8 bytes). Revisions 5 and 6 take the text prepared by SASLprep, as UTF-8.
std::vector<std::string> PasswordCandidates(std::string_view typed, int revision);

// The bytes a new protection of that revision is computed from: the first candidate.
std::string PasswordBytes(std::string_view typed, int revision);

}  // namespace pdf
