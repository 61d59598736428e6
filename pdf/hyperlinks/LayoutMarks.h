// What the layout walk of a page follows, in stream order: the numbers and array brackets
// between the strings, the operators, and where each string operand stands. The tokenizer
// notes them as it cuts the content; a stream whose pieces were edited has them read again
// from its raw pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pdf {

// The operators that move the pen or set what its moves are made of; `other` is any other
// operator (it takes the operands before it).
enum class TextOperator : uint8_t {
  BT,
  Td,
  TD,
  Tm,
  TStar,
  quote,
  doubleQuote,
  Tf,
  Tc,
  Tw,
  Tz,
  TL,
  other
};

struct CLayoutMark {
  enum class Kind : uint8_t { number, badNumber, arrayStart, arrayEnd, string, op };
  Kind kind = Kind::op;
  TextOperator op = TextOperator::other;
  double value = 0;  // a number's
};

TextOperator TextOperatorOf(std::string_view word);

// A number token's value; nullopt for one that does not parse.
std::optional<double> ReadNumber(std::string_view text);

inline CLayoutMark NumberMark(std::string_view text) {
  const std::optional<double> value = ReadNumber(text);
  return value ? CLayoutMark{CLayoutMark::Kind::number, TextOperator::other, *value}
               : CLayoutMark{CLayoutMark::Kind::badNumber, TextOperator::other, 0};
}

// Appends the marks of a raw piece.
void AppendLayoutMarks(std::string_view raw, std::vector<CLayoutMark>& marks);

}  // namespace pdf
