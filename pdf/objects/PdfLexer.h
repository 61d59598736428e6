// The one reader of PDF's lexical rules: white space and comments between tokens, the extent
// of numbers, keywords and strings, and the two multi-token shapes "N G R" and "N G obj".
// Every parser of objects, the document loader and the content tokenizer read through it, so
// that white space means the same everywhere: runs of any length of NUL, TAB, LF, FF, CR and
// SPACE, and comments, which count as white space wherever tokens are separated.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "pdf/objects/PdfSyntax.h"

namespace pdf {

class CPdfLexer {
 public:
  // The buffer must outlive the lexer; nothing at or after buffer + length is read.
  CPdfLexer(const uint8_t* buffer, int length, int pos = 0)
      : buffer(buffer), length(length > 0 ? length : 0), pos(pos) {}

  int GetPosition() const { return pos; }
  void SetPosition(int value) { pos = value; }
  int GetLength() const { return length; }
  const uint8_t* GetBuffer() const { return buffer; }
  bool AtEnd() const { return pos >= length; }
  // The byte at the position plus `offset`; only where that lies inside the buffer.
  uint8_t Peek(int offset = 0) const { return buffer[pos + offset]; }
  bool Has(int count) const { return length - pos >= count; }

  // Moves past white space and comments; true when it moved.
  bool SkipWhitespace() {
    const int start = pos;
    pos = SkipWhitespace(buffer, length, pos);
    return pos != start;
  }
  static int SkipWhitespace(const uint8_t* buffer, int length, int pos) {
    while (pos < length) {
      const uint8_t c = buffer[pos];
      if (syntax::IsWhitespace(c))
        ++pos;
      else if (c == '%')
        pos = syntax::SkipComment(buffer, length, pos);
      else
        break;
    }
    return pos;
  }

  // Where the run of regular bytes (a number, keyword or the rest of a name) from `from` ends.
  int RegularEnd(int from) const {
    while (from < length && syntax::IsRegular(buffer[from]))
      ++from;
    return from;
  }

  // The bytes of `word` start here and are not followed by a further regular byte.
  bool AtKeyword(std::string_view word) const {
    const int size = static_cast<int>(word.size());
    return StartsWith(word) && (pos + size >= length || !syntax::IsRegular(buffer[pos + size]));
  }
  // A keyword of the file's structure, which never stands inside a dictionary or array: one
  // of "endobj", "stream", "endstream", or, with `sections`, "xref", "trailer", "startxref".
  bool AtStructureKeyword(bool sections = true) const {
    for (const std::string_view word : {"endobj", "stream", "endstream"})
      if (AtKeyword(word)) return true;
    return sections && AtSectionKeyword();
  }
  // "xref", "trailer" or "startxref", which stand only between objects.
  bool AtSectionKeyword() const {
    for (const std::string_view word : {"xref", "trailer", "startxref"})
      if (AtKeyword(word)) return true;
    return false;
  }
  bool StartsWith(std::string_view word) const {
    const int size = static_cast<int>(word.size());
    return length - pos >= size && std::memcmp(buffer + pos, word.data(), word.size()) == 0;
  }

  // Two numbers, then `keyword` ("R" or "obj"), separated by white space of any kind and
  // length, comments included. On a match `firstEnd`/`secondStart`/`secondEnd` locate the
  // numbers and `end` is the position after the keyword; the position does not move.
  struct CNumberPair {
    int firstEnd = 0;
    int secondStart = 0;
    int secondEnd = 0;
    int end = 0;
  };
  bool MatchNumberPairAndKeyword(std::string_view keyword, CNumberPair& found) const;

  // The first "endobj" or object header ("N G obj", white space between its parts) that starts
  // at or after `from` and ends before `to`: its start, or -1. `header` tells which it is.
  int FindObjectBoundary(int from, int to, bool& header) const;

  // Where the string (literal or hexadecimal) that starts at `from` ends: after its ")" or
  // ">", or at the end of the buffer when it is not closed. Nothing is decoded.
  int StringEnd(int from) const;

 private:
  // Where the header whose "obj" starts at `at` starts, or -1 when none ends there.
  int HeaderStartBefore(int at) const;
  // End of a run of number bytes that forms a whole token, or -1.
  int NumberTokenEnd(int from) const;

  const uint8_t* buffer;
  int length;
  int pos;
};

}  // namespace pdf
