// The layout breaks earlier versions of this program found: the places between strings where
// the pen, followed through the text operators as far as the declared widths tell, shows a
// gap or a new line though the text holds no space. The addresses they parted are kept in
// the order of results those versions gave.
#include "pdf/hyperlinks/PdfContentStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace pdf {
namespace {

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

std::vector<int32_t> CPdfContentStream::GetLayoutBreaks(const GlyphWidths& widths) const {
  std::vector<int32_t> breaks;
  CPen pen;
  int64_t at = 0;
  int64_t lastStringStart = 0;
  std::optional<double> lastAdvance;
  bool moved = false;  // the line or matrix changed since the last string
  int arrayDepth = 0;
  std::vector<double> operands;
  auto nextString = pieces.begin();
  const std::span<const CContentOperand> all = program->Operands();
  for (const CContentOperation& operation : program->Operations()) {
    for (uint32_t i = operation.firstOperand; i < operation.firstOperand + operation.operandCount;
         ++i) {
      const CContentOperand& operand = all[i];
      switch (operand.kind) {
        case CContentOperand::Kind::string: {
          if (!operand.inText) break;
          while (nextString != pieces.end() && nextString->operand < i)
            ++nextString;
          if (nextString == pieces.end()) break;
          const CPdfContentPiece& piece = *nextString++;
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
          break;
        }
        case CContentOperand::Kind::number:
          if (operand.unread) {
            operands.push_back(0);
            break;
          }
          if (arrayDepth > 0) {
            // A TJ displacement: a wide one parts words wherever the pen was.
            if (operand.number <= -kWordGap) breaks.push_back(static_cast<int32_t>(at));
            pen.Displace(operand.number);
          }
          operands.push_back(operand.number);
          break;
        case CContentOperand::Kind::arrayStart:
          ++arrayDepth;
          break;
        case CContentOperand::Kind::arrayEnd:
          arrayDepth = std::max(0, arrayDepth - 1);
          break;
        default:
          break;
      }
    }
    // An inline image, and operands after the last operator, were never an operator here.
    if (operation.op == ContentOperator::inlineImage || operation.keyword == operation.end)
      continue;
    const auto operand = [&](std::size_t fromEnd) {
      return operands.size() >= fromEnd ? operands[operands.size() - fromEnd] : 0.0;
    };
    switch (operation.op) {
      case ContentOperator::BT:
        pen.BeginText();
        moved = true;
        break;
      case ContentOperator::TD:
        pen.leading = -operand(1);
        [[fallthrough]];
      case ContentOperator::Td:
        pen.MoveLine(operand(2), operand(1));
        moved = true;
        break;
      case ContentOperator::Tm:
        pen.SetMatrix({operand(6), operand(5), operand(4), operand(3), operand(2), operand(1)});
        moved = true;
        break;
      case ContentOperator::TStar:
        pen.NextLine();
        moved = true;
        break;
      case ContentOperator::quote:
      case ContentOperator::doubleQuote:
        // ' and " move to the next line before they show their string, which came first.
        breaks.push_back(static_cast<int32_t>(lastStringStart));
        if (operation.op == ContentOperator::doubleQuote) {
          pen.wordSpacing = operand(2);
          pen.charSpacing = operand(1);
        }
        pen.NextLine();
        pen.Show(lastAdvance);
        break;
      case ContentOperator::Tf:
        pen.size = operand(1);
        break;
      case ContentOperator::Tc:
        pen.charSpacing = operand(1);
        break;
      case ContentOperator::Tw:
        pen.wordSpacing = operand(1);
        break;
      case ContentOperator::Tz:
        pen.scale = operand(1) / 100;
        break;
      case ContentOperator::TL:
        pen.leading = operand(1);
        break;
      default:
        break;
    }
    arrayDepth = 0;
    operands.clear();
  }
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  return breaks;
}

}  // namespace pdf
