// The document's character-map table, built while it loads.
#include "pdf/document/PdfDocument.h"

#include <map>
#include <tuple>

#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

constexpr const char* kWhere = "CPdfDocument::Load()";

// A reference as a key with the equality of CPdfIndirectRef::Equals (same kind and value of
// both numbers).
using RefKey = std::tuple<bool, double, bool, double>;
// The kind is part of the key, so an integer 5 and a real 5.0 give different keys although their
// values are equal.
RefKey KeyOf(const CPdfIndirectRef& ref) {
  return {ref.GetObjNumber().IsInteger(), ref.GetObjNumber().GetValue(),
          ref.GetGenNumber().IsInteger(), ref.GetGenNumber().GetValue()};
}

}  // namespace

// Adds one map for each font entry of each page whose ToUnicode is a reference, in page order and
// then in entry order. A font listed on three pages gets three entries, which differ in page and
// perhaps in font name, but its stream is parsed only the first time.
void CPdfDocument::BuildCharacterMaps() {
  charMaps.clear();
  // Position in the table of the first map read from each ToUnicode stream.
  std::map<RefKey, std::size_t> parsed;
  const int pageCount = GetPageCount();
  for (int p = 1; p <= pageCount; ++p) {
    CPdfDictionary* page = GetPage(p);
    if (page == nullptr) throw PdfExcpt(kWhere, "One of page objects is missing");
    IPdfObject* resourcesValue = GetPageResources(page);
    if (resourcesValue == nullptr) {
      throw PdfExcpt(kWhere, "Resources entry for a page object is missing");
    }
    auto* resources = ResolveAs<CPdfDictionary>(*this, resourcesValue);
    if (resources == nullptr) {
      throw PdfExcpt(kWhere, "Resources object for a page object are missing");
    }
    auto* fonts = ResolveAs<CPdfDictionary>(*this, resources->Get("Font"));
    // A page without fonts is passed over, while one without resources stops the build with an
    // exception.
    if (fonts == nullptr) continue;
    for (int f = 0; f < fonts->GetCount(); ++f) {
      CPdfDictionaryEntry* entry = fonts->GetEntryAt(f);
      if (entry == nullptr || entry->GetKey() == nullptr) continue;
      auto* font = ResolveAs<CPdfDictionary>(*this, entry->GetValue());
      if (font == nullptr) throw PdfExcpt("Font dictionary is missing");
      auto* toUnicode = dynamic_cast<CPdfIndirectRef*>(font->Get("ToUnicode"));
      // Skips a font whose ToUnicode is absent or is held directly, since only a reference can
      // serve as key.
      if (toUnicode == nullptr) continue;
      auto known = parsed.find(KeyOf(*toUnicode));
      if (known != parsed.end()) {
        // Works on a copy because the earlier entry must keep its own page and font name. `parsed`
        // holds positions, which stay valid while the table grows.
        CMap copy = charMaps[known->second];
        copy.SetPage(p);
        copy.SetFontName(*entry->GetKey());
        charMaps.push_back(std::move(copy));
        continue;
      }
      auto* stream = dynamic_cast<CPdfStream*>(ResolveReference(*toUnicode));
      if (stream == nullptr) throw PdfExcpt(kWhere, "Unicode character map is missing");
      // Must come before the data and length are read, so that the map is parsed from the inflated
      // bytes.
      if (stream->IsCompressed()) stream->Inflate();
      CMap map;
      map.LoadFromStream(stream->GetData(), stream->GetLength());
      map.SetPage(p);
      map.SetFontName(*entry->GetKey());
      map.SetStreamRef(*toUnicode);
      // Taken before the push, the size is the position the map is about to get: with 4 maps in
      // the table, 4 is recorded.
      parsed.emplace(KeyOf(*toUnicode), charMaps.size());
      charMaps.push_back(std::move(map));
    }
  }
}

}  // namespace pdf
