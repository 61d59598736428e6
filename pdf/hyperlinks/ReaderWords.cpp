#include "pdf/hyperlinks/ReaderWords.h"

#include <algorithm>
#include <cmath>

namespace pdf {
namespace {}  // namespace

GlyphBreak BreakBetween(const CPageLayout& layout, const CPlacedGlyph& before,
                        const CPlacedGlyph& after) {
  // Most glyphs follow the one before them in their text operation with nothing between:
  // the second starts where the first ended.
  if (before.run == after.run && after.displacement == 0 && before.known) return GlyphBreak::none;
  const CShowRun& first = layout.runs[before.run];
  const CShowRun& second = layout.runs[after.run];
  if (first.program != second.program || first.drawing != second.drawing) return GlyphBreak::other;
  // The baseline's direction where the first glyph stands.
  if (first.unitLength < 1e-12) return GlyphBreak::line;
  const double ux = first.directionX;
  const double uy = first.directionY;
  const double em = std::max<double>(std::max(before.size, after.size), 1e-6);
  const double vx = after.x - before.endX;
  const double vy = after.y - before.endY;
  const double along = vx * ux + vy * uy;
  const double across = std::abs(vy * ux - vx * uy);
  if (across > em / 2) return GlyphBreak::line;
  if (!before.known) {
    // Without the first glyph's width only what the content says holds: codes of one string
    // or one TJ array run on unless a wide displacement parts them; a string placed by an
    // operator of its own stands apart.
    if (before.run != after.run) return GlyphBreak::gap;
    return after.displacement <= -kWordGapThousandths ? GlyphBreak::gap : GlyphBreak::none;
  }
  if (along < -em / 2) return GlyphBreak::line;
  if (along > kWordGapThousandths / 1000.0 * em) return GlyphBreak::gap;
  return GlyphBreak::none;
}

void ReadWords(const CPageLayout& layout, CReaderText& text) {
  text.words.clear();
  text.wordStart.clear();
  const std::vector<CPlacedGlyph>& glyphs = layout.glyphs;
  text.breaks.assign(glyphs.size(), GlyphBreak::other);
  for (std::size_t g = 1; g < glyphs.size(); ++g)
    text.breaks[g] = BreakBetween(layout, glyphs[g - 1], glyphs[g]);
  // Room for every unit of every glyph, ligatures as three letters: written by index.
  std::size_t room = 0;
  for (const CPlacedGlyph& glyph : glyphs)
    room += glyph.text.size() * 3;
  text.chars.resize(room);
  text.glyphOf.resize(room);
  char16_t* chars = text.chars.data();
  uint32_t* glyphOf = text.glyphOf.data();
  std::size_t used = 0;
  std::vector<std::pair<uint32_t, uint32_t>> spans;  // [start, end) of each word in chars
  std::vector<bool> lineAfter;
  bool inWord = false;
  bool seen = false;  // a word's glyph came before
  // The strongest break between the last glyph that gave a word a character and now.
  GlyphBreak since = GlyphBreak::none;
  const auto endWord = [&] {
    if (!inWord) return;
    spans.back().second = static_cast<uint32_t>(used);
    inWord = false;
  };
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    const CPlacedGlyph& glyph = glyphs[g];
    if (g > 0) since = std::max(since, text.breaks[g]);
    if (glyph.text.empty()) {  // a code that stands for no text parts words
      endWord();
      continue;
    }
    bool first = true;  // the glyph's first character
    for (const char16_t unit : glyph.text) {
      if (IsReaderSpace(unit) || unit < 0x20) {
        endWord();
        continue;
      }
      if (first && seen && since != GlyphBreak::none) {
        endWord();
        if (since == GlyphBreak::line && !spans.empty() && spans.back().second == used)
          lineAfter.back() = true;
      }
      first = false;
      if (!inWord) {
        spans.emplace_back(static_cast<uint32_t>(used), 0);
        lineAfter.push_back(false);
        inWord = true;
      }
      const std::u16string_view letters =
          unit >= 0xFB00 && unit <= 0xFB06 ? LigatureLetters(unit) : std::u16string_view();
      if (letters.empty()) {
        chars[used] = unit;
        glyphOf[used++] = static_cast<uint32_t>(g);
      } else {
        for (const char16_t letter : letters) {
          chars[used] = letter;
          glyphOf[used++] = static_cast<uint32_t>(g);
        }
      }
    }
    if (!first) {
      seen = true;
      since = GlyphBreak::none;
    }
  }
  endWord();
  text.chars.resize(used);
  text.glyphOf.resize(used);
  const std::u16string_view all = text.chars;
  text.words.reserve(spans.size());
  text.wordStart.reserve(spans.size());
  for (std::size_t w = 0; w < spans.size(); ++w) {
    text.wordStart.push_back(spans[w].first);
    text.words.push_back(
        {all.substr(spans[w].first, spans[w].second - spans[w].first), lineAfter[w]});
  }
}

}  // namespace pdf
