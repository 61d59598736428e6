/*
 * Reads and writes references as two plain integers. Both parsers accept the same shape, but
 * ParseFromBuf goes token by token so that it can say what is wrong, while TryParseFromBuf first
 * matches the whole shape with the lexer and builds an object only on success. Render goes through
 * AppendTo, so the text is the same on its own and inside a container.
 */
#include "pdf/objects/PdfIndirectRef.h"

#include <charconv>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfRenderBuffer.h"

namespace pdf {
namespace {
constexpr const char* kParseFunction = "CPdfIndirectRef::ParseFromBuf()";
}

bool CPdfIndirectRef::Equals(const CPdfIndirectRef& other) const {
  return objNum_ == other.objNum_ && genNum_ == other.genNum_;
}

std::unique_ptr<IPdfObject> CPdfIndirectRef::Clone() const {
  return std::make_unique<CPdfIndirectRef>(*this);
}

void CPdfIndirectRef::Render(uint8_t*& buffer, int& length) const {
  // The same 100 that GetRenderSize reports; the longest text is 25 bytes, two numbers of 11, two
  // spaces and the "R".
  CPdfRenderBuffer out(100);
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfIndirectRef::AppendTo(CPdfRenderBuffer& out) const {
  // Each number takes at most 11 characters.
  char text[32] = {};
  // The limit of 11 fits "-2147483648", so to_chars cannot run out of room. It writes no
  // terminating zero, and the length is therefore taken from `end`.
  char* end = std::to_chars(text, text + 11, GetObjNum()).ptr;
  end[0] = ' ';
  end = std::to_chars(end + 1, end + 12, GetGenNum()).ptr;
  end[0] = ' ';
  end[1] = 'R';
  end += 2;
  out.Append(reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(end - text));
}

std::unique_ptr<CPdfIndirectRef> CPdfIndirectRef::ParseFromBuf(const uint8_t* buffer, int length,
                                                               int& consumed) {
  // The shortest reference, "1 0 R", has 5 bytes.
  if (length < 5) throw PdfExcpt(kParseFunction, "Not enough data available");
  CPdfLexer lexer(buffer, length);
  int used = 0;
  const CPdfNumeric objNum = CPdfNumeric::ParseValue(buffer, length, used);
  lexer.SetPosition(used);
  if (!lexer.SkipWhitespace()) throw PdfExcpt(kParseFunction, "Unexpected character in reference");
  const int second = lexer.GetPosition();
  // Parsed from a pointer moved to the second number, so `used` counts from `second` and has to be
  // added to it.
  const CPdfNumeric genNum = CPdfNumeric::ParseValue(buffer + second, length - second, used);
  lexer.SetPosition(second + used);
  if (!lexer.SkipWhitespace()) throw PdfExcpt(kParseFunction, "Unexpected character in reference");
  if (lexer.AtEnd() || !lexer.AtKeyword("R")) throw PdfExcpt(kParseFunction, "'R' token expected");
  auto reference = std::make_unique<CPdfIndirectRef>();
  reference->objNum_ = objNum.GetInt();
  reference->genNum_ = genNum.GetInt();
  consumed = lexer.GetPosition() + 1;
  return reference;
}

std::unique_ptr<CPdfIndirectRef> CPdfIndirectRef::TryParseFromBuf(const uint8_t* buffer, int length,
                                                                  int& consumed) {
  if (length < 5) return nullptr;
  CPdfLexer::CNumberPair found;
  // The match starts at the first byte, so white space in front of the number gives null.
  if (!CPdfLexer(buffer, length).MatchNumberPairAndKeyword("R", found)) return nullptr;
  auto reference = std::make_unique<CPdfIndirectRef>();
  int used = 0;
  reference->objNum_ = CPdfNumeric::ParseValue(buffer, found.firstEnd, used).GetInt();
  reference->genNum_ =
      CPdfNumeric::ParseValue(buffer + found.secondStart, found.secondEnd - found.secondStart, used)
          .GetInt();
  consumed = found.end;
  return reference;
}

}  // namespace pdf
