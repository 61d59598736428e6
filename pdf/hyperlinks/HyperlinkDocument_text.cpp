// New values written into page text: each request found on its page, all of them planned,
// then written into the page's content and the forms it draws.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/hyperlinks/HyperlinkResources.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

// A box entry of the page or the nearest page-tree node above it that has one.
std::optional<CBox> InheritedBox(const CPdfDocument& document, const CPdfDictionary* page,
                                 const char* key) {
  // The set of nodes already visited ends the climb when a /Parent chain leads back to one of
  // them; no box is found then.
  std::set<const CPdfDictionary*> seen;
  while (page != nullptr && seen.insert(page).second) {
    if (const auto* array = ResolveAs<CPdfArray>(document, page->Get(key));
        array != nullptr && array->GetCount() == 4) {
      CBox box{};
      for (int i = 0; i < 4; ++i) {
        const auto* n = ResolveAs<CPdfNumeric>(document, array->GetAt(i));
        // One entry that is not a number ends the whole lookup: the nodes above are not asked. An
        // array without exactly four entries, in contrast, is passed over and the climb goes on.
        if (n == nullptr) return std::nullopt;
        box[static_cast<std::size_t>(i)] = n->GetValue();
      }
      // The two corners may be stored in either order: {612, 792, 0, 0} comes out as {0, 0, 612,
      // 792}, so callers can rely on left, bottom, right, top.
      return CBox{std::min(box[0], box[2]), std::min(box[1], box[3]), std::max(box[0], box[2]),
                  std::max(box[1], box[3])};
    }
    page = ResolveAs<CPdfDictionary>(document, page->Get("Parent"));
  }
  return std::nullopt;
}

}  // namespace

// US Letter without either box, as readers take it.
CBox CHyperlinkDocument::VisibleBoxOf(const CPdfDictionary* page) const {
  const CPdfDocument& document = document_;
  CBox box = InheritedBox(document, page, "MediaBox").value_or(CBox{0, 0, 612, 792});
  if (const std::optional<CBox> crop = InheritedBox(document, page, "CropBox")) {
    // Only the part inside both boxes is visible: a MediaBox {0, 0, 612, 792} with a CropBox {-10,
    // 50, 500, 900} gives {0, 50, 500, 792}.
    box = {std::max(box[0], (*crop)[0]), std::max(box[1], (*crop)[1]), std::min(box[2], (*crop)[2]),
           std::min(box[3], (*crop)[3])};
  }
  return box;
}

namespace {

// Ids and value must both agree. A request that differs in either matches no typed address and
// falls to the plain-text lookup in PlanPageText.
bool SameResult(const CPdfReplacementRequest& request, const CPdfSearchResult& found) {
  return found.GetIds() == request.GetIds() && found.GetValue() == request.GetValue();
}

}  // namespace

// The resources a program draws with: a form's own if it has them, else those of the page.
// FormStream knows just the forms that were read through the resources before, so the page's
// layout must exist first. The result is null when the page has none either.
CPdfDictionary* CHyperlinkDocument::ProgramResources(CPdfDictionary* page,
                                                     const CLayoutProgram& program) {
  if (program.objectNumber != 0) {
    if (CPdfStream* stream = resources_->FormStream(program.objectNumber)) {
      if (auto* own =
              ResolveAs<CPdfDictionary>(document_, stream->GetDictionary().Get("Resources")))
        return own;
    }
  }
  return ResolveAs<CPdfDictionary>(document_, document_.GetPageResources(page));
}

