/*
 * Decides what bytes that begin like a number are, and caps how deep containers may nest.
 */
#include "pdf/objects/PdfValueParser.h"

#include <string>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfLimits.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {

std::unique_ptr<IPdfObject> ParseReferenceOrNumber(const uint8_t* buffer, int length,
                                                   int& consumed) {
  // A reference has to be tried first: its leading object number is a valid number too, so "12 0
  // R" would otherwise end after 12.
  if (auto reference = CPdfIndirectRef::TryParseFromBuf(buffer, length, consumed)) return reference;
  return CPdfNumeric::ParseFromBuf(buffer, length, consumed);
}

void CheckNestingDepth(int depth, const char* function) {
  // A depth equal to the limit already throws.
  if (depth >= kMaxNestingDepth)
    throw PdfExcpt(function, "Objects nested deeper than the limit of " +
                                 std::to_string(kMaxNestingDepth) + " levels");
}

}  // namespace pdf
