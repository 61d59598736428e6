// Text helpers of the hyperlink search: bracketed values, page words, address tests.
// Positions are 0-based UTF-16 unit indices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdf {

struct CBracketedValue {
  std::u16string value;
  std::int32_t position = 0;  // index of the start bracket
};

// Every value that stands between `start` and the first `end` after it, left to right,
// without overlaps; a start bracket inside a value is part of the value. Scanning stops when
// fewer than |start| + 2 characters are left, or when a value has no end bracket. Both
// brackets must be non-empty (an empty one yields nothing).
std::vector<CBracketedValue> FindBracketedValues(std::u16string_view text,
                                                 std::u16string_view start,
                                                 std::u16string_view end);

// True for a word that contains "mailto:" and "@" and holds only ASCII letters, digits and
// "-", ".", "@", ":".
bool IsMailtoAddress(std::u16string_view word);

// True for a word the plain-text search takes for an address: a mailto address, or one that
// begins with "http://" or with "www" (case-sensitive; "https://" is not one).
bool IsHyperlinkWord(std::u16string_view word);

// True for a word that begins with "https://", which the classic search leaves out.
bool IsSecureHyperlinkWord(std::u16string_view word);

struct CPageWord {
  std::u16string_view text;  // borrowed from the page text
  std::int32_t position = 0;
};

// The words of a page text: maximal runs of characters other than U+0020 that are followed by
// a space; what follows the last space is no word. A word at index 0 of two or more characters
// gets the position 1, which a replacement still finds there (it accepts matches that start
// fewer characters away than the search text is long).
std::vector<CPageWord> SplitIntoWords(std::u16string_view text);
// Calls `visit` with each of those words in turn.
template <typename Visit>
void ForEachWord(std::u16string_view text, Visit&& visit) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u' ') continue;
    if (i > begin) {
      const bool first = begin == 0 && i - begin >= 2;
      visit(CPageWord{text.substr(begin, i - begin), first ? 1 : static_cast<std::int32_t>(begin)});
    }
    begin = i + 1;
  }
}

// What follows the last space of a page text (the whole text when it has none), the word
// SplitIntoWords leaves out, with the position SplitIntoWords would give it; nothing when it
// is empty.
std::optional<CPageWord> LastWord(std::u16string_view text);

// The words of a page text parted by spaces and by `breaks`: ascending positions where the
// layout parts the text without a space (CPdfContentStream::GetLayoutBreaks). What follows
// the last space or break is a word too; positions as SplitIntoWords gives them.
std::vector<CPageWord> SplitIntoLaidOutWords(std::u16string_view text,
                                             const std::vector<std::int32_t>& breaks);

// The words of SplitIntoLaidOutWords that only the layout parts: the parts of each word (of
// SplitIntoWords, or LastWord) that a break falls inside of, in order. Every other word
// SplitIntoLaidOutWords gives is one of those words whole.
std::vector<CPageWord> SplitWordsAtBreaks(std::u16string_view text,
                                          const std::vector<std::int32_t>& breaks);

// True for a word found only through the layout that is an address: a mailto address, or one
// that begins with "http://", "https://" or "www" and holds a dot after that (a gap inside an
// address may leave a bare "http://" on its own).
bool IsLaidOutAddress(std::u16string_view word);

}  // namespace pdf
