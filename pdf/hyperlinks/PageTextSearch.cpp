#include "pdf/hyperlinks/PageTextSearch.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "pdf/hyperlinks/AddressRules.h"
#include "pdf/hyperlinks/ContentProgram.h"
#include "pdf/hyperlinks/HyperlinkText.h"
#include "pdf/hyperlinks/PageAddresses.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {

void CheckHyperlinkBrackets(const std::u16string& start, const std::u16string& end) {
  if (start.empty() != end.empty()) {
    throw PdfExcpt(PdfErrorCode::kInvalidRequest, "CPdfDocument::Search()",
                   "Invalid hyperlink search request - one of brackets is missing");
  }
}

namespace {

// The glyphs of the page's own content (its first drawing), in its order.
std::vector<uint32_t> PageGlyphs(const CPageLayout& layout) {
  std::vector<uint32_t> glyphs;
  for (std::size_t g = 0; g < layout.glyphs.size(); ++g) {
    const CShowRun& run = layout.runs[layout.glyphs[g].run];
    if (run.program == 0 && run.drawing == 0) glyphs.push_back(static_cast<uint32_t>(g));
  }
  return glyphs;
}

// The glyph of the page's own content (of `pageGlyphs`) whose code gives plain-text position
// `position`.
std::optional<uint32_t> GlyphAt(const CPageText& page, const std::vector<uint32_t>& pageGlyphs,
                                int32_t position) {
  const CPageLayout& layout = *page.layout;
  uint32_t offset = 0;
  const CPdfContentPiece* piece = page.model->PieceAtTextPosition(position, &offset);
  if (piece == nullptr) return std::nullopt;
  const auto it =
      std::upper_bound(pageGlyphs.begin(), pageGlyphs.end(), std::make_pair(piece->operand, offset),
                       [&](const std::pair<uint32_t, uint32_t>& key, uint32_t g) {
                         const CPlacedGlyph& glyph = layout.glyphs[g];
                         return key < std::make_pair(glyph.operand, glyph.offset);
                       });
  if (it == pageGlyphs.begin()) return std::nullopt;
  const CPlacedGlyph& glyph = layout.glyphs[*(it - 1)];
  if (glyph.operand != piece->operand || offset >= glyph.offset + glyph.length) return std::nullopt;
  return *(it - 1);
}

// Where the classic and the earlier rules found an address: the start of its word in the
// plain text, the position its result carries, and the word.
struct CAnchor {
  std::size_t begin = 0;
  int32_t position = 0;
  std::u16string_view word;
};

class CPageSearch {
 public:
  CPageSearch(const CPageText& page, const std::u16string& start, const std::u16string& end,
              const GlyphRepertoire& fonts)
      : page(page), layout(*page.layout), words(*page.words), start(start), end(end), fonts(fonts) {
    page.model->GetPlainText(text);
    addresses = FindPageAddresses(words, &mails);
    firstChar.assign(layout.glyphs.size(), UINT32_MAX);
    for (std::size_t c = words.glyphOf.size(); c > 0; --c)
      firstChar[words.glyphOf[c - 1]] = static_cast<uint32_t>(c - 1);
    // Where each value stands is told for pages of a common size; on a page of very many
    // glyphs and addresses it would take too long (each place looks at the whole page).
    constexpr std::size_t kMostPlaceWork = 50'000'000;
    tellPlaces = addresses.size() * layout.glyphs.size() <= kMostPlaceWork;
    if (tellPlaces) lines = FindPageLines(layout, words);
  }

  // The result of an anchor of the classic or the earlier rules.
  void AddAnchored(CPdfSearchResultList& to, const CAnchor& anchor) {
    const CPageAddress* address = nullptr;
    std::u16string value;
    CGlyphExtent extent;
    const std::optional<uint32_t> glyph = GlyphAtTextPosition(static_cast<int32_t>(anchor.begin));
    const uint32_t character = glyph ? firstChar[*glyph] : UINT32_MAX;
    if (character != UINT32_MAX) address = AddressStartingAt(addresses, character);
    if (address != nullptr) {
      claimed.insert(address->first);
      value = address->value;
      extent = address->glyphs;
    } else if (character != UINT32_MAX) {
      // No address starts there by a reader's rules (a "www" word without its dot, say): the
      // reader's word from there, less its trailing punctuation.
      const std::u16string_view word = WordFrom(character);
      const std::size_t end = EndWithoutTrailingPunctuation(word);
      value = std::u16string(word.substr(0, end == 0 ? word.size() : end));
      extent.firstGlyph = *glyph;
      extent.lastGlyph = words.glyphOf[character + value.size() - 1];
      extent.shown = true;
    } else {
      value = std::u16string(anchor.word);  // text the page does not draw
    }
    Add(to, value, {anchor.position}, extent, glyph);
  }

