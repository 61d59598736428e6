// The tokens of a raw run of page content (what lies between the strings of the text model),
// for the code that reads the operands and operators around a string: numbers, names,
// operators and array brackets. Read through the PDF lexer; strings, dictionary brackets and
// the operand keywords true, false and null come out as `other`, an inline image from BI to
// EI as one `other` token.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "pdf/objects/PdfLexer.h"

namespace pdf {

enum class RawTokenKind { number, name, op, arrayStart, arrayEnd, other };

struct CRawToken {
  RawTokenKind kind = RawTokenKind::other;
  std::string_view text;  // a name with its "/"
  std::size_t begin = 0;  // offset in the run
};

class CRawTokenScanner {
 public:
  // The run must outlive the scanner.
  explicit CRawTokenScanner(std::string_view raw);

  // The next token; nullopt at the end of the run.
  std::optional<CRawToken> Next();

 private:
  std::string_view raw;
  CPdfLexer lexer;
};

}  // namespace pdf
