#include "pdf/hyperlinks/PageTextSearch.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "pdf/hyperlinks/HyperlinkText.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {

void CheckHyperlinkBrackets(const std::u16string& start, const std::u16string& end) {
  if (start.empty() != end.empty()) {
    throw PdfExcpt(PdfErrorCode::kInvalidRequest, "CPdfDocument::Search()",
                   "Invalid hyperlink search request - one of brackets is missing");
  }
}

void FindPageTextAddresses(const CPdfContentStream& stream, int32_t pageNumber,
                           const std::u16string& start, const std::u16string& end,
                           const CPdfContentStream::FontLookup& fonts,
                           const CPdfContentStream::GlyphWidths& widths, CPageTextFinds& finds) {
  std::u16string text;
  stream.GetPlainText(text);
  // Where each string piece ends in the text, made for the first address found: the piece
  // of a position is the first that ends after it (as PieceAtTextPosition finds it).
  std::vector<std::pair<int64_t, const CPdfContentPiece*>> pieceEnds;
  const auto pieceAt = [&](int32_t position) -> const CPdfContentPiece* {
    if (pieceEnds.empty()) {
      int64_t at = 0;
      for (const CPdfContentPiece& piece : stream.GetPieces()) {
        if (!piece.IsString()) continue;
        at += static_cast<int64_t>(piece.GetPlainLength());
        pieceEnds.emplace_back(at, &piece);
      }
    }
    const auto after =
        std::upper_bound(pieceEnds.begin(), pieceEnds.end(), position,
                         [](int64_t p, const std::pair<int64_t, const CPdfContentPiece*>& e) {
                           return p < e.first;
                         });
    return after == pieceEnds.end() ? nullptr : after->second;
  };
  const auto add = [&](CPdfSearchResultList& to, std::u16string_view word, int32_t position) {
    CheckHyperlinkBrackets(start, end);
    auto one = [&](std::u16string found, int32_t at) {
      auto result = std::make_unique<CPlainTextHyperlink>();
      result->SetValue(found);
      result->SetType(kResultHyperlink);
      result->SetPage(pageNumber);
      result->SetIds({at});
      if (const CPdfContentPiece* piece = pieceAt(at))
        result->SetFontRepertoire(fonts(piece->Font(), piece->mapped));
      result->SetStartBracket(start);
      result->SetEndBracket(end);
      to.push_back(std::move(result));
    };
    if (start.empty()) {
      one(std::u16string(word), position);
    } else {
      for (const CBracketedValue& found : FindBracketedValues(word, start, end)) {
        one(found.value, position + found.position);
      }
    }
  };
  // The stretches of the text the words added so far cover.
  std::vector<std::pair<std::size_t, std::size_t>> taken;
  const auto take = [&](CPdfSearchResultList& to, const CPageWord& word) {
    add(to, word.text, word.position);
    const auto begin = static_cast<std::size_t>(word.text.data() - text.data());
    taken.emplace_back(begin, begin + word.text.size());
  };
  ForEachWord(text, [&](const CPageWord& word) {
    if (IsHyperlinkWord(word.text)) {
      take(finds.classic, word);
    } else if (IsSecureHyperlinkWord(word.text)) {
      take(finds.extras, word);
    }
  });
  if (const std::optional<CPageWord> last = LastWord(text)) {
    if (IsHyperlinkWord(last->text) || IsSecureHyperlinkWord(last->text)) take(finds.extras, *last);
  }
  // Words that only the layout parts (producers that set words apart by their position
  // write no spaces): the addresses among them that overlap none found above. (A word the
  // layout leaves whole was tested above: an address among them was taken.)
  const std::vector<int32_t> breaks = stream.GetLayoutBreaks(widths);
  if (breaks.empty()) return;
  for (const CPageWord& word : SplitWordsAtBreaks(text, breaks)) {
    if (!IsLaidOutAddress(word.text)) continue;
    const auto begin = static_cast<std::size_t>(word.text.data() - text.data());
    const std::size_t stop = begin + word.text.size();
    const bool overlaps = std::any_of(taken.begin(), taken.end(), [&](const auto& range) {
      return begin < range.second && range.first < stop;
    });
    if (!overlaps) take(finds.extras, word);
  }
}

}  // namespace pdf
