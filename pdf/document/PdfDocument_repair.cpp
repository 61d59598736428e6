// Repair of damaged items met by the whole-file scan: an object or trailer that fails to
// parse is read again the way readers read damage, and an object that still cannot be read
// is passed over, so that the document keeps its older revision of it, or has none (a
// reference to it is then a reference to null).
#include <string_view>

#include "pdf/document/PdfDocument.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfSyntax.h"

namespace pdf {
namespace {

std::string_view Text(const uint8_t* data, int from, int to) {
  return {reinterpret_cast<const char*>(data) + from, static_cast<size_t>(to - from)};
}

int LineEnd(const uint8_t* data, int length, int pos) {
  while (pos < length && data[pos] != '\r' && data[pos] != '\n')
    ++pos;
  return pos;
}

}  // namespace

// Each repair may read the rest of the file twice more (the failed parse and the second
// one); all repairs of one load together read at most 16 times the file.
int64_t CPdfDocument::RepairBudget(int length) {
  return 16 * static_cast<int64_t>(length) + (1 << 20);
}

// The length of the damaged item at `pos` read in repair mode or passed over whole, or 0 when
// it is no object (or trailer) whose extent is known.
int CPdfDocument::RecoverDamagedItem(const uint8_t* data, int length, int pos) {
  const int64_t cost = 2 * static_cast<int64_t>(length - pos);
  if (repairBudget_ < cost) return 0;
  repairBudget_ -= cost;
  const bool trailer = Text(data, pos, length).starts_with("trailer");
  if (syntax::IsDigit(data[pos]) || trailer) {
    try {
      int used = 0;
      ScanItem(data, length, pos, used, ParseMode::kRepair);
      // A repaired trailer may have lost its /Root: the catalog is then looked for.
      if (trailer) damagedTrailer_ = true;
      return used;
    } catch (const PdfExcpt&) {
    }
  }
  return DamagedObjectLength(data, length, pos);
}

// An object whose header or body is damaged beyond repair, through its "endobj": its first
// line starts with a digit or holds "obj", and no other object, "xref" or "trailer" lies
// before the "endobj". 0 when the item is no such object.
int CPdfDocument::DamagedObjectLength(const uint8_t* data, int length, int pos) {
  if (!syntax::IsDigit(data[pos]) &&
      Text(data, pos, LineEnd(data, length, pos)).find("obj") == std::string_view::npos)
    return 0;
  bool header = false;
  const int end = CPdfLexer(data, length).FindObjectBoundary(pos + 1, length, header);
  if (end < 0 || header) return 0;
  const std::string_view body = Text(data, pos, end);
  if (body.find("trailer") != std::string_view::npos || body.find("xref") != std::string_view::npos)
    return 0;
  return end + 6 - pos;
}

}  // namespace pdf
