/*
 * Cuts a run of page content into tokens, one per call, by looking at the first byte after
 * whitespace and letting the lexer find the end. The position kept in the lexer carries the scan
 * from call to call, and token texts are views into the run.
 */
#include "pdf/hyperlinks/RawTokenScanner.h"

#include "pdf/hyperlinks/ContentTokenizer.h"
#include "pdf/objects/PdfSyntax.h"

namespace pdf {

CRawTokenScanner::CRawTokenScanner(std::string_view raw)
    : raw(raw), lexer(reinterpret_cast<const uint8_t*>(raw.data()), static_cast<int>(raw.size())) {}

std::optional<CRawToken> CRawTokenScanner::Next() {
  lexer.SkipWhitespace();
  if (lexer.AtEnd()) return std::nullopt;
  const uint8_t* data = lexer.GetBuffer();
  const int at = lexer.GetPosition();
  const uint8_t c = data[at];
  RawTokenKind kind = RawTokenKind::other;
  int end = at + 1;
  if (c == '/') {
    kind = RawTokenKind::name;
    end = lexer.RegularEnd(at + 1);
  } else if (c == '[' || c == ']') {
    kind = c == '[' ? RawTokenKind::arrayStart : RawTokenKind::arrayEnd;
  } else if ((c == '<' || c == '>') && lexer.Has(2) && lexer.Peek(1) == c) {
    end = at + 2;
  } else if (c == '(' || c == '<') {
    end = lexer.StringEnd(at);
  } else if (syntax::IsRegular(c)) {
    end = lexer.RegularEnd(at);
    const std::string_view word =
        raw.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(end - at));
    if (syntax::StartsNumber(c)) {
      kind = RawTokenKind::number;
    } else if (word == "BI") {
      end = InlineImageEnd(data, lexer.GetLength(), end);
    } else if (word != "true" && word != "false" && word != "null") {
      kind = RawTokenKind::op;
    }
  }
  // `end` is past `at` even for a stray byte, which becomes a one-byte `other` token, so the scan
  // moves on.
  lexer.SetPosition(end);
  return CRawToken{kind,
                   raw.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(end - at)),
                   static_cast<std::size_t>(at)};
}

}  // namespace pdf