  // The addresses no anchor stands for: those a reader sees that the earlier rules did not.
  void AddTheRest(CPdfSearchResultList& to) {
    for (const CPageAddress& address : addresses) {
      if (claimed.count(address.first) == 0) AddFound(to, address);
    }
  }

  // The mail addresses typed without "mailto:" that no result listed before takes a glyph of
  // (an anchor's value may hold one where the reader's rules see no address).
  void AddMails(CPdfSearchResultList& to) {
    for (const CPageAddress& mail : mails) {
      const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& range) {
        return mail.glyphs.firstGlyph <= range.second && range.first <= mail.glyphs.lastGlyph;
      });
      if (!overlaps) AddFound(to, mail);
    }
  }

  const std::u16string& Text() const { return text; }

 private:
  // The rest of the reader's word that holds character `character`, from it on.
  std::u16string_view WordFrom(uint32_t character) const {
    auto it = std::upper_bound(words.wordStart.begin(), words.wordStart.end(), character);
    const std::size_t w = static_cast<std::size_t>(it - words.wordStart.begin()) - 1;
    return words.words[w].text.substr(character - words.wordStart[w]);
  }

  // A reader's address with the ids of where its first glyph's code stands; a form's drawn
  // more than once is listed once.
  void AddFound(CPdfSearchResultList& to, const CPageAddress& address) {
    const CPlacedGlyph& glyph = layout.glyphs[address.glyphs.firstGlyph];
    const CShowRun& run = layout.runs[glyph.run];
    const int32_t form = layout.programs[run.program].objectNumber;
    if (!listed.emplace(run.program, glyph.operand, glyph.offset).second) return;
    std::vector<int32_t> ids;
    const int32_t position =
        run.program == 0 ? page.model->TextPositionOf(glyph.operand, glyph.offset) : -1;
    if (run.program == 0 && run.drawing == 0 && position >= 0) {
      ids = {position};
    } else {
      // Text outside the plain text (a form's, or a string outside a text object): where
      // its code stands in its stream.
      ids = {static_cast<int32_t>(glyph.operand), static_cast<int32_t>(glyph.offset), form};
    }
    Add(to, address.value, ids, address.glyphs, address.glyphs.firstGlyph);
  }

  std::optional<uint32_t> GlyphAtTextPosition(int32_t position) {
    if (pageGlyphs.empty()) pageGlyphs = PageGlyphs(layout);
    return GlyphAt(page, pageGlyphs, position);
  }

  void Add(CPdfSearchResultList& to, const std::u16string& value, std::vector<int32_t> ids,
           CGlyphExtent extent, std::optional<uint32_t> glyph) {
    CheckHyperlinkBrackets(start, end);
    if (extent.shown) {
      taken.emplace_back(extent.firstGlyph, extent.lastGlyph);
      if (extent.continued)
        taken.emplace_back(extent.continuedFirstGlyph, extent.continuedLastGlyph);
    }
    const auto one = [&](std::u16string found, std::vector<int32_t> at, const CGlyphExtent& where) {
      auto result = std::make_unique<CPlainTextHyperlink>();
      result->SetValue(found);
      result->SetType(kResultHyperlink);
      result->SetPage(page.page);
      result->SetIds(at);
      CGlyphFont font;
      if (glyph && fonts) font = fonts(layout.glyphs[*glyph]);
      result->SetFontRepertoire(font.repertoire);
      result->SetExtent(where);
      if (tellPlaces && where.shown)
        result->SetPlace(PlaceOf(layout, lines, words, where, page.visibleBox), font.advances);
      result->SetStartBracket(start);
      result->SetEndBracket(end);
      to.push_back(std::move(result));
    };
    if (start.empty()) {
      one(value, ids, extent);
      return;
    }
    for (const CBracketedValue& found : FindBracketedValues(value, start, end)) {
      std::vector<int32_t> at = ids;
      if (at.size() == 1)
        at[0] += found.position;
      else
        at.push_back(found.position);
      one(found.value, at, BracketExtent(extent, found, value));
    }
  }

  // The glyphs of a bracketed value with its brackets, within the value's extent.
  CGlyphExtent BracketExtent(const CGlyphExtent& whole, const CBracketedValue& found,
                             const std::u16string& value) const {
    CGlyphExtent part = whole;
    if (!whole.shown || whole.continued) return part;
    const uint32_t first = firstChar[whole.firstGlyph];
    if (first == UINT32_MAX) return part;
    const std::size_t from = first + static_cast<std::size_t>(found.position);
    const std::size_t to =
        std::min(from + start.size() + found.value.size() + end.size(), first + value.size());
    if (to <= from || to > words.glyphOf.size()) return part;
    part.firstGlyph = words.glyphOf[from];
    part.lastGlyph = words.glyphOf[to - 1];
    return part;
  }

  const CPageText& page;
  const CPageLayout& layout;
  const CReaderText& words;
  const std::u16string& start;
  const std::u16string& end;
  const GlyphRepertoire& fonts;
  std::u16string text;
  std::vector<CPageAddress> addresses;
  std::vector<uint32_t> firstChar;   // by glyph: its first character, or UINT32_MAX
  std::vector<uint32_t> pageGlyphs;  // the glyphs of the page's own content, in its order
  std::set<uint32_t> claimed;        // the first characters of addresses an anchor took
  std::vector<CPageAddress> mails;   // typed without "mailto:", none of `addresses` holds
  // The glyphs of the results listed so far: [first, last] ranges.
  std::vector<std::pair<uint32_t, uint32_t>> taken;
  // Where each address of a form drawn more than once was listed: (program, operand, offset).
  std::set<std::tuple<uint32_t, uint32_t, uint32_t>> listed;
  bool tellPlaces = false;
  CPageLines lines;
};

}  // namespace

