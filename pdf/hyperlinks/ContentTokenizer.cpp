#include "pdf/hyperlinks/ContentTokenizer.h"

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfSyntax.h"

namespace pdf {
namespace {

// Keywords that are operands, not operators.
bool IsOperandKeyword(std::string_view word) {
  return IsKeyword(word, "true") || IsKeyword(word, "false") || IsKeyword(word, "null");
}

}  // namespace

int InlineImageEnd(const uint8_t* data, int length, int from) {
  // The image dictionary: tokens up to the keyword ID, then one white-space byte.
  CPdfLexer scan(data, length, from);
  int dataStart = length;
  while (scan.SkipWhitespace(), !scan.AtEnd()) {
    const int at = scan.GetPosition();
    const uint8_t c = data[at];
    if (c == '(' || (c == '<' && !(scan.Has(2) && scan.Peek(1) == '<'))) {
      scan.SetPosition(scan.StringEnd(at));
    } else if (syntax::IsRegular(c)) {
      const int end = scan.RegularEnd(at);
      if (end - at == 2 && c == 'I' && data[at + 1] == 'D') {
        dataStart = end + 1;
        break;
      }
      scan.SetPosition(end);
    } else if (c == '/') {
      scan.SetPosition(scan.RegularEnd(at + 1));
    } else {
      scan.SetPosition(at + 1);
    }
  }
  // The data ends at an "EI" with white space before it and white space, a delimiter or the
  // end after it: binary data may hold the two bytes elsewhere.
  for (int at = dataStart; at + 1 < length; ++at) {
    if (data[at] != 'E' || data[at + 1] != 'I') continue;
    if (!syntax::IsWhitespace(data[at - 1])) continue;
    if (at + 2 < length && syntax::IsRegular(data[at + 2])) continue;
    return at + 2;
  }
  return length;
}

int CContentTokenizer::RawTokenEnd(bool inText) {
  const int at = lexer.GetPosition();
  const uint8_t c = data[at];
  if (syntax::IsWhitespace(c) || c == '%') {
    lexer.SkipWhitespace();
    const int end = lexer.GetPosition();
    lexer.SetPosition(at);
    return end;
  }
  if (c == '/') {
    nameOperand = at;
    return lexer.RegularEnd(at + 1);
  }
  if (c == '(' || c == '<') {
    if (c == '<' && lexer.Has(2) && lexer.Peek(1) == '<') return at + 2;
    return inText ? -1 : lexer.StringEnd(at);
  }
  if (c == '>') return lexer.Has(2) && lexer.Peek(1) == '>' ? at + 2 : at + 1;
  if (c == '[' || c == ']') {
    Mark({c == '[' ? CLayoutMark::Kind::arrayStart : CLayoutMark::Kind::arrayEnd});
    return at + 1;
  }
  if (syntax::IsDelimiter(c)) return at + 1;
  if (syntax::StartsNumber(c)) return NumberEnd(at);
  const int end = lexer.RegularEnd(at);
  const std::string_view word(reinterpret_cast<const char*>(data + at),
                              static_cast<size_t>(end - at));
  if (IsKeyword(word, "BT") || IsKeyword(word, "ET") || IsKeyword(word, "Tf")) return -1;
  if (IsOperandKeyword(word)) return end;
  nameOperand = -1;  // an operator takes its operands
  if (IsKeyword(word, "BI")) return InlineImageEnd(data, length, end);
  Mark({CLayoutMark::Kind::op, TextOperatorOf(word)});
  return end;
}

bool CContentTokenizer::Next(bool inText, CContentToken& token) {
  if (lexer.AtEnd()) return false;
  token.fontName.reset();
  token.name.reset();
  token.string = {};
  const int start = lexer.GetPosition();
  token.bytes = data + start;

  // Raw tokens in a row come out as one run: the text state changes only at the others.
  // White space stands between almost every two tokens, so its bytes are passed over here
  // rather than a token at a time (comments still go through RawTokenEnd).
  int end = start;
  for (int next;; end = next) {
    while (end < length && syntax::IsWhitespace(data[end]))
      ++end;
    if (end >= length) break;
    if (syntax::StartsNumber(data[end])) {  // most of the other tokens: no call for them
      next = NumberEnd(end);
      continue;
    }
    lexer.SetPosition(end);
    if ((next = RawTokenEnd(inText)) < 0) break;
  }
  lexer.SetPosition(end);
  if (end > start) {
    token.kind = ContentTokenKind::raw;
    token.length = end - start;
    return true;
  }

  const uint8_t c = data[start];
  if (c == '(' || c == '<') {
    int consumed = 0;
    token.kind = ContentTokenKind::string;
    token.string =
        CPdfString::ParseStoredBytes(data + start, length - start, consumed, memory, true);
    token.length = consumed;
    Mark({CLayoutMark::Kind::string});
  } else {
    token.kind = ContentTokenKind::op;
    token.length = lexer.RegularEnd(start) - start;
    Mark({CLayoutMark::Kind::op, TextOperatorOf(token.Text())});
    if (nameOperand >= 0 && IsKeyword(token.Text(), "Tf")) {
      const int nameEnd = lexer.RegularEnd(nameOperand + 1);
      const std::string_view bytes(reinterpret_cast<const char*>(data + nameOperand + 1),
                                   static_cast<size_t>(nameEnd - nameOperand - 1));
      if (bytes.find('#') == std::string_view::npos) {
        token.fontName = bytes;  // the name as it stands
      } else {
        int consumed = 0;
        try {
          token.name = CPdfName::ParseValue(data + nameOperand, length - nameOperand, consumed);
          token.fontName = std::string_view(token.name->GetName());
        } catch (const PdfExcpt&) {
          if (inText) throw;  // outside text objects such a name sets no font
        }
      }
    }
    nameOperand = -1;
  }
  lexer.SetPosition(start + token.length);
  return true;
}

}  // namespace pdf
