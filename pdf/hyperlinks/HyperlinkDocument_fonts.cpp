// What the fonts of a page can write, and the fallback font a replacement uses when the font
// in force cannot write it.
#include "pdf/hyperlinks/HyperlinkDocument.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/FontWidths.h"
#include "pdf/hyperlinks/PdfFont.h"
#include "pdf/hyperlinks/StringBytes.h"
#include "pdf/objects/PdfName.h"

namespace pdf {
namespace {

// The page's font resources, inherited or its own; null when it has none.
CPdfDictionary* FontResources(CPdfDocument& document, CPdfDictionary* page) {
  auto* resources = ResolveAs<CPdfDictionary>(document, document.GetPageResources(page));
  return resources ? ResolveAs<CPdfDictionary>(document, resources->Get("Font")) : nullptr;
}

}  // namespace

CGlyphFont CHyperlinkDocument::RepertoireOf(const CPageLayout& layout,
                                            const CPlacedGlyph& glyph) const {
  const CPdfFont* font = layout.runs[glyph.run].font;
  const auto make = [&](const std::vector<uint32_t>& shown) {
    const std::vector<CPdfFont::CWritable> writable = font->Writable(shown);
    std::u16string characters;
    for (const CPdfFont::CWritable& one : writable)
      characters += one.character;
    return CGlyphFont{CFontRepertoire::Exactly(std::move(characters)),
                      std::make_shared<const CWritableAdvances>(writable)};
  };
  if (!font->WritesOnlyShown()) {
    // The same for every page: made once.
    {
      std::lock_guard<std::mutex> lock(cacheMutex_);
      const auto known = repertoires_.find(font);
      if (known != repertoires_.end()) return known->second;
    }
    CGlyphFont made = make({});
    std::lock_guard<std::mutex> lock(cacheMutex_);
    return repertoires_.emplace(font, std::move(made)).first->second;
  }
  // A partial font holds the glyphs the document shows and maybe no others: the codes the
  // page shows in it are sure to be there.
  std::vector<uint64_t> seen;  // a bit per code
  std::vector<uint32_t> shown;
  for (const CPlacedGlyph& other : layout.glyphs) {
    if (layout.runs[other.run].font != font) continue;
    const std::size_t word = other.code >> 6;
    if (word >= seen.size()) seen.resize(word + 1);
    const uint64_t bit = uint64_t{1} << (other.code & 63);
    if ((seen[word] & bit) == 0) shown.push_back(other.code);
    seen[word] |= bit;
  }
  std::sort(shown.begin(), shown.end());
  return make(shown);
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

CPdfName CHyperlinkDocument::FallbackFontName(const CPdfDictionary* fonts) const {
  for (int i = 1;; ++i) {
    const std::string name = "OstrelFallback" + std::to_string(i);
    IPdfObject* taken = fonts ? fonts->Get(name) : nullptr;
    auto* ref = dynamic_cast<CPdfIndirectRef*>(taken);
    if (taken == nullptr ||
        (ref != nullptr && fallbackFont_ != 0 && ref->GetObjNum() == fallbackFont_))
      return CPdfName(name);
  }
}

void CHyperlinkDocument::AddFallbackFont(CPdfDictionary& resources, const CPdfName& name) {
  auto* fonts = ResolveAs<CPdfDictionary>(document_, resources.Get("Font"));
  if (fonts == nullptr) {
    resources.SetOwned("Font", std::make_unique<CPdfDictionary>());
    fonts = dynamic_cast<CPdfDictionary*>(resources.Get("Font"));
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
