// Where the layout of a page parts its words: the places between strings where a reader sees
// a gap or a new line though the text holds no space. The pen is followed through the text
// operators, as far as the widths of the glyphs are known.
#include "pdf/hyperlinks/PdfContentStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "pdf/hyperlinks/RawTokenScanner.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

// The value of a number in the common forms, an integer of up to nine digits or a real of up
// to fifteen, exactly as the object parser reads it (a real's digits over a power of ten is
// the nearest double, as its conversion gives); nullopt for any other form.
std::optional<double> ReadPlainNumber(std::string_view text) {
  static constexpr std::array<double, 16> kTens = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t digits = 0;
  int count = 0;
  int fraction = -1;  // digits after the point, -1 without one
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (++count > 15) return std::nullopt;
      digits = digits * 10 + (c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;
  if (fraction < 0) {
    if (count > 9) return std::nullopt;
    return static_cast<double>(negative ? -digits : digits);  // an integer: no -0
  }
  const double value = static_cast<double>(digits) / kTens[static_cast<std::size_t>(fraction)];
  return negative ? -value : value;
}

// A number token's value; nullopt for one that does not parse.
std::optional<double> ReadNumber(std::string_view text) {
  if (const std::optional<double> plain = ReadPlainNumber(text)) return plain;
  try {
    int consumed = 0;
    return CPdfNumeric::ParseValue(reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<int>(text.size()), consumed)
        .GetValue();
  } catch (const PdfExcpt&) {
    return std::nullopt;
  }
}

// a b c d e f: [x y 1] × M maps text space to user space.
using Matrix = std::array<double, 6>;
constexpr Matrix kIdentity = {1, 0, 0, 1, 0, 0};

Matrix Translated(const Matrix& m, double tx, double ty) {
  return {m[0], m[1], m[2], m[3], tx * m[0] + ty * m[2] + m[4], tx * m[1] + ty * m[3] + m[5]};
}

// The text state and the pen, followed from operator to operator.
class CPen {
 public:
  // Moves of the line: the pen goes to the start of the new line.
  void BeginText() {
    line = kIdentity;
    x = 0;
  }
  void MoveLine(double tx, double ty) {
    line = Translated(line, tx, ty);
    x = 0;
  }
  void SetMatrix(const Matrix& m) {
    line = m;
    x = 0;
  }
  void NextLine() { MoveLine(0, -leading); }

  // The pen after a string `advance` text-space units wide, or of unknown width.
  void Show(std::optional<double> advance) {
    if (!advance) {
      end.reset();
      return;
    }
    x += *advance;
    end = Where();
  }
  // A TJ displacement of `thousandths` of an em (positive moves left).
  void Displace(double thousandths) {
    x -= thousandths / 1000 * size * scale;
    if (end) end = Where();
  }

  // The text-space width of `width` thousandths of an em over `glyphs` glyphs, `spaces` of
  // them single-byte spaces.
  double Advance(double width, int glyphs, int spaces) const {
    return (width / 1000 * size + glyphs * charSpacing + spaces * wordSpacing) * scale;
  }

  // Whether the pen now stands apart from where the text shown last ended: on another line
  // (more than half the font size up or down), or more than kWordGap thousandths of an em
  // to the right or to the left. Unknown (the last width or the direction) counts as apart.
  bool ApartFromLastEnd(double wordGap) const {
    if (!end) return true;
    const Matrix& m = line;
    const double det = m[0] * m[3] - m[1] * m[2];
    if (std::abs(det) < 1e-9) return true;
    const std::array<double, 2> now = Where();
    const double ux = (*end)[0] - now[0];
    const double uy = (*end)[1] - now[1];
    // The move from here to the last end, in text space.
    const double dx = (ux * m[3] - uy * m[2]) / det;
    const double dy = (uy * m[0] - ux * m[1]) / det;
    const double em = std::abs(size) > 1e-9 ? std::abs(size) : 1;
    return std::abs(dy) > em / 2 || std::abs(dx) > wordGap / 1000 * em * std::abs(scale);
  }

  double size = 0;
  double charSpacing = 0;
  double wordSpacing = 0;
  double scale = 1;  // horizontal scaling, Tz / 100
  double leading = 0;

 private:
  std::array<double, 2> Where() const { return {x * line[0] + line[4], x * line[1] + line[5]}; }

  Matrix line = kIdentity;
  double x = 0;                              // text-space distance from the line's start
  std::optional<std::array<double, 2>> end;  // user-space end of the text shown last
};

}  // namespace

