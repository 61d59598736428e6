// Type0 fonts: codes split by the encoding CMap's code space, text only from ToUnicode,
// widths of CIDs from the descendant's /W and /DW (/W2 and /DW2 when writing vertically).
#include <algorithm>
#include <numeric>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/PdfFontData.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

constexpr uint32_t kHighestCid = 0xFFFF;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool IsIdentity(std::string_view cmapName) {
  return cmapName == "Identity-H" || cmapName == "Identity-V";
}

// One /W (or /W2) entry: the CIDs from `first` to `last` advance by `advance`.
struct CWidthEntry {
  uint32_t first = 0;
  uint32_t last = 0;
  double advance = 0;
};

// The entries of a /W array, [c [w ...]] (a width each from c on) and [c1 c2 w] (one width for
// all); a /W2 array has three numbers per CID, of which the first is the vertical advance
// (negative: downward). Reading stops at the first entry that is neither.
std::vector<CWidthEntry> ReadWidthEntries(const CPdfDocument& document, const CPdfArray& widths,
                                          bool vertical) {
  const int perCid = vertical ? 3 : 1;
  const double sign = vertical ? -0.001 : 0.001;
  std::vector<CWidthEntry> entries;
  for (int i = 0; i < widths.GetCount();) {
    const std::optional<int64_t> first = FontInteger(document, widths.GetAt(i));
    if (!first) break;
    if (const auto* each = ResolveAs<CPdfArray>(document, widths.GetAt(i + 1))) {
      for (int k = 0; k + perCid <= each->GetCount(); k += perCid) {
        const std::optional<double> width = FontNumber(document, each->GetAt(k));
        if (!width) break;
        const int64_t cid = *first + k / perCid;
        if (cid >= 0 && cid <= kHighestCid)
          entries.push_back(
              {static_cast<uint32_t>(cid), static_cast<uint32_t>(cid), *width * sign});
      }
      i += 2;
      continue;
    }
    const std::optional<int64_t> last = FontInteger(document, widths.GetAt(i + 1));
    const std::optional<double> width = FontNumber(document, widths.GetAt(i + 2));
    if (!last || !width) break;
    const int64_t low = std::max<int64_t>(*first, 0);
    const int64_t high = std::min<int64_t>(*last, kHighestCid);
    if (low <= high)
      entries.push_back({static_cast<uint32_t>(low), static_cast<uint32_t>(high), *width * sign});
    i += 2 + perCid;
  }
  return entries;
}

// The entries as runs of CIDs with one advance, ascending and apart. A CID several entries
// give takes the last one's advance; each CID is given once, however the entries overlap,
// so a hostile array costs no more than one pass over the CIDs.
std::vector<CPdfFontWidthRun> WidthRuns(const std::vector<CWidthEntry>& entries) {
  std::vector<CPdfFontWidthRun> runs;
  if (entries.empty()) return runs;
  uint32_t highest = 0;
  for (const CWidthEntry& entry : entries)
    highest = std::max(highest, entry.last);
  // nextFree[c]: the lowest CID from c on that no later entry has given yet.
  std::vector<uint32_t> nextFree(static_cast<std::size_t>(highest) + 2);
  std::iota(nextFree.begin(), nextFree.end(), 0u);
  const auto find = [&nextFree](uint32_t cid) {
    while (nextFree[cid] != cid) {
      nextFree[cid] = nextFree[nextFree[cid]];
      cid = nextFree[cid];
    }
    return cid;
  };
  std::vector<double> advance(static_cast<std::size_t>(highest) + 1);
  std::vector<bool> given(static_cast<std::size_t>(highest) + 1);
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    for (uint32_t cid = find(entry->first); cid <= entry->last; cid = find(cid + 1)) {
      advance[cid] = entry->advance;
      given[cid] = true;
      nextFree[cid] = cid + 1;
    }
  }
  for (uint32_t cid = 0; cid <= highest; ++cid) {
    if (!given[cid]) continue;
    if (!runs.empty() && runs.back().last + 1 == cid && runs.back().advance == advance[cid]) {
      runs.back().last = cid;
    } else {
      runs.push_back({cid, cid, advance[cid]});
    }
  }
  return runs;
}

}  // namespace

