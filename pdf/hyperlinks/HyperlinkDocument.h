// The hyperlinks of a loaded document: the character maps of its fonts, its link targets in
// decoded form and the text model of its pages, over a CPdfDocument that knows nothing of
// them. Search finds the hyperlinks; Replace writes new values into page text and link
// targets.
//
// The document is borrowed: it must outlive this object, stay loaded, and change only
// through Replace while this object is used (text models made before another change would
// be stale). Everything runs on the document's thread and reports progress through the
// document's callback, except that MakePageModels and FindTextAddresses (and so Search) work
// on several pages at once on helper threads. Every failure is a PdfExcpt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/hyperlinks/CMap.h"
#include "pdf/hyperlinks/FontWidths.h"
#include "pdf/hyperlinks/GlyphReplacement.h"
#include "pdf/hyperlinks/PageLayout.h"
#include "pdf/hyperlinks/PageTextSearch.h"
#include "pdf/hyperlinks/PdfContentStream.h"
#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/hyperlinks/PdfSearchRequest.h"
#include "pdf/hyperlinks/PdfSearchResult.h"
#include "pdf/hyperlinks/ReaderWords.h"
#include "pdf/hyperlinks/ReplacementNote.h"
#include "pdf/hyperlinks/UrlTargets.h"

namespace pdf {

class CHyperlinkResources;
class CPdfDictionary;
class CPdfDocument;

class CHyperlinkDocument {
 public:
  // Builds the character maps and records the decoded link targets of `document`
  // (BuildCharacterMaps, DecodeUrlTargets); their errors pass through.
  explicit CHyperlinkDocument(CPdfDocument& document);
  ~CHyperlinkDocument();
  CHyperlinkDocument(const CHyperlinkDocument&) = delete;
  CHyperlinkDocument& operator=(const CHyperlinkDocument&) = delete;

  CPdfDocument& GetDocument() const { return document_; }

  // The character-map table, one CMap per page and font with a ToUnicode stream (a stream
  // shared by several fonts or pages is parsed once). A page without resources, inherited
  // or its own, has no fonts; a font entry that is no dictionary is passed over, and a
  // ToUnicode stream that is missing, cannot be decoded or is damaged leaves its font
  // without a map. Throws PdfExcpt ("CPdfDocument::Load()") for a missing page or a
  // /Parent chain that leads nowhere.
  void BuildCharacterMaps();
  const std::vector<CMap>& GetCharacterMaps() const { return charMaps_; }
  // The maps of one page in the table (those of a page are next to each other).
  std::span<const CMap> GetPageCharacterMaps(int32_t pageNumber) const;
  // Records the percent-decoded form of every link target. Search and Replace see targets
  // decoded; the annotations keep their bytes, so a target no replacement changes is saved
  // as it was loaded. Throws PdfExcpt ("CPdfDocument::DecodeUrlTargets()").
  void DecodeUrlTargets();
  CUrlTargets& GetUrlTargets() { return urlTargets_; }

  // A new, mapped text model of the page's own content (empty for a page without
  // /Contents, and for one whose content cannot be read or decoded: such a page is recorded
  // in GetUndecodablePages); the caller owns it.
  std::unique_ptr<CPdfContentStream> GetContentStream(CPdfDictionary* page, int32_t pageNumber);
  // A page's text read three ways: the text model of its content, the glyphs the interpreter
  // placed (its forms' included) and the words a reader reads in them.
  struct CPageModel {
    std::unique_ptr<CPdfContentStream> stream;
    CPageLayout layout;
    CReaderText words;
    bool unreadBefore = false;  // see CPageText
  };
  // The model of page `pageNumber`, made once and kept (borrowed; Replace takes the models of
  // the pages it rewrites).
  CPageModel& GetPageModel(int32_t pageNumber);
  CPdfContentStream& GetPageContentStream(int32_t pageNumber) {
    return *GetPageModel(pageNumber).stream;
  }
  // The pages whose content could not be read so far: they show no text to the search.
  const std::set<int32_t>& GetUndecodablePages() const { return undecodablePages_; }
  // Makes the models of those `pages` that have none yet, several at once on helper threads
  // (as many as the document's stream helpers), and keeps them as GetPageModel does. Nothing
  // else may use the document meanwhile. Exceptions other than PdfExcpt (out of memory) pass
  // through once the helpers have ended; a page whose model fails with a PdfExcpt is left
  // without one, and GetPageModel raises its error when asked.
  void MakePageModels(const std::vector<int32_t>& pages);
  bool HasPageModel(int32_t pageNumber) const { return pageModels_.count(pageNumber) != 0; }
  // Forgets the page's model (a later GetPageModel makes it again).
  void ReleasePageModel(int32_t pageNumber) { pageModels_.erase(pageNumber); }

