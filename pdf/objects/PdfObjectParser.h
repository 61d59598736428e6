// The one parser of direct objects: arrays, dictionaries, indirect objects, object streams
// and trailers all read their values through ParseDirectObject, so that "which object starts
// here" is decided in one place.
#pragma once

#include <cstdint>
#include <memory>

#include "pdf/objects/ParseMode.h"
#include "pdf/objects/PdfObject.h"

namespace pdf {

class CPdfLexer;

// How the caller reports bytes that start no object: its own function text and messages.
struct CObjectSyntax {
  const char* function;
  const char* unexpectedDelimiter;  // ")", ">", "]", "{", "}" where an object should start
  const char* unrecognized;         // a regular byte that starts no object
  const char* endOfBuffer;          // "(" or "<" as the last byte; null: the string parser's
};

// The direct object that starts at `buffer` (no white space before it): a dictionary, array,
// string, name, boolean, null, number, or, where `references` is set, "N G R" with white
// space and comments of any length between its parts. `depth` is the nesting depth a container
// starting here has (0 at the top); one at kMaxNestingDepth throws. `consumed` covers the object's
// bytes. Throws PdfExcpt with the caller's texts, or a nested parser's.
std::unique_ptr<IPdfObject> ParseDirectObject(const uint8_t* buffer, int length, int& consumed,
                                              int depth, const CObjectSyntax& context,
                                              bool references = true,
                                              ParseMode mode = ParseMode::kStrict);

// In repair mode, the object at the lexer's position inside a damaged container, which moves
// past it; null for a token that starts no object (a stray keyword, a closing delimiter, a
// broken number, a hexadecimal string with bytes no string holds), which is passed over too.
// A string, array or dictionary that does not parse otherwise cannot be delimited, and its
// error stands.
std::unique_ptr<IPdfObject> ParseDamagedObject(CPdfLexer& lexer, int depth,
                                               const CObjectSyntax& context);

// Throws PdfExcpt(function, ...) when a container at `depth` would pass kMaxNestingDepth.
void CheckNestingDepth(int depth, const char* function);

}  // namespace pdf
