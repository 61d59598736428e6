/*
 * Finds where tokens end and recognizes the shapes built from several of them, working on
 * positions without decoding values. Forward matching goes through SkipWhitespace and so accepts
 * comments; FindObjectBoundary instead searches for "obj" and reads backward from it, over plain
 * white space only. The methods here are const and report positions, leaving the lexer's own
 * unchanged.
 */
#include "pdf/objects/PdfLexer.h"

namespace pdf {

// "12 " and "12]" both give 2 from position 0, while "12a" gives -1 because a regular byte follows
// the digits.
int CPdfLexer::NumberTokenEnd(int from) const {
  int end = from;
  while (end < length && syntax::StartsNumber(buffer[end]))
    ++end;
  if (end == from || (end < length && syntax::IsRegular(buffer[end]))) return -1;
  return end;
}

bool CPdfLexer::MatchNumberPairAndKeyword(std::string_view keyword, CNumberPair& found) const {
  const int firstEnd = NumberTokenEnd(pos);
  if (firstEnd < 0) return false;
  const int secondStart = SkipWhitespace(buffer, length, firstEnd);
  if (secondStart == firstEnd) return false;
  const int secondEnd = NumberTokenEnd(secondStart);
  if (secondEnd < 0) return false;
  const int keywordStart = SkipWhitespace(buffer, length, secondEnd);
  if (keywordStart == secondEnd) return false;
  CPdfLexer atKeyword(buffer, length, keywordStart);
  if (!atKeyword.AtKeyword(keyword)) return false;
  // For "12 0 R" from position 0 this is 2, 3, 4 and 6.
  found = {firstEnd, secondStart, secondEnd, keywordStart + static_cast<int>(keyword.size())};
  return true;
}

// Walks backward over white space and digits twice: in "12 0 obj", `at` is 5 and the result 0. In
// "x12 0 obj" the regular byte before the digits gives -1.
int CPdfLexer::HeaderStartBefore(int at) const {
  int pos = at;
  for (int number = 0; number < 2; ++number) {
    const int spaceEnd = pos;
    while (pos > 0 && syntax::IsWhitespace(buffer[pos - 1]))
      --pos;
    if (pos == spaceEnd) return -1;
    const int digitsEnd = pos;
    while (pos > 0 && syntax::IsDigit(buffer[pos - 1]))
      --pos;
    if (pos == digitsEnd) return -1;
  }
  return pos == 0 || !syntax::IsRegular(buffer[pos - 1]) ? pos : -1;
}

int CPdfLexer::FindObjectBoundary(int from, int to, bool& header) const {
  if (to > length) to = length;
  const std::string_view text(reinterpret_cast<const char*>(buffer), static_cast<size_t>(to));
  for (size_t found = text.find("obj", from < 0 ? 0 : static_cast<size_t>(from));
       found != std::string_view::npos; found = text.find("obj", found + 3)) {
    const int at = static_cast<int>(found);
    // Passes over longer words such as "object". The test uses the full length, not `to`, so a
    // word cut off by `to` is still recognized.
    if (at + 3 < length && syntax::IsRegular(buffer[at + 3])) continue;
    if (at - 3 >= from && text.substr(found - 3, 3) == "end") {
      if (at - 3 > 0 && syntax::IsRegular(buffer[at - 4])) continue;
      header = false;
      return at - 3;
    }
    const int start = HeaderStartBefore(at);
    if (start >= from) {
      header = true;
      return start;
    }
  }
  return -1;
}

int CPdfLexer::StringEnd(int from) const {
  if (from >= length) return length;
  if (buffer[from] == '<') {
    for (int at = from + 1; at < length; ++at)
      if (buffer[at] == '>') return at + 1;
    return length;
  }
  int depth = 0;
  for (int at = from; at < length; ++at) {
    const uint8_t c = buffer[at];
    if (c == '\\') {
      // Skips the escaped byte, so "(a\)b)" ends at 6 and not at the inner parenthesis. A
      // backslash as the last byte ends the loop, and the string counts as not closed.
      ++at;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return at + 1;
    }
  }
  return length;
}

}  // namespace pdf
