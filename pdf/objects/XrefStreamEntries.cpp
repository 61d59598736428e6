/*
 * Collects the numbers of the object streams that a cross-reference stream's entries point to.
 * Field widths come from /W and the row count from /Index or /Size; the decoded data is then cut
 * into rows of that width. Malformed input gives an empty set instead of an exception.
 */
#include "pdf/objects/XrefStreamEntries.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

// The widest field that still fits the uint64_t built by Field.
constexpr int kMaxFieldBytes = 8;

// -1 stands for a missing or non-integer element, which both callers reject along with other
// negative values.
int IntegerAt(const CPdfArray& array, int index) {
  const auto* number = dynamic_cast<const CPdfNumeric*>(array.GetAt(index));
  return number != nullptr && number->IsInteger() ? number->GetInt() : -1;
}

// Big-endian: bytes 01 0A give 266. Width 0 gives 0.
uint64_t Field(const uint8_t* at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value = value << 8 | at[i];
  return value;
}

}  // namespace

std::set<int32_t> NamedObjectStreams(const CPdfStream& xrefStream) {
  std::set<int32_t> named;
  const CPdfDictionary& dictionary = xrefStream.GetDictionary();
  const auto* w = dynamic_cast<const CPdfArray*>(dictionary.Get("W"));
  if (w == nullptr || w->GetCount() < 3) return named;
  std::array<int, 3> widths{};
  for (int i = 0; i < 3; ++i) {
    widths[i] = IntegerAt(*w, i);
    if (widths[i] < 0 || widths[i] > kMaxFieldBytes) return named;
  }
  const int rowBytes = widths[0] + widths[1] + widths[2];
  // Also keeps the division by rowBytes below from dividing by zero.
  if (rowBytes == 0) return named;

  // The rows are counted by /Index (pairs of first number and count), [0 /Size] without one.
  int64_t rows = 0;
  if (const auto* index = dynamic_cast<const CPdfArray*>(dictionary.Get("Index"))) {
    for (int i = 0; i + 1 < index->GetCount(); i += 2)
      if (const int count = IntegerAt(*index, i + 1); count > 0) rows += count;
  } else if (const auto* size = dynamic_cast<const CPdfNumeric*>(dictionary.Get("Size"));
             size != nullptr && size->IsInteger() && size->GetInt() > 0) {
    rows = size->GetInt();
  }

  std::vector<uint8_t> data;
  try {
    xrefStream.AppendPlainData(data);
  } catch (const PdfExcpt&) {
    return named;
  }
  // The declared count is capped by the complete rows present: widths 1, 2, 1 and 22 bytes give at
  // most 5 rows.
  rows = std::min<int64_t>(rows, static_cast<int64_t>(data.size() / rowBytes));
  for (int64_t row = 0; row < rows; ++row) {
    const uint8_t* at = data.data() + row * rowBytes;
    // A missing type field means type 1.
    const uint64_t type = widths[0] == 0 ? 1 : Field(at, widths[0]);
    if (type != 2) continue;
    const uint64_t container = Field(at + widths[0], widths[1]);
    // Zero, which a zero-width field also gives, and numbers beyond int32_t are skipped; the set
    // absorbs repeats.
    if (container > 0 && container <= INT32_MAX) named.insert(static_cast<int32_t>(container));
  }
  return named;
}

}  // namespace pdf
