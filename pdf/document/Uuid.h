#pragma once

#include <string>

namespace pdf {

// A new random (version 4) UUID in its 36-character text form: groups of 8, 4, 4, 4 and 12
// lower-case hexadecimal digits joined by hyphens. The 122 random bits come from the operating
// system's cryptographic random source. Throws PdfExcpt("GenerateUuidText()", "Random number
// source unavailable") when that source fails.
std::string GenerateUuidText();

}  // namespace pdf
