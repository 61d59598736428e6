#pragma once

#include <memory>

#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

class CPdfNull : public IPdfObject, public IPdfRenderable {
 public:
  CPdfNull() = default;

  int GetType() const override { return pdfNull; }
  std::unique_ptr<IPdfObject> Clone() const override;
  int GetRenderSize() const override { return 4; }
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // The four bytes "null" (consumed 4). Throws PdfExcpt otherwise.
  static std::unique_ptr<CPdfNull> ParseFromBuf(const uint8_t* buffer, int length, int& consumed);
};

}  // namespace pdf
