#pragma once

#include <memory>

#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

class CPdfBoolean : public IPdfObject, public IPdfRenderable {
 public:
  explicit CPdfBoolean(bool value = true) : value_(value) {}

  bool GetValue() const { return value_; }
  void SetValue(bool value) { value_ = value; }

  int GetType() const override { return pdfBoolean; }
  std::unique_ptr<IPdfObject> Clone() const override;
  int GetRenderSize() const override;
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // "true" (consumed 4) or "false" (consumed 5). Throws PdfExcpt otherwise.
  static std::unique_ptr<CPdfBoolean> ParseFromBuf(const uint8_t* buffer, int length,
                                                   int& consumed);

 private:
  bool value_;
};

}  // namespace pdf