void CPdfFont::CData::LoadComposite(const CPdfDocument& document, const CPdfDictionary& font) {
  kind = CKind::kComposite;
  const CPdfDictionary* descendant = nullptr;
  if (const auto* descendants = ResolveAs<CPdfArray>(document, font.Get("DescendantFonts"))) {
    if (descendants->GetCount() > 0)
      descendant = ResolveAs<CPdfDictionary>(document, descendants->GetAt(0));
  } else {
    descendant = ResolveAs<CPdfDictionary>(document, font.Get("DescendantFonts"));
  }
  partial = IsSubsetFontName(FontNameOf(document, font.Get("BaseFont"))) ||
            (descendant && IsSubsetFontName(FontNameOf(document, descendant->Get("BaseFont"))));
  toUnicode = LoadFontCMap(document, font.Get("ToUnicode"));

  // The encoding: a predefined CMap by name, or an embedded one (which may build on a
  // predefined one through usecmap or /UseCMap).
  IPdfObject* encoding = font.Get("Encoding");
  std::string predefined = FontNameOf(document, encoding);
  if (const auto* stream = ResolveAs<CPdfStream>(document, encoding)) {
    std::optional<CMap> embedded = LoadFontCMap(document, encoding);
    const CPdfDictionary& entries = stream->GetDictionary();
    predefined = FontNameOf(document, entries.Get("UseCMap"));
    if (embedded) {
      if (predefined.empty()) predefined = embedded->GetUsedCMap();
      codeSpace = embedded->GetCodeSpace();
      ranges = embedded->GetCidRanges();
      std::stable_sort(
          ranges.begin(), ranges.end(),
          [](const CMap::CCidRange& a, const CMap::CCidRange& b) { return a.low < b.low; });
      vertical = embedded->GetWMode() == 1;
      cids = CCids::kRanges;
    }
    vertical = vertical || FontInteger(document, entries.Get("WMode")).value_or(0) == 1;
    identityBeyondRanges = IsIdentity(predefined);
    // A map that cannot be read leaves its CIDs unknown, unless it only builds on Identity.
    if (!embedded && identityBeyondRanges) cids = CCids::kIdentity;
  } else if (IsIdentity(predefined)) {
    cids = CCids::kIdentity;
  }
  vertical = vertical || EndsWith(predefined, "-V");
  if (codeSpace.IsEmpty()) {
    // A predefined CMap other than Identity: its name tells the two-byte Unicode ones, the
    // ToUnicode map's code space stands in for the others.
    const bool unicode = predefined.find("UCS2") != std::string::npos ||
                         predefined.find("UTF16") != std::string::npos;
    if (!IsIdentity(predefined) && !unicode && toUnicode) codeSpace = toUnicode->GetCodeSpace();
    if (codeSpace.IsEmpty()) codeSpace = CPdfFontCodeSpace::TwoBytes();
  }

  if (descendant == nullptr) return;
  IPdfObject* widths = descendant->Get(vertical ? "W2" : "W");
  IPdfObject* defaultWidth = descendant->Get(vertical ? "DW2" : "DW");
  if (vertical) {
    // [vy w1y]: the default vertical advance is the second number, 1000 down by default.
    const auto* pair = ResolveAs<CPdfArray>(document, defaultWidth);
    const std::optional<double> w1y =
        pair && pair->GetCount() == 2 ? FontNumber(document, pair->GetAt(1)) : std::nullopt;
    defaultAdvance = -w1y.value_or(-1000) / 1000;
  } else {
    defaultAdvance = FontNumber(document, defaultWidth).value_or(1000) / 1000;
  }
  if (const auto* array = ResolveAs<CPdfArray>(document, widths))
    widthRuns = WidthRuns(ReadWidthEntries(document, *array, vertical));
  hasWidths = cids != CCids::kUnknown;
}

std::optional<uint32_t> CPdfFont::CData::Cid(uint32_t code) const {
  switch (cids) {
    case CCids::kIdentity:
      return code;
    case CCids::kRanges: {
      // The last range that starts at or before the code.
      auto after =
          std::upper_bound(ranges.begin(), ranges.end(), code,
                           [](uint32_t c, const CMap::CCidRange& range) { return c < range.low; });
      if (after != ranges.begin() && code <= (after - 1)->high)
        return (after - 1)->cid + (code - (after - 1)->low);
      // A code the map lacks shows the undefined glyph, CID 0.
      return identityBeyondRanges ? code : 0;
    }
    case CCids::kUnknown:
      break;
  }
  return std::nullopt;
}

std::optional<double> CPdfFont::CData::CompositeAdvance(uint32_t code) const {
  const std::optional<uint32_t> cid = Cid(code);
  if (!cid) return std::nullopt;
  auto after =
      std::upper_bound(widthRuns.begin(), widthRuns.end(), *cid,
                       [](uint32_t c, const CPdfFontWidthRun& run) { return c < run.first; });
  if (after != widthRuns.begin() && *cid <= (after - 1)->last) return (after - 1)->advance;
  return defaultAdvance;
}

}  // namespace pdf
