#include "pdf/objects/PdfLexer.h"

namespace pdf {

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
  found = {firstEnd, secondStart, secondEnd, keywordStart + static_cast<int>(keyword.size())};
  return true;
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
