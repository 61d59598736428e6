// A page's words as a reader lays them out: the glyphs in content order, parted at white space
// (every Unicode space), at codes that stand for no text, where the text moves to another line
// and where the glyph advances leave a gap; glyphs placed one by one join by their places.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/hyperlinks/AddressRules.h"
#include "pdf/hyperlinks/PageLayout.h"

namespace pdf {

// How the layout parts two glyphs that follow each other.
enum class GlyphBreak : uint8_t {
  none,   // one word
  gap,    // on one line, apart
  line,   // on another line (or back along it)
  other,  // another stream, or another drawing of a form
};

// A gap of more than this many thousandths of an em parts words.
inline constexpr int kWordGapThousandths = 150;

GlyphBreak BreakBetween(const CPageLayout& layout, const CPlacedGlyph& before,
                        const CPlacedGlyph& after);

struct CReaderText {
  std::vector<GlyphBreak> breaks;   // by glyph: what parts it from the glyph before it
  std::u16string chars;             // the words' characters, one word after the other
  std::vector<uint32_t> glyphOf;    // the glyph each character comes from
  std::vector<CFinderWord> words;   // borrowed from `chars`
  std::vector<uint32_t> wordStart;  // where each word starts in `chars`
};

// The words of `layout`. Ligatures count as their letters (each letter of the glyph's).
void ReadWords(const CPageLayout& layout, CReaderText& text);

}  // namespace pdf
