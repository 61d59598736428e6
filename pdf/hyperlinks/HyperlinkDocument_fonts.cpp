// What the fonts of a page can write, and the fallback font a replacement uses when the font
// in force cannot write it.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfName.h"

namespace pdf {
namespace {

// The page's font resources, inherited or its own; null when it has none.
CPdfDictionary* FontResources(CPdfDocument& document, CPdfDictionary* page) {
  auto* resources = ResolveAs<CPdfDictionary>(document, document.GetPageResources(page));
  return resources ? ResolveAs<CPdfDictionary>(document, resources->Get("Font")) : nullptr;
}

bool IsSubsetName(const std::string& name) {
  // Six capital letters and "+": the tag a subset font's name carries.
  if (name.size() < 7 || name[6] != '+') return false;
  for (int i = 0; i < 6; ++i)
    if (name[i] < 'A' || name[i] > 'Z') return false;
  return true;
}

}  // namespace

CFontRepertoire CHyperlinkDocument::GetFontRepertoire(int32_t pageNumber, const CPdfName& font,
                                                      bool mapped,
                                                      const CPdfContentStream& stream) {
  if (mapped) {
    for (const CMap& map : charMaps_)
      if (map.GetPage() == pageNumber && map.GetFontName().Equals(font))
        return CFontRepertoire::OfMap(map);
  }
  CPdfDictionary* page = document_.GetPage(pageNumber);
  CPdfDictionary* fonts = page ? FontResources(document_, page) : nullptr;
  auto* dictionary =
      fonts ? ResolveAs<CPdfDictionary>(document_, fonts->Get(font.GetName())) : nullptr;
  // A font the page does not have is one the reader supplies.
  if (dictionary == nullptr) return CFontRepertoire::CodePage1252();
  auto* subtype = dynamic_cast<CPdfName*>(dictionary->Get("Subtype"));
  // Two-byte codes without a map: nothing can be written that would read right.
  if (subtype != nullptr && subtype->GetName() == "Type0")
    return CFontRepertoire::Exactly(std::u16string());
  auto* descriptor = ResolveAs<CPdfDictionary>(document_, dictionary->Get("FontDescriptor"));
  const bool embedded = descriptor != nullptr && (descriptor->Get("FontFile") != nullptr ||
                                                  descriptor->Get("FontFile2") != nullptr ||
                                                  descriptor->Get("FontFile3") != nullptr);
  auto* baseFont = dynamic_cast<CPdfName*>(dictionary->Get("BaseFont"));
  const bool subset = baseFont != nullptr && IsSubsetName(baseFont->GetName());
  const bool type3 = subtype != nullptr && subtype->GetName() == "Type3";
  // A subset holds the glyphs the document shows and maybe no others: only the characters
  // the page shows in it are sure to be there.
  if ((embedded && subset) || type3)
    return CFontRepertoire::Exactly(stream.UnmappedCharacters(font));
  return CFontRepertoire::CodePage1252();
}

CPdfName CHyperlinkDocument::FallbackFontName(int32_t pageNumber) {
  CPdfDictionary* fonts = FontResources(document_, document_.GetPage(pageNumber));
  for (int i = 1;; ++i) {
    const std::string name = "OstrelFallback" + std::to_string(i);
    IPdfObject* taken = fonts ? fonts->Get(name) : nullptr;
    auto* ref = dynamic_cast<CPdfIndirectRef*>(taken);
    if (taken == nullptr ||
        (ref != nullptr && fallbackFont_ != 0 && ref->GetObjNum() == fallbackFont_))
      return CPdfName(name);
  }
}

void CHyperlinkDocument::AddFallbackFont(int32_t pageNumber, const CPdfName& name) {
  CPdfDictionary* page = document_.GetPage(pageNumber);
  auto* resources = ResolveAs<CPdfDictionary>(document_, document_.GetPageResources(page));
  if (resources == nullptr) {
    page->SetOwned("Resources", std::make_unique<CPdfDictionary>());
    resources = dynamic_cast<CPdfDictionary*>(page->Get("Resources"));
  }
  auto* fonts = ResolveAs<CPdfDictionary>(document_, resources->Get("Font"));
  if (fonts == nullptr) {
    resources->SetOwned("Font", std::make_unique<CPdfDictionary>());
    fonts = dynamic_cast<CPdfDictionary*>(resources->Get("Font"));
  }
  if (fallbackFont_ == 0) {
    auto font = std::make_unique<CPdfDictionary>();
    font->SetOwned("Type", std::make_unique<CPdfName>("Font"));
    font->SetOwned("Subtype", std::make_unique<CPdfName>("Type1"));
    font->SetOwned("BaseFont", std::make_unique<CPdfName>("Helvetica"));
    font->SetOwned("Encoding", std::make_unique<CPdfName>("WinAnsiEncoding"));
    fallbackFont_ = document_.GetMaxObjectNumber() + 1;
    document_.AddObject(std::make_unique<CPdfIndirect>(fallbackFont_, 0, std::move(font)));
  }
  fonts->SetOwned(name, std::make_unique<CPdfIndirectRef>(fallbackFont_, 0));
}

}  // namespace pdf