// Turns the requests listed in `out` into glyph edits without changing the document; WritePageText
// applies them later. A typed address is matched against a fresh search of the page, and what
// finds no match there is looked up in the page's plain text.
void CHyperlinkDocument::PlanPageText(int32_t pageNumber,
                                      const std::vector<CPdfReplacementRequest>& requests,
                                      CPageWriting& out) {
  GetPageModel(pageNumber);
  // The model moves into `out` because the planned edits refer to its programs by index and
  // WritePageText needs the same layout. The emptied map entry is erased so that no null model
  // stays behind for this page.
  out.model = std::move(pageModels_[pageNumber]);
  pageModels_.erase(pageNumber);
  const CPageModel& model = *out.model;
  CPdfDictionary* page = document_.GetPage(pageNumber);
  const CPageText text{model.stream.get(), &model.layout,      &model.words,
                       pageNumber,         VisibleBoxOf(page), model.unreadBefore};

  // The page's typed addresses as the search finds them, for each pair of brackets asked for.
  std::map<std::pair<std::u16string, std::u16string>, CPageTextFinds> finds;
  std::u16string plain;
  std::vector<CGlyphEdit> edits;
  for (const std::size_t k : out.requests) {
    const CPdfReplacementRequest& r = requests[k];
    const std::u16string& start = r.GetStartBracket();
    const std::u16string& end = r.GetEndBracket();
    bool matched = false;
    if (r.IsPlainText()) {
      auto known = finds.find({start, end});
      if (known == finds.end()) {
        known = finds.emplace(std::make_pair(start, end), CPageTextFinds()).first;
        // With just one bracket given the search is skipped and the stored finds stay empty, so
        // such a request goes on to the plain-text lookup. The entry is kept either way, so a pair
        // of brackets is handled once a page.
        if (start.empty() == end.empty())
          FindPageTextAddresses(text, start, end, {}, GlyphWidthsOn(page), known->second);
      }
      for (const CPdfSearchResultList* list : {&known->second.classic, &known->second.earlier,
                                               &known->second.extras, &known->second.mails}) {
        for (const auto& result : *list) {
          const auto* typed = dynamic_cast<const CPlainTextHyperlink*>(result.get());
          if (typed == nullptr || !SameResult(r, *typed)) continue;
          edits.push_back({typed->GetExtent(), r.GetReplacement(), k});
          matched = true;
          break;
        }
        if (matched) break;
      }
    }
    if (matched) continue;
    // Text between brackets, or a request no search result stands for: the text found at
    // its position, as the page's plain text holds it (every place with position 0).
    if (plain.empty()) model.stream->GetPlainText(plain);
    // The brackets belong to the text looked for and so to the extent that is replaced: they go
    // together with the value.
    const std::u16string search = start + r.GetValue() + end;
    const int32_t position = r.GetIds().empty() ? 0 : r.GetIds().front();
    const int64_t length = static_cast<int64_t>(search.size());
    // The next lookup starts behind the last find, so finds never overlap: "aa" in "aaaa" is found
    // at 0 and 2. An empty search text would match everywhere and is kept out by the loop
    // condition.
    for (std::size_t at = plain.find(search); at != std::u16string::npos && !search.empty();
         at = plain.find(search, at + search.size())) {
      const int64_t j = static_cast<int64_t>(at);
      // A find counts when it lies less than its own length from the stored position: with length
      // 10 and position 100, finds at 91 to 109 pass. This allows for small shifts in the plain
      // text.
      if (position != 0 && (j - position >= length || position - j >= length)) continue;
      if (const auto extent =
              ExtentOfText(text, static_cast<int32_t>(j), static_cast<int32_t>(j + length)))
        edits.push_back({*extent, r.GetReplacement(), k});
      // A request with a position takes one place at most, and the search ends here even if that
      // place had no extent.
      if (position != 0) break;
    }
  }
  // Two requests over the same glyphs (a form's address listed on two rows): the first
  // stands.
  std::set<uint32_t> starts;
  // Edits stand in the order of out.requests, which decides which one is first. Only the first
  // glyph of each extent is compared.
  std::erase_if(
      edits, [&](const CGlyphEdit& edit) { return !starts.insert(edit.extent.firstGlyph).second; });
  // Each program gets its own name for the fallback font, as each may draw with other resources.
  // The written content uses this name and WritePageText adds the font under it, so the two must
  // stay the same.
  for (std::size_t p = 0; p < model.layout.programs.size(); ++p) {
    const CPdfDictionary* resources = ProgramResources(page, model.layout.programs[p]);
    const auto* fonts = resources != nullptr
                            ? ResolveAs<CPdfDictionary>(document_, resources->Get("Font"))
                            : nullptr;
    out.fallbackNames[static_cast<uint32_t>(p)] = FallbackFontName(fonts).GetName();
  }
  WriteGlyphEdits(model.layout, model.words, text.visibleBox, pageNumber, edits, out.fallbackNames,
                  resources_->Fallback(), out.writing);
}

