#pragma once

#include <memory>

#include "pdf/objects/ParseMode.h"
#include "pdf/objects/PdfBasicCollection.h"
#include "pdf/objects/PdfCryptable.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

// An array of any objects, in order; owns its elements.
class CPdfArray : public IPdfObject,
                  public IPdfCryptable,
                  public IPdfRenderable,
                  public CPdfBasicCollection {
 public:
  CPdfArray() = default;
  // Clones every element.
  CPdfArray(const CPdfArray& other);
  CPdfArray& operator=(const CPdfArray&) = delete;
  // Clears, then appends a clone of every element of `other`.
  void Assign(const CPdfArray& other);
  // Puts `element` in the place of the element at the 0-based index, which it deletes; an
  // index out of range does nothing (and `element` is deleted).
  void ReplaceAt(int index, std::unique_ptr<IPdfObject> element);

  int GetType() const override { return pdfArray; }
  std::unique_ptr<IPdfObject> Clone() const override;
  // Crypt of every element that is IPdfCryptable, in order.
  void Crypt(const uint8_t* key, int keyLength) override;
  int GetRenderSize() const override;
  // "[", then a space and the element's text for each element, then "]".
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // "[" elements "]" (consumed through the "]"). `depth` is the number of enclosing
  // containers (callers pass 0); deeper than kMaxNestingDepth throws. Throws PdfExcpt
  // ("CPdfArray::ParseFromBuf()", or an element parser's). `mode` is passed on to the elements.
  static std::unique_ptr<CPdfArray> ParseFromBuf(const uint8_t* buffer, int length, int& consumed,
                                                 int depth = 0,
                                                 ParseMode mode = ParseMode::kStrict);
};

}  // namespace pdf
