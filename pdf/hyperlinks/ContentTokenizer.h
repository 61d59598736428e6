// Cuts a page's content bytes into the tokens the text model cares about, on the PDF lexer:
// the operators BT, ET and Tf (keywords at token boundaries; Tf with its name operand), string
// operands inside text objects, and raw runs of everything else (white space, comments,
// numbers, names, other operators, strings outside text objects, inline images from BI to EI).
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/LayoutMarks.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

enum class ContentTokenKind {
  op,      // BT, ET or Tf; its bytes are the keyword
  string,  // a string operand inside a text object, with the parsed string
  raw,     // a run of other bytes
};
inline constexpr int kContentTokenKinds = 3;

struct CContentToken {
  ContentTokenKind kind = ContentTokenKind::raw;
  const uint8_t* bytes = nullptr;  // the token's bytes in the input
  int length = 0;
  // For Tf: its name operand, when it has one, without the "/": in the input, or in `name`
  // when it holds escapes.
  std::optional<std::string_view> fontName;
  std::optional<CPdfName> name;
  // For string tokens: its bytes, in the input where they stand there as stored, else in the
  // tokenizer's memory.
  CPdfString::CStoredBytes string;

  std::string_view Text() const {
    return {reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)};
  }
};

// Whether `word` is `keyword` (a literal), compared in place.
template <std::size_t N>
constexpr bool IsKeyword(std::string_view word, const char (&keyword)[N]) {
  if (word.size() != N - 1) return false;
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (word[i] != keyword[i]) return false;
  return true;
}

// Where the inline image whose "BI" ends at `from` in `data` ends: after its "EI", or at the
// end.
int InlineImageEnd(const uint8_t* data, int length, int from);

class CContentTokenizer {
 public:
  // The input must outlive the tokenizer, and the strings' bytes that it holds; the others
  // are taken from `memory`. The
  // layout marks of the tokens go to `marks`, when given.
  CContentTokenizer(const uint8_t* data, int length, std::pmr::memory_resource& memory,
                    std::vector<CLayoutMark>* marks = nullptr)
      : data(data), length(length), lexer(data, length), memory(memory), marks(marks) {}

  // The next token, strings read as operands when `inText` is set. False at the end.
  // Throws the object parser's PdfExcpt for a string, or the font name of a Tf, inside a
  // text object that does not parse.
  bool Next(bool inText, CContentToken& token);

  int GetPosition() const { return lexer.GetPosition(); }

 private:
  // The end of the token at the lexer's position when it is raw, or -1 when it is one of
  // the others (the position then stays).
  int RawTokenEnd(bool inText);
  // The end of the number token at `at`, its layout mark noted.
  int NumberEnd(int at) {
    const int end = lexer.RegularEnd(at);
    if (marks != nullptr)
      marks->push_back(NumberMark(
          {reinterpret_cast<const char*>(data + at), static_cast<std::size_t>(end - at)}));
    return end;
  }

  const uint8_t* data;
  int length;
  CPdfLexer lexer;
  void Mark(const CLayoutMark& mark) {
    if (marks != nullptr) marks->push_back(mark);
  }

  std::pmr::memory_resource& memory;
  std::vector<CLayoutMark>* marks;
  int nameOperand = -1;  // where the last name since the last operator starts
};

}  // namespace pdf
