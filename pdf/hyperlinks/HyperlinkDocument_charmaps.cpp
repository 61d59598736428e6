// The document's character-map table.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

constexpr const char* kWhere = "CPdfDocument::Load()";

// A reference as a key with the equality of CPdfIndirectRef::Equals (same kind and value of
// both numbers).
using RefKey = std::tuple<bool, double, bool, double>;
RefKey KeyOf(const CPdfIndirectRef& ref) {
  return {ref.GetObjNumber().IsInteger(), ref.GetObjNumber().GetValue(),
          ref.GetGenNumber().IsInteger(), ref.GetGenNumber().GetValue()};
}

// Whether the chain of /Parent entries from `page` up to where it ends holds an entry that is
// not a reference to a dictionary.
bool HasBrokenParent(const CPdfDocument& document, const CPdfDictionary* page) {
  std::set<const CPdfDictionary*> seen;
  while (page != nullptr && seen.insert(page).second) {
    IPdfObject* parent = page->Get("Parent");
    if (parent == nullptr) return false;
    auto* reference = dynamic_cast<CPdfIndirectRef*>(parent);
    if (reference == nullptr) return true;
    page = dynamic_cast<const CPdfDictionary*>(document.ResolveReference(*reference));
    if (page == nullptr) return true;
  }
  return false;
}

}  // namespace

void CHyperlinkDocument::BuildCharacterMaps() {
  charMaps_.clear();
  pageMaps_.clear();
  // Position in the table of the first map read from each ToUnicode stream.
  std::map<RefKey, std::size_t> parsed;
  const int pageCount = document_.GetPageCount();
  for (int p = 1; p <= pageCount; ++p) {
    CPdfDictionary* page = document_.GetPage(p);
    if (page == nullptr) throw PdfExcpt(kWhere, "One of page objects is missing");
    IPdfObject* resourcesValue = document_.GetPageResources(page);
    if (resourcesValue == nullptr) {
      // A page without resources of its own or inherited uses no fonts, and readers show
      // it so. Only a /Parent that leads nowhere leaves unknown what it inherits.
      if (HasBrokenParent(document_, page))
        throw PdfExcpt(kWhere, "Resources entry for a page object is missing");
      continue;
    }
    auto* resources = ResolveAs<CPdfDictionary>(document_, resourcesValue);
    if (resources == nullptr) {
      throw PdfExcpt(kWhere, "Resources object for a page object are missing");
    }
    auto* fonts = ResolveAs<CPdfDictionary>(document_, resources->Get("Font"));
    if (fonts == nullptr) continue;
    for (int f = 0; f < fonts->GetCount(); ++f) {
      CPdfDictionaryEntry* entry = fonts->GetEntryAt(f);
      if (entry == nullptr || entry->GetKey() == nullptr) continue;
      // A font entry that leads to no dictionary names no font the page can show.
      auto* font = ResolveAs<CPdfDictionary>(document_, entry->GetValue());
      if (font == nullptr) continue;
      auto* toUnicode = dynamic_cast<CPdfIndirectRef*>(font->Get("ToUnicode"));
      if (toUnicode == nullptr) continue;
      auto known = parsed.find(KeyOf(*toUnicode));
      if (known != parsed.end()) {
        CMap copy = charMaps_[known->second];
        copy.SetPage(p);
        copy.SetFontName(*entry->GetKey());
        charMaps_.push_back(std::move(copy));
        continue;
      }
      // A map that is missing, cannot be decoded or is damaged leaves the font as one
      // without a map: the rest of the document is still read, and the stream is saved as
      // it was loaded.
      auto* stream = dynamic_cast<CPdfStream*>(document_.ResolveReference(*toUnicode));
      if (stream == nullptr) continue;
      CMap map;
      try {
        std::vector<uint8_t> text;
        stream->AppendPlainData(text);
        map.LoadFromStream(text.data(), static_cast<int>(text.size()));
      } catch (const PdfExcpt&) {
        continue;
      }
      map.SetPage(p);
      map.SetFontName(*entry->GetKey());
      map.SetStreamRef(*toUnicode);
      parsed.emplace(KeyOf(*toUnicode), charMaps_.size());
      charMaps_.push_back(std::move(map));
    }
  }
  // The table is made page by page, so the maps of a page stand together.
  pageMaps_.assign(static_cast<std::size_t>(pageCount) + 1, {0, 0});
  for (std::size_t i = 0; i < charMaps_.size(); ++i) {
    auto& range = pageMaps_[static_cast<std::size_t>(charMaps_[i].GetPage())];
    if (range.first == range.second) range.first = i;
    range.second = i + 1;
  }
}

std::span<const CMap> CHyperlinkDocument::GetPageCharacterMaps(int32_t pageNumber) const {
  if (pageNumber < 0 || static_cast<std::size_t>(pageNumber) >= pageMaps_.size()) return {};
  const auto [first, end] = pageMaps_[static_cast<std::size_t>(pageNumber)];
  return std::span<const CMap>(charMaps_).subspan(first, end - first);
}

const CMap* CHyperlinkDocument::FindCharacterMap(int32_t pageNumber, const CPdfName& font) const {
  for (const CMap& map : GetPageCharacterMaps(pageNumber))
    if (map.GetFontName().Equals(font)) return &map;
  return nullptr;
}

}  // namespace pdf