// Applies the plans in the order of `pages`, which also decides whose edits a shared form
// receives. Each page listed must have been through PlanPageText, since its model is used here
// unchecked.
void CHyperlinkDocument::WritePageText(const std::vector<int32_t>& pages,
                                       std::map<int32_t, CPageWriting>& writings) {
  std::set<int32_t> writtenForms;
  for (const int32_t pageNumber : pages) {
    CPageWriting& w = writings[pageNumber];
    CPdfDictionary* page = document_.GetPage(pageNumber);
    const CPageLayout& layout = w.model->layout;
    for (const auto& [index, edits] : w.writing.edits) {
      const CLayoutProgram& program = layout.programs[index];
      const std::string bytes = edits.ApplyTo(program.program->Data());
      if (program.objectNumber == 0) {
        document_.SetPageContent(page, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<int>(bytes.size()), false);
        continue;
      }
      // A form is written once, for the first page that changed it; every page that draws
      // it shows the new value.
      if (!writtenForms.insert(program.objectNumber).second) continue;
      CPdfStream* stream = resources_->FormStream(program.objectNumber);
      if (stream == nullptr) continue;
      uint8_t* block = nullptr;
      // The bytes go into a block of their own, which is not freed here after SetData. Empty
      // content is passed as null with size 0, because malloc(0) may return null and would look
      // like a failure.
      if (!bytes.empty()) {
        block = static_cast<uint8_t*>(std::malloc(bytes.size()));
        if (block == nullptr) throw std::bad_alloc();
        std::memcpy(block, bytes.data(), bytes.size());
      }
      stream->SetData(block, static_cast<int>(bytes.size()), true);
      const std::vector<int32_t> drawing = PagesDrawingForm(program.objectNumber);
      // One note for each request that changed this form, listing the other pages affected too. A
      // later page with the same form adds none here, as it left the loop turn above.
      for (const std::size_t k : w.writing.requestsByProgram[index]) {
        CReplacementNote note;
        note.kind = CReplacementNote::Kind::kForm;
        note.request = k;
        note.page = pageNumber;
        note.pages = drawing;
        notes_.push_back(note);
      }
    }
    for (const uint32_t index : w.writing.fallbackPrograms) {
      const CLayoutProgram& program = layout.programs[index];
      CPdfDictionary* resources = ProgramResources(page, program);
      CPdfStream* form =
          program.objectNumber != 0 ? resources_->FormStream(program.objectNumber) : nullptr;
      if (form != nullptr && form->GetDictionary().Get("Resources") == nullptr) {
        // A form that draws with the resources of the page drawing it gets its own (a copy
        // of this page's), so that every page that draws it has the fallback font.
        form->GetDictionary().SetOwned("Resources", resources != nullptr
                                                        ? resources->Clone()
                                                        : std::make_unique<CPdfDictionary>());
        // Read again because `resources` still points to the page's dictionary; the font would
        // otherwise be added there and not to the form's new copy.
        resources = dynamic_cast<CPdfDictionary*>(form->GetDictionary().Get("Resources"));
      }
      // Neither the program nor its page has resources, so the page gets a dictionary of its own
      // to hold the font.
      if (resources == nullptr) {
        page->SetOwned("Resources", std::make_unique<CPdfDictionary>());
        resources = dynamic_cast<CPdfDictionary*>(page->Get("Resources"));
      }
      AddFallbackFont(*resources, CPdfName(w.fallbackNames[index]));
    }
    for (CReplacementNote& note : w.writing.notes)
      notes_.push_back(std::move(note));
    for (const std::size_t k : w.writing.fallbackRequests)
      fallbackReplacements_.push_back(k);
    // The edits of this page are written and nothing below needs its layout, so the memory is let
    // go page by page.
    w.model.reset();
  }
}

// Goes by the resources and does not read content, so a page that names the form without drawing
// it is listed too. Pages come in ascending order, each once.
std::vector<int32_t> CHyperlinkDocument::PagesDrawingForm(int32_t objectNumber) {
  std::vector<int32_t> pages;
  const auto names = [&](const CPdfDictionary* resources, int depth, const auto& self) -> bool {
    // Depth 0 is the page's own resources, so a form is found down to a form within a form within
    // a form. The bound also ends the walk when forms name each other in a circle.
    if (resources == nullptr || depth > 2) return false;
    const auto* forms = ResolveAs<CPdfDictionary>(document_, resources->Get("XObject"));
    if (forms == nullptr) return false;
    for (int i = 0; i < forms->GetCount(); ++i) {
      CPdfDictionaryEntry* entry = forms->GetEntryAt(i);
      if (entry == nullptr) continue;
      const auto* ref = dynamic_cast<const CPdfIndirectRef*>(entry->GetValue());
      // A form held directly has no object number to compare, so it is passed over.
      if (ref == nullptr) continue;
      if (ref->GetObjNum() == objectNumber) return true;
      const auto* stream = dynamic_cast<const CPdfStream*>(document_.ResolveReference(*ref));
      if (stream != nullptr &&
          self(ResolveAs<CPdfDictionary>(document_, stream->GetDictionary().Get("Resources")),
               depth + 1, self))
        return true;
    }
    return false;
  };
  const int pageCount = document_.GetPageCount();
  for (int p = 1; p <= pageCount; ++p) {
    CPdfDictionary* page = document_.GetPage(p);
    if (page == nullptr) continue;
    if (names(ResolveAs<CPdfDictionary>(document_, document_.GetPageResources(page)), 0, names))
      pages.push_back(p);
  }
  return pages;
}

}  // namespace pdf