std::optional<CGlyphExtent> ExtentOfText(const CPageText& page, int32_t begin, int32_t end) {
  if (end <= begin) return std::nullopt;
  const std::vector<uint32_t> glyphs = PageGlyphs(*page.layout);
  const std::optional<uint32_t> first = GlyphAt(page, glyphs, begin);
  const std::optional<uint32_t> last = GlyphAt(page, glyphs, end - 1);
  if (!first || !last || *last < *first) return std::nullopt;
  CGlyphExtent extent;
  extent.firstGlyph = *first;
  extent.lastGlyph = *last;
  extent.shown = true;
  return extent;
}

void FindPageTextAddresses(const CPageText& page, const std::u16string& start,
                           const std::u16string& end, const GlyphRepertoire& fonts,
                           const CPdfContentStream::GlyphWidths& widths, CPageTextFinds& finds) {
  CPageSearch search(page, start, end, fonts);
  if (page.unreadBefore) {
    search.AddTheRest(finds.extras);
    search.AddMails(finds.mails);
    return;
  }
  const std::u16string& text = search.Text();
  const auto anchorOf = [&](const CPageWord& word) {
    return CAnchor{static_cast<std::size_t>(word.text.data() - text.data()), word.position,
                   word.text};
  };
  // The classic words, parted by spaces only, and those earlier versions listed after them.
  std::vector<std::pair<std::size_t, std::size_t>> taken;
  std::vector<CAnchor> earlier;
  const auto take = [&](const CPageWord& word) {
    const CAnchor anchor = anchorOf(word);
    taken.emplace_back(anchor.begin, anchor.begin + word.text.size());
    return anchor;
  };
  ForEachWord(text, [&](const CPageWord& word) {
    if (IsHyperlinkWord(word.text)) {
      search.AddAnchored(finds.classic, take(word));
    } else if (IsSecureHyperlinkWord(word.text)) {
      earlier.push_back(take(word));
    }
  });
  if (const std::optional<CPageWord> last = LastWord(text)) {
    if (IsHyperlinkWord(last->text) || IsSecureHyperlinkWord(last->text))
      earlier.push_back(take(*last));
  }
  // The layout breaks matter only where an address could start in a word not taken yet.
  const bool untaken = [&] {
    for (const std::u16string_view start : {u"http", u"www", u"mailto:"}) {
      for (std::size_t at = text.find(start); at != std::u16string::npos;
           at = text.find(start, at + 1)) {
        const bool inTaken = std::any_of(taken.begin(), taken.end(), [&](const auto& range) {
          return at >= range.first && at < range.second;
        });
        if (!inTaken) return true;
      }
    }
    return false;
  }();
  const std::vector<int32_t> breaks =
      untaken ? page.model->GetLayoutBreaks(widths) : std::vector<int32_t>();
  for (const CPageWord& word : SplitWordsAtBreaks(text, breaks)) {
    if (!IsLaidOutAddress(word.text)) continue;
    const std::size_t begin = static_cast<std::size_t>(word.text.data() - text.data());
    const std::size_t stop = begin + word.text.size();
    const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& range) {
      return begin < range.second && range.first < stop;
    });
    if (!overlaps) earlier.push_back(take(word));
  }
  for (const CAnchor& anchor : earlier)
    search.AddAnchored(finds.earlier, anchor);
  search.AddTheRest(finds.extras);
  search.AddMails(finds.mails);
}

}  // namespace pdf
