/*
 * Finds bracketed values and words in UTF-16 text and tests whether a word is an address. The word
 * splitters return views into the caller's text, so that text must outlive them, while bracketed
 * values are copies. Spaces alone part the words in one group of functions; the other also parts
 * them at layout breaks, which must come in ascending order. All the splitters here number their
 * words by the same rule, so a word found either way carries the same position.
 */
#include "pdf/hyperlinks/HyperlinkText.h"

#include <algorithm>

namespace pdf {
namespace {

constexpr std::u16string_view kMailto = u"mailto:";
constexpr std::u16string_view kHttp = u"http://";
constexpr std::u16string_view kHttps = u"https://";
constexpr std::u16string_view kWww = u"www";

// The order of the tests matters: `at` is checked first, so the subtraction cannot wrap and
// `compare` is not given an index past the end.
bool OccursAt(std::u16string_view text, std::size_t at, std::u16string_view part) {
  return at <= text.size() && text.size() - at >= part.size() &&
         text.compare(at, part.size(), part) == 0;
}

bool IsMailtoCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'-' || c == u'.' || c == u'@' || c == u':';
}

// The word of `text` from `begin` to `end`. A word at index 0 of two or more characters gets
// the position 1 (see SplitIntoWords).
CPageWord Word(std::u16string_view text, std::size_t begin, std::size_t end) {
  std::int32_t position = static_cast<std::int32_t>(begin);
  if (begin == 0 && end - begin >= 2) position = 1;
  return {text.substr(begin, end - begin), position};
}

}  // namespace

std::vector<CBracketedValue> FindBracketedValues(std::u16string_view text,
                                                 std::u16string_view start,
                                                 std::u16string_view end) {
  std::vector<CBracketedValue> values;
  if (start.empty() || end.empty()) return values;
  std::size_t i = 0;
  // More than |start| + 1 characters must remain from i on.
  while (i < text.size() && text.size() - i - 1 > start.size()) {
    if (!OccursAt(text, i, start)) {
      ++i;
      continue;
    }
    std::size_t j = i + start.size();
    std::size_t valueStart = j;
    while (!OccursAt(text, j, end)) {
      // Too little text is left for an end bracket. Any later start bracket would lack one too, so
      // the whole scan ends with the values found so far.
      if (text.size() - j < end.size()) return values;
      ++j;
    }
    // In "a[b]c" with "[" and "]" this stores "b" with position 1, the index of the bracket, and
    // the scan goes on at 4. Brackets with nothing between them can yield an empty value.
    values.push_back(
        {std::u16string(text.substr(valueStart, j - valueStart)), static_cast<std::int32_t>(i)});
    i = j + end.size();
  }
  return values;
}

bool IsMailtoAddress(std::u16string_view word) {
  // "mailto:" and "@" make eight characters at the least; then one pass over the characters,
  // which most words fail at once.
  if (word.size() < kMailto.size() + 1) return false;
  bool at = false;
  for (char16_t c : word) {
    if (!IsMailtoCharacter(c)) return false;
    at = at || c == u'@';
  }
  return at && word.find(kMailto) != std::u16string_view::npos;
}

bool IsHyperlinkWord(std::u16string_view word) {
  return word.starts_with(kHttp) || word.starts_with(kWww) || IsMailtoAddress(word);
}

bool IsSecureHyperlinkWord(std::u16string_view word) {
  return word.starts_with(kHttps);
}

std::optional<CPageWord> LastWord(std::u16string_view text) {
  const std::size_t space = text.rfind(u' ');
  const std::size_t begin = space == std::u16string_view::npos ? 0 : space + 1;
  // True for an empty text and for one that ends in a space.
  if (begin >= text.size()) return std::nullopt;
  return Word(text, begin, text.size());
}

std::vector<CPageWord> SplitIntoWords(std::u16string_view text) {
  std::vector<CPageWord> words;
  ForEachWord(text, [&](const CPageWord& word) { words.push_back(word); });
  return words;
}

std::vector<CPageWord> SplitIntoLaidOutWords(std::u16string_view text,
                                             const std::vector<std::int32_t>& breaks) {
  std::vector<CPageWord> words;
  std::size_t begin = 0;
  auto next = breaks.begin();
  // Runs one step past the last character so that the end of the text closes the final word.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    while (next != breaks.end() && *next < static_cast<std::int64_t>(i))
      ++next;
    const bool atBreak = next != breaks.end() && *next == static_cast<std::int64_t>(i);
    const bool atSpace = i < text.size() && text[i] == u' ';
    if (!atBreak && !atSpace && i < text.size()) continue;
    if (i > begin) words.push_back(Word(text, begin, i));
    // A space is dropped, but the character at a break begins the next word. "ab cdef" with a
    // break at 5 gives "ab" at 1, "cd" at 3 and "ef" at 5.
    begin = atSpace ? i + 1 : i;
  }
  return words;
}

std::vector<CPageWord> SplitWordsAtBreaks(std::u16string_view text,
                                          const std::vector<std::int32_t>& breaks) {
  std::vector<CPageWord> words;
  const auto size = static_cast<std::int64_t>(text.size());
  std::int64_t done = 0;  // the text before it is dealt with
  for (std::size_t k = 0; k < breaks.size(); ++k) {
    const std::int64_t at = breaks[k];
    // Breaks at either edge of the text part nothing, and those before `done` belong to a word
    // already split.
    if (at <= 0 || at >= size || at < done) continue;
    const auto b = static_cast<std::size_t>(at);
    if (text[b - 1] == u' ' || text[b] == u' ') continue;  // at a word's end or start
    const std::size_t space = text.rfind(u' ', b - 1);
    const std::size_t begin = space == std::u16string_view::npos ? 0 : space + 1;
    // Without a further space `find` returns the largest value, which `min` turns into the text's
    // end.
    const std::size_t end = std::min(text.find(u' ', b), text.size());
    std::size_t from = begin;
    // Takes all the breaks inside this word at once, starting with the current one: "ab cdef" with
    // a break at 5 yields "cd" and "ef", and "ab" is left out.
    for (std::size_t j = k; j < breaks.size() && breaks[j] < static_cast<std::int64_t>(end); ++j) {
      const auto to = static_cast<std::size_t>(breaks[j]);
      if (to <= from) continue;  // the same break twice
      words.push_back(Word(text, from, to));
      from = to;
    }
    words.push_back(Word(text, from, end));
    done = static_cast<std::int64_t>(end);
  }
  return words;
}

bool IsLaidOutAddress(std::u16string_view word) {
  for (const std::u16string_view start : {kHttp, kHttps, kWww}) {
    if (word.starts_with(start) && word.find(u'.', start.size()) != std::u16string_view::npos)
      return true;
  }
  return IsMailtoAddress(word);
}

}  // namespace pdf