  // The typed addresses in the text of each of `pages` (FindPageTextAddresses with the
  // brackets), several pages at once on helper threads as MakePageModels makes models. A
  // page's kept model is read; one without is made and, with `keepModels`, kept (else let
  // go once read). What a page gives goes into found[i] for pages[i]; a page whose model or
  // search fails gets its exception there instead, and nothing is recorded of it (the caller
  // raises it in page order; after an exception other than PdfExcpt the pages after it may
  // be left empty). Nothing else may use the document meanwhile.
  struct CPageAddresses {
    CPageTextFinds finds;
    std::exception_ptr error;
  };
  void FindTextAddresses(const std::vector<int32_t>& pages, const std::u16string& start,
                         const std::u16string& end, bool keepModels,
                         std::vector<CPageAddresses>& found);

  // Appends to `results` (the caller owns them) the values the requests ask for, in the
  // classic order: text between brackets in page text, link-annotation targets, typed
  // addresses; then removes text results duplicated by typed addresses and orders each
  // page's neighbouring annotation results top to bottom, left to right. After them come the
  // hyperlinks the classic order leaves out, first those earlier versions of this program
  // listed (link annotations held directly in /Annots or whose /URI is a reference, page by
  // page, top to bottom; then typed https:// addresses, an address that ends a page's text
  // and those only the layout parted), then the typed addresses a reader sees that neither
  // found, then mail addresses typed without "mailto:" (page by page) and the URI actions of
  // bookmarks, form fields, the document and its pages (FindActionTargets; each a
  // CActionHyperlink). Returns how many classic results it appended, so that a rebrand mask
  // made for those alone still fits them. Reports progress; a refused report ends the search
  // normally with the classic results found so far. An empty request list does nothing.
  // Throws PdfExcpt ("CPdfDocument::Search()", code kInvalidRequest) for an invalid request;
  // errors of the parts it calls pass through.
  size_t Search(CPdfSearchResultList& results, const std::vector<CPdfSearchRequest>& requests);
  // How many results the last Search appended before each group earlier versions of this
  // program did not list, in ascending order: the classic ones, those before the typed
  // addresses only the reader's rules find, those before the mail addresses and actions. A
  // rebrand mask made by an earlier version counts one of these.
  const std::vector<size_t>& GetEarlierResultCounts() const { return earlierResults_; }
  // Writes the requests' replacements into page text (through the character maps) and link
  // targets. Invalid requests throw PdfExcpt ("CPdfDocument::Replace()", code
  // kInvalidRequest) before anything changes. A refused progress report ends it normally:
  // page text is then left unchanged, link targets rewritten so far stay rewritten.
  void Replace(const std::vector<CPdfReplacementRequest>& requests);
  // The requests (indices into the list the last Replace was given) whose new value went
  // into the fallback font because the page's font lacks some of its characters.
  const std::vector<std::size_t>& GetFallbackReplacements() const { return fallbackReplacements_; }
  // What the last Replace did to the layout around the values it wrote: condensed, the rest
  // of a line moved, a glyph past the page's edge, a form drawn on several pages.
  const std::vector<CReplacementNote>& GetReplacementNotes() const { return notes_; }

