// Where a page's glyphs stand, as the content interpreter places them: every glyph its text
// operators show, in content order, with the code that shows it, the text it stands for and
// its place in the page's user space. Text in form XObjects is placed where the page draws it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pdf {

class CContentProgram;
class CPdfFont;

// a b c d e f: [x y 1] × M.
using CMatrix = std::array<double, 6>;
inline constexpr CMatrix kIdentityMatrix = {1, 0, 0, 1, 0, 0};
CMatrix Multiply(const CMatrix& first, const CMatrix& then);
// The point (x, y) through m.
std::array<double, 2> Transform(const CMatrix& m, double x, double y);

// One content stream the page runs: its own content, or a form XObject it draws.
struct CLayoutProgram {
  const CContentProgram* program = nullptr;
  int32_t objectNumber = 0;  // the form's; 0 for the page's own content
};

// One execution of a text-showing operation (Tj, TJ, ', "), with the text state it ran in.
struct CShowRun {
  uint32_t program = 0;    // index into CPageLayout::programs
  uint32_t operation = 0;  // index into that program's operations
  uint32_t drawing = 0;    // which execution of its program (a form drawn twice runs twice)
  const CPdfFont* font = nullptr;
  std::string_view fontName;  // the name Tf selected it by, as the program holds it
  double fontSize = 0;
  double charSpacing = 0;
  double wordSpacing = 0;
  double scale = 1;  // horizontal scaling, Tz / 100
  double rise = 0;
  // Text space to user space where the operation starts showing (after the line move of '
  // and "): the text matrix times the CTM.
  CMatrix textToUser = kIdentityMatrix;
  // The baseline's direction in user space (a unit vector), and the user-space length of
  // one text-space unit along it.
  double directionX = 1;
  double directionY = 0;
  double unitLength = 1;
};

struct CPlacedGlyph {
  uint32_t run = 0;      // index into CPageLayout::runs
  uint32_t operand = 0;  // the string operand that holds its code (index into the program's)
  uint32_t offset = 0;   // where the code starts in the operand's bytes
  uint16_t length = 1;   // the code's bytes
  bool known = false;    // the advance is known
  uint32_t code = 0;
  std::u16string_view text;  // what a reader reads for it (borrowed from the font)
  // The TJ displacements between the glyph before it in its run and it, in thousandths of
  // an em (negative moves right).
  float displacement = 0;
  // In user space: where the glyph starts and ends on its baseline, and the em's height.
  float x = 0;
  float y = 0;
  float endX = 0;
  float endY = 0;
  float size = 0;
};

// Some glyphs of a layout (indices into its glyphs): [firstGlyph, lastGlyph], and, for a value
// that goes on over a hyphenated line break, [continuedFirstGlyph, continuedLastGlyph] too.
struct CGlyphExtent {
  uint32_t firstGlyph = 0;
  uint32_t lastGlyph = 0;
  uint32_t continuedFirstGlyph = 0;
  uint32_t continuedLastGlyph = 0;
  bool continued = false;
  bool shown = false;  // false: no glyph shows it (text the page does not draw)
};

struct CPageLayout {
  std::vector<CLayoutProgram> programs;
  std::vector<CShowRun> runs;
  std::vector<CPlacedGlyph> glyphs;
};

}  // namespace pdf
