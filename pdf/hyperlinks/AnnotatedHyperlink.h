// A search result found in the target of a link annotation.
#pragma once

#include <cstdint>

#include "pdf/hyperlinks/PdfSearchResult.h"

namespace pdf {

class CAnnotatedHyperlink : public CPdfSearchResult {
 public:
  // The first two numbers of the annotation's Rect, truncated toward zero (0 and 0 when the
  // annotation has no usable Rect).
  std::int32_t GetX() const { return x; }
  void SetX(std::int32_t value) { x = value; }
  std::int32_t GetY() const { return y; }
  void SetY(std::int32_t value) { y = value; }

  // Exchanges all eight fields with `other`.
  void Swap(CAnnotatedHyperlink& other);

 private:
  std::int32_t x = 0;
  std::int32_t y = 0;
};

}  // namespace pdf
