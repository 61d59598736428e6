/*
 * Reads a rectangle's first two elements as 32-bit integers, through a conversion that saturates
 * so that a huge number in a document cannot overflow the cast.
 */
#include "pdf/hyperlinks/DocumentObjects.h"

#include <cmath>
#include <limits>

#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

int32_t Truncate(double value) {
  // Casting NaN or a value out of range is undefined, so both are settled before the cast: -7.9
  // gives -7, 3e10 gives 2147483647.
  if (std::isnan(value)) return 0;
  value = std::trunc(value);
  if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace

bool ReadRectOrigin(const CPdfArray* rect, int32_t& x, int32_t& y) {
  x = 0;
  y = 0;
  if (rect == nullptr || rect->GetCount() < 2) return false;
  auto* first = dynamic_cast<CPdfNumeric*>(rect->GetAt(0));
  auto* second = dynamic_cast<CPdfNumeric*>(rect->GetAt(1));
  if (first == nullptr || second == nullptr) return false;
  x = Truncate(first->GetValue());
  y = Truncate(second->GetValue());
  return true;
}

}  // namespace pdf
