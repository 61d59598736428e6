/*
 * Picks the parser for a direct object from its first byte or two and passes the buffer on to that
 * class, which reports how much it used. Repair mode goes through a wrapper that works at a
 * lexer's position: it tries the same parse one level deeper and, when that throws, decides
 * whether the bad token can be stepped over or the error must stand. The nesting test compares a
 * container's depth with the shared limit.
 */
#include "pdf/objects/PdfObjectParser.h"

#include <string>

#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfLimits.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNull.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/PdfSyntax.h"

namespace pdf {

std::unique_ptr<IPdfObject> ParseDirectObject(const uint8_t* buffer, int length, int& consumed,
                                              int depth, const CObjectSyntax& context,
                                              bool references, ParseMode mode) {
  if (length < 1)
    throw PdfExcpt(context.function,
                   context.endOfBuffer != nullptr ? context.endOfBuffer : context.unrecognized);
  const uint8_t c = buffer[0];
  switch (c) {
    case '<':
    case '(':
      if (length < 2 && context.endOfBuffer != nullptr)
        throw PdfExcpt(context.function, context.endOfBuffer);
      // The second byte tells a dictionary "<<" from a hexadecimal string such as "<48>"; the
      // length test keeps a lone "<" from reading past the end.
      if (c == '<' && length >= 2 && buffer[1] == '<')
        return CPdfDictionary::ParseFromBuf(buffer, length, consumed, depth, mode);
      return CPdfString::ParseFromBuf(buffer, length, consumed);
    case '[':
      return CPdfArray::ParseFromBuf(buffer, length, consumed, depth, mode);
    case '/':
      return CPdfName::ParseFromBuf(buffer, length, consumed);
    case 't':
    case 'f':
      return CPdfBoolean::ParseFromBuf(buffer, length, consumed);
    case 'n':
      return CPdfNull::ParseFromBuf(buffer, length, consumed);
    default:
      break;
  }
  if (syntax::StartsNumber(c)) {
    // A reference begins like a number, so it is tried first: "12 0 R" read as a number would give
    // 12 and leave "0 R" behind. A null result means no reference, and the number is read from the
    // same byte.
    if (references) {
      if (auto reference = CPdfIndirectRef::TryParseFromBuf(buffer, length, consumed)) {
        // Digits beyond what the numbers hold come back negative: such a reference can lead
        // to no object, so it is null, as a reference to a missing object is.
        if (reference->GetObjNum() < 0 || reference->GetGenNum() < 0)
          return std::make_unique<CPdfNull>();
        return reference;
      }
    }
    return CPdfNumeric::ParseFromBuf(buffer, length, consumed);
  }
  if (syntax::IsDelimiter(c)) throw PdfExcpt(context.function, context.unexpectedDelimiter);
  throw PdfExcpt(context.function, context.unrecognized);
}

// The lexer must stand on a byte, not at the end of the data, as that byte is read at once.
std::unique_ptr<IPdfObject> ParseDamagedObject(CPdfLexer& lexer, int depth,
                                               const CObjectSyntax& context) {
  const uint8_t* buffer = lexer.GetBuffer();
  const int pos = lexer.GetPosition();
  const uint8_t c = buffer[pos];
  if (c == ')' || c == ']' || c == '{' || c == '}' || c == '>') {
    lexer.SetPosition(pos + 1);
    return nullptr;
  }
  int used = 0;
  try {
    // The given depth is the enclosing container's, hence the plus one. The lexer moves only once
    // the parse has succeeded, so the recovery below still starts from the same position.
    auto value = ParseDirectObject(buffer + pos, lexer.GetLength() - pos, used, depth + 1, context,
                                   true, ParseMode::kRepair);
    lexer.SetPosition(pos + used);
    return value;
  } catch (const PdfExcpt&) {
    const bool hexString = c == '<' && (pos + 1 >= lexer.GetLength() || buffer[pos + 1] != '<');
    // Only a hexadecimal string is looked for to its end: done for every damaged element, the
    // walk to the end of the data would make an array of many of them take quadratic time.
    if (hexString) {
      const int end = lexer.StringEnd(pos);
      if (buffer[end - 1] == '>') {
        lexer.SetPosition(end);
        return nullptr;
      }
    }
    // A regular byte begins a token that can be skipped whole, such as "12abc"; after a delimiter
    // like "(" or "/" there is no such end to go to.
    if (!syntax::IsRegular(c)) throw;
  }
  lexer.SetPosition(lexer.RegularEnd(pos));
  return nullptr;
}

void CheckNestingDepth(int depth, const char* function) {
  // Depth counts from 0, so depths 0 to 63 pass and 64 throws.
  if (depth >= kMaxNestingDepth)
    throw PdfExcpt(function, "Objects nested deeper than the limit of " +
                                 std::to_string(kMaxNestingDepth) + " levels");
}

}  // namespace pdf