std::size_t CPdfContentPiece::GetPlainLength() const {
  if (mapped) return text.substr(0, text.find(u'\0')).size();
  return codes.substr(0, codes.find('\0')).size();
}

std::vector<int32_t> CPdfContentStream::GetLayoutBreaks(const GlyphWidths& widths) const {
  std::vector<int32_t> breaks;
  CPen pen;
  int64_t at = 0;
  int64_t lastStringStart = 0;
  std::optional<double> lastAdvance;
  bool moved = false;  // the line or matrix changed since the last string
  int arrayDepth = 0;
  std::vector<double> operands;
  for (const CPdfContentPiece& piece : pieces) {
    if (piece.IsString()) {
      if (moved && pen.ApartFromLastEnd(kWordGap)) breaks.push_back(static_cast<int32_t>(at));
      moved = false;
      lastAdvance.reset();
      if (const std::optional<CGlyphRun> run =
              widths ? widths(piece.Font(), piece.codes) : std::nullopt) {
        lastAdvance = pen.Advance(run->width, run->glyphs, run->spaces);
      }
      pen.Show(lastAdvance);
      lastStringStart = at;
      at += static_cast<int64_t>(piece.GetPlainLength());
      continue;
    }
    CRawTokenScanner scanner(piece.raw);
    while (const std::optional<CRawToken> token = scanner.Next()) {
      if (token->kind == RawTokenKind::number) {
        const std::optional<double> value = ReadNumber(token->text);
        if (arrayDepth > 0 && value) {
          // A TJ displacement: a wide one parts words wherever the pen was.
          if (*value <= -kWordGap) breaks.push_back(static_cast<int32_t>(at));
          pen.Displace(*value);
        }
        operands.push_back(value.value_or(0));
        continue;
      }
      if (token->kind == RawTokenKind::arrayStart) {
        ++arrayDepth;
        continue;
      }
      if (token->kind == RawTokenKind::arrayEnd) {
        arrayDepth = std::max(0, arrayDepth - 1);
        continue;
      }
      if (token->kind != RawTokenKind::op) continue;
      const std::string_view op = token->text;
      const auto operand = [&](std::size_t fromEnd) {
        return operands.size() >= fromEnd ? operands[operands.size() - fromEnd] : 0.0;
      };
      if (op == "BT") {
        pen.BeginText();
        moved = true;
      } else if (op == "Td" || op == "TD") {
        if (op == "TD") pen.leading = -operand(1);
        pen.MoveLine(operand(2), operand(1));
        moved = true;
      } else if (op == "Tm") {
        pen.SetMatrix({operand(6), operand(5), operand(4), operand(3), operand(2), operand(1)});
        moved = true;
      } else if (op == "T*") {
        pen.NextLine();
        moved = true;
      } else if (op == "'" || op == "\"") {
        // ' and " move to the next line before they show their string, which came first.
        breaks.push_back(static_cast<int32_t>(lastStringStart));
        if (op == "\"") {
          pen.wordSpacing = operand(2);
          pen.charSpacing = operand(1);
        }
        pen.NextLine();
        pen.Show(lastAdvance);
      } else if (op == "Tf") {
        pen.size = operand(1);
      } else if (op == "Tc") {
        pen.charSpacing = operand(1);
      } else if (op == "Tw") {
        pen.wordSpacing = operand(1);
      } else if (op == "Tz") {
        pen.scale = operand(1) / 100;
      } else if (op == "TL") {
        pen.leading = operand(1);
      }
      arrayDepth = 0;
      operands.clear();
    }
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  return breaks;
}

}  // namespace pdf
