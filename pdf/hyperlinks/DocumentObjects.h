// Reading the objects of a loaded document the way the hyperlink code needs them.
#pragma once

#include <cstdint>

#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfObject.h"

namespace pdf {

class CPdfArray;
class CPdfDocument;

// `object` as a T, or the T an indirect reference leads to; null for anything else.
template <typename T, typename Document>
T* ResolveAs(const Document& document, IPdfObject* object) {
  if (object == nullptr) return nullptr;
  if (auto* direct = dynamic_cast<T*>(object)) return direct;
  if (auto* ref = dynamic_cast<CPdfIndirectRef*>(object)) {
    return dynamic_cast<T*>(document.ResolveReference(*ref));
  }
  return nullptr;
}

// The first two numbers of a Rect array, truncated toward zero and clamped to 32 bits; false
// (x = y = 0) when there are not two numbers.
bool ReadRectOrigin(const CPdfArray* rect, int32_t& x, int32_t& y);

}  // namespace pdf