  // The glyph widths of the page's fonts as their dictionaries declare them, for the layout
  // breaks earlier versions found (CPdfContentStream::GetLayoutBreaks). The function borrows
  // this object and reads each font once.
  CPdfContentStream::GlyphWidths GetGlyphWidths(int32_t pageNumber);

 private:
  bool ReportProgress(std::string_view stage, int64_t percent);
  // The first map of the page and font, or null.
  const CMap* FindCharacterMap(int32_t pageNumber, const CPdfName& font) const;
  // GetGlyphWidths on a page found before: safe on helper threads.
  CPdfContentStream::GlyphWidths GlyphWidthsOn(CPdfDictionary* page) const;
  // A page's model without recording anything: `undecodable` tells a page whose content
  // could not be read. Only reads the document, the character maps and the shared caches, so
  // helper threads may call it at once.
  std::unique_ptr<CPageModel> MakePageModel(const CPdfDictionary* page, int32_t pageNumber,
                                            bool& undecodable) const;
  // What a reader shows of the page: its crop box within its media box.
  CBox VisibleBoxOf(const CPdfDictionary* page) const;
  // What the font of `glyph` can write (a partial font: the codes the page shows in it).
  CGlyphFont RepertoireOf(const CPageLayout& layout, const CPlacedGlyph& glyph) const;
  // The text replacements of one page: which requests it has, its model, and what is to be
  // written (planned for every page before anything changes).
  struct CPageWriting {
    std::vector<std::size_t> requests;  // indices into the requests
    std::unique_ptr<CPageModel> model;
    CGlyphWriting writing;
    std::map<uint32_t, std::string> fallbackNames;  // by program of the layout
  };
  void PlanPageText(int32_t pageNumber, const std::vector<CPdfReplacementRequest>& requests,
                    CPageWriting& page);
  void WritePageText(const std::vector<int32_t>& pages, std::map<int32_t, CPageWriting>& writings);
  // The resource dictionary a program of the page's layout draws with (a form's own, else the
  // page's); null when there is none.
  CPdfDictionary* ProgramResources(CPdfDictionary* page, const CLayoutProgram& program);
  // The pages whose resources (or those of a form they draw) name form `objectNumber`.
  std::vector<int32_t> PagesDrawingForm(int32_t objectNumber);
  // The name the fallback font has, or will get, in `fonts` (a font resource dictionary, or
  // null): one no other font there has.
  CPdfName FallbackFontName(const CPdfDictionary* fonts) const;
  // Puts the fallback font (Helvetica, WinAnsiEncoding, one object for the document) into
  // `resources` under `name`, creating its /Font when it has none.
  void AddFallbackFont(CPdfDictionary& resources, const CPdfName& name);

  CPdfDocument& document_;
  std::vector<CMap> charMaps_;
  std::vector<std::pair<std::size_t, std::size_t>> pageMaps_;  // by page: [first, end) in charMaps_
  CUrlTargets urlTargets_;
  // The fonts and forms the pages' content uses, each read once (helpers share them).
  std::unique_ptr<CHyperlinkResources> resources_;
  std::map<int32_t, std::unique_ptr<CPageModel>> pageModels_;
  std::vector<std::size_t> fallbackReplacements_;
  std::vector<CReplacementNote> notes_;
  int32_t fallbackFont_ = 0;  // object number of the fallback font, once added
  std::vector<size_t> earlierResults_;
  // The caches the helper threads of FindTextAddresses fill, under cacheMutex_.
  mutable std::mutex cacheMutex_;
  mutable std::map<const CPdfDictionary*, std::optional<CFontWidths>> fontWidths_;  // by font
  mutable std::map<const CPdfFont*, CGlyphFont> repertoires_;  // of fonts shown codes do not limit
  std::set<int32_t> undecodablePages_;
};

}  // namespace pdf
