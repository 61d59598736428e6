/*
 * Reads and writes the PDF null object, which holds no state: a clone is simply a new object, and
 * its text is a fixed word.
 */
#include "pdf/objects/PdfNull.h"

#include <cstring>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfRenderBuffer.h"

namespace pdf {

std::unique_ptr<IPdfObject> CPdfNull::Clone() const {
  return std::make_unique<CPdfNull>();
}

void CPdfNull::Render(uint8_t*& buffer, int& length) const {
  CPdfRenderBuffer out(4);
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfNull::AppendTo(CPdfRenderBuffer& out) const {
  out.Append("null");
}

std::unique_ptr<CPdfNull> CPdfNull::ParseFromBuf(const uint8_t* buffer, int length, int& consumed) {
  // The length is tested first because memcmp may read four bytes.
  if (length < 4) throw PdfExcpt("CPdfNull::ParseFromBuf()", "Not enough data");
  if (std::memcmp(buffer, "null", 4) != 0)
    throw PdfExcpt("CPdfNull::ParseFromBuf()", "Not null object");
  consumed = 4;
  return std::make_unique<CPdfNull>();
}

}  // namespace pdf
