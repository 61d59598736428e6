/*
 * Keeps a sorted, overlap-free list of byte replacements, which ApplyTo splices into the original
 * in one forward pass.
 */
#include "pdf/hyperlinks/ContentEdits.h"

#include <algorithm>

namespace pdf {

void CContentEdits::Replace(uint32_t begin, uint32_t end, std::string bytes) {
  // Edits that the new stretch overlaps give way to it; insertions at one place keep their
  // order.
  std::erase_if(edits, [&](const CEdit& e) { return e.begin < end && begin < e.end; });
  edits.push_back(CEdit{begin, end, std::move(bytes)});
  // Stable, so inserts at one offset stay in call order; the second key puts an insert at 5 before
  // a replacement of [5, 8).
  std::stable_sort(edits.begin(), edits.end(), [](const CEdit& a, const CEdit& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
  });
}

std::size_t CContentEdits::SizeOver(std::string_view original) const {
  std::size_t size = original.size();
  for (const CEdit& e : edits)
    size = size - (e.end - e.begin) + e.bytes.size();
  return size;
}

std::string CContentEdits::ApplyTo(std::string_view original) const {
  std::string out;
  out.reserve(SizeOver(original));
  std::size_t at = 0;
  for (const CEdit& e : edits) {
    out.append(original.substr(at, e.begin - at));
    out.append(e.bytes);
    at = e.end;
  }
  // substr throws std::out_of_range when the last edit ends past the original.
  out.append(original.substr(at));
  return out;
}

}  // namespace pdf
