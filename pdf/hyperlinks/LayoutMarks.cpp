/*
 * Turns raw content bytes into layout marks. The scanner cuts tokens, numbers and array brackets
 * get marks of their own kind, and a word becomes an operator mark through a match on its one or
 * two characters. Number text first goes through a quick digit loop and reaches the object parser
 * only when that loop declines it. Marks are appended in token order, and tokens of other kinds
 * leave none.
 */
#include "pdf/hyperlinks/LayoutMarks.h"

#include <array>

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
      // Leading zeros count too. Fifteen digits stay below 2^53, so the integer and the power of
      // ten are both exact doubles and the division below rounds only once.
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
    // Nine digits fit in 32 bits; a longer integer is left to the object parser.
    if (count > 9) return std::nullopt;
    return static_cast<double>(negative ? -digits : digits);  // an integer: no -0
  }
  // For "-12.50" digits is 1250 and fraction is 2, so 1250 / 100 gives 12.5, then -12.5. "5." has
  // fraction 0 and divides by 1.
  const double value = static_cast<double>(digits) / kTens[static_cast<std::size_t>(fraction)];
  return negative ? -value : value;
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text) {
  if (const std::optional<double> plain = ReadPlainNumber(text)) return plain;
  try {
    int consumed = 0;
    return CPdfNumeric::ParseValue(reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<int>(text.size()), consumed)
        .GetValue();
  } catch (const PdfExcpt&) {
    // NumberMark turns this into a badNumber mark, so the operand keeps its place in the sequence.
    return std::nullopt;
  }
}

TextOperator TextOperatorOf(std::string_view word) {
  if (word.size() == 1) {
    if (word[0] == '\'') return TextOperator::quote;
    if (word[0] == '"') return TextOperator::doubleQuote;
    return TextOperator::other;
  }
  if (word.size() != 2) return TextOperator::other;
  // ET ends as other, as do Tj and TJ further down.
  if (word[0] == 'B') return word[1] == 'T' ? TextOperator::BT : TextOperator::other;
  if (word[0] != 'T') return TextOperator::other;
  switch (word[1]) {
    case 'd':
      return TextOperator::Td;
    case 'D':
      return TextOperator::TD;
    case 'm':
      return TextOperator::Tm;
    case '*':
      return TextOperator::TStar;
    case 'f':
      return TextOperator::Tf;
    case 'c':
      return TextOperator::Tc;
    case 'w':
      return TextOperator::Tw;
    case 'z':
      return TextOperator::Tz;
    case 'L':
      return TextOperator::TL;
    default:
      return TextOperator::other;
  }
}

// Marks already in the vector stay, so calls made piece after piece build one sequence.
void AppendLayoutMarks(std::string_view raw, std::vector<CLayoutMark>& marks) {
  CRawTokenScanner scanner(raw);
  while (const std::optional<CRawToken> token = scanner.Next()) {
    switch (token->kind) {
      case RawTokenKind::number:
        marks.push_back(NumberMark(token->text));
        break;
      case RawTokenKind::arrayStart:
        marks.push_back({CLayoutMark::Kind::arrayStart});
        break;
      case RawTokenKind::arrayEnd:
        marks.push_back({CLayoutMark::Kind::arrayEnd});
        break;
      case RawTokenKind::op:
        marks.push_back({CLayoutMark::Kind::op, TextOperatorOf(token->text)});
        break;
      default:
        break;
    }
  }
}

}  // namespace pdf
