/*
 * Clones, writes and parses the two PDF boolean keywords.
 */
#include "pdf/objects/PdfBoolean.h"

#include <cstring>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfRenderBuffer.h"

namespace pdf {

std::unique_ptr<IPdfObject> CPdfBoolean::Clone() const {
  return std::make_unique<CPdfBoolean>(value_);
}

int CPdfBoolean::GetRenderSize() const {
  return value_ ? 4 : 5;
}

void CPdfBoolean::Render(uint8_t*& buffer, int& length) const {
  CPdfRenderBuffer out(GetRenderSize());
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfBoolean::AppendTo(CPdfRenderBuffer& out) const {
  out.Append(value_ ? "true" : "false");
}

std::unique_ptr<CPdfBoolean> CPdfBoolean::ParseFromBuf(const uint8_t* buffer, int length,
                                                       int& consumed) {
  // Four bytes are enough for "true" only, so "false" needs its own length test: the input "fals"
  // passes this line but ends in "Failed to parse". Bytes after the keyword are not looked at;
  // "true]" gives true with `consumed` 4 and leaves the "]" to the caller.
  if (length < 4) throw PdfExcpt("CPdfBoolean::ParseFromBuf()", "Not enough data available");
  if (std::memcmp(buffer, "true", 4) == 0) {
    consumed = 4;
    return std::make_unique<CPdfBoolean>(true);
  }
  if (length >= 5 && std::memcmp(buffer, "false", 5) == 0) {
    consumed = 5;
    return std::make_unique<CPdfBoolean>(false);
  }
  throw PdfExcpt("CPdfBoolean::ParseFromBuf()", "Failed to parse");
}

}  // namespace pdf
