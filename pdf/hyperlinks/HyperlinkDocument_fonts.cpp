// What the fonts of a page can write, and the fallback font a replacement uses when the font
// in force cannot write it.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/EncodingRepertoire.h"
#include "pdf/hyperlinks/FontWidths.h"
#include "pdf/hyperlinks/StringBytes.h"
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
  return FontRepertoireOn(document_.GetPage(pageNumber), pageNumber, font, mapped, stream);
}

CFontRepertoire CHyperlinkDocument::FontRepertoireOn(CPdfDictionary* page, int32_t pageNumber,
                                                     const CPdfName& font, bool mapped,
                                                     const CPdfContentStream& stream) const {
  CPdfDictionary* fonts = page ? FontResources(document_, page) : nullptr;
  auto* dictionary =
      fonts ? ResolveAs<CPdfDictionary>(document_, fonts->Get(font.GetName())) : nullptr;
  auto* subtype = dictionary ? dynamic_cast<CPdfName*>(dictionary->Get("Subtype")) : nullptr;
  auto* baseFont = dictionary ? dynamic_cast<CPdfName*>(dictionary->Get("BaseFont")) : nullptr;
  // A subset holds the glyphs the document shows and maybe no others, whatever its map
  // names: only the characters the page shows in it are sure to be there. A Type3 font
  // draws only what its procedures draw.
  const bool partial = (baseFont != nullptr && IsSubsetName(baseFont->GetName())) ||
                       (subtype != nullptr && subtype->GetName() == "Type3");
  if (mapped) {
    if (const CMap* map = FindCharacterMap(pageNumber, font)) {
      return partial ? CFontRepertoire::OfMap(*map, ShownCharacters(pageNumber, font, stream))
                     : CFontRepertoire::OfMap(*map);
    }
  }
  // A font the page does not have is one the reader supplies.
  if (dictionary == nullptr) return CFontRepertoire::CodePage1252();
  // Two-byte codes without a map: nothing can be written that would read right.
  if (subtype != nullptr && subtype->GetName() == "Type0")
    return CFontRepertoire::Exactly(std::u16string());
  if (!partial) {
    if (std::optional<CFontRepertoire> encoded = EncodingRepertoire(document_, *dictionary))
      return *std::move(encoded);
  }
  return CFontRepertoire::Exactly(ShownCharacters(pageNumber, font, stream));
}

std::u16string CHyperlinkDocument::ShownCharacters(int32_t pageNumber, const CPdfName& font,
                                                   const CPdfContentStream& stream) const {
  auto key = std::make_pair(pageNumber, font.GetName());
  {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto found = shownCharacters_.find(key);
    if (found != shownCharacters_.end()) return found->second;
  }
  // One thread at a time works on a page, so no other can be adding the same key now.
  std::u16string shown = stream.ShownCharacters(font);
  std::lock_guard<std::mutex> lock(cacheMutex_);
  return shownCharacters_.emplace(std::move(key), std::move(shown)).first->second;
}

CPdfContentStream::GlyphWidths CHyperlinkDocument::GetGlyphWidths(int32_t pageNumber) {
  return GlyphWidthsOn(document_.GetPage(pageNumber));
}

CPdfContentStream::GlyphWidths CHyperlinkDocument::GlyphWidthsOn(CPdfDictionary* page) const {
  CPdfDictionary* fonts = page ? FontResources(document_, page) : nullptr;
  // The page's names for fonts, each looked up once; the widths of a font object are read
  // once for the whole document.
  auto byName = std::make_shared<std::map<std::string, const CFontWidths*>>();
  // The strings of one font mostly follow each other: the last name's answer is kept.
  auto last = std::make_shared<std::map<std::string, const CFontWidths*>::iterator>(byName->end());
  return [this, fonts, byName, last](
             const CPdfName& font,
             std::string_view codes) -> std::optional<CPdfContentStream::CGlyphRun> {
    if (*last != byName->end() && (*last)->first == font.GetName()) {
      if ((*last)->second == nullptr) return std::nullopt;
      return (*last)->second->Run(codes);
    }
    auto named = byName->find(font.GetName());
    if (named == byName->end()) {
      auto* dictionary =
          fonts ? ResolveAs<CPdfDictionary>(document_, fonts->Get(font.GetName())) : nullptr;
      const CFontWidths* widths = nullptr;
      if (dictionary != nullptr) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        auto known = fontWidths_.find(dictionary);
        if (known == fontWidths_.end())
          known = fontWidths_.emplace(dictionary, CFontWidths::Of(document_, *dictionary)).first;
        if (known->second) widths = &*known->second;
      }
      named = byName->emplace(font.GetName(), widths).first;
    }
    *last = named;
    if (named->second == nullptr) return std::nullopt;
    return named->second->Run(codes);
  };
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
    fallbackFont_ = document_.NewObjectNumber("CPdfDocument::Replace()");
    document_.AddObject(std::make_unique<CPdfIndirect>(fallbackFont_, 0, std::move(font)));
  }
  fonts->SetOwned(name, std::make_unique<CPdfIndirectRef>(fallbackFont_, 0));
}

}  // namespace pdf
