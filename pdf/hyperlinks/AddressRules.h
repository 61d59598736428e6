// Where a reader's link finder sees typed addresses in a page's words: an address starts at
// "http://", "https://", "www." or "mailto:" (any case) anywhere in a word; an opening bracket
// or quote right before it is closed off at its match; trailing punctuation is not part of
// it; a line that ends in "-" inside an address goes on at the next line's start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

// A word as the finder reads it, with what parts it from the next word.
struct CFinderWord {
  std::u16string_view text;
  bool lineEndsAfter = false;  // the next word starts on another line
};

// One address: [begin, end) of word `word`, and, for one that goes on over a line break, the
// first `continuedEnd` characters of word `word + 1` after it.
struct CFoundAddress {
  std::size_t word = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t continuedEnd = 0;  // 0: the address stays in its word

  bool operator==(const CFoundAddress&) const = default;
};

// Every address in `words`, in order. A word that continues an address is not searched again.
std::vector<CFoundAddress> FindAddresses(const std::vector<CFinderWord>& words);

// Every mail address typed without "mailto:" in `words` that no address of `found` (what
// FindAddresses gives for them) overlaps, in order: a local part of ASCII letters, digits and
// . _ % + - (not starting or ending with a dot, no two dots in a row) before an "@", and a
// domain of ASCII letters, digits, - and . with a dot in it after it, each taken as far as
// those characters go and trimmed there ("Mail:me@example.com." gives me@example.com).
std::vector<CFoundAddress> FindMailAddresses(const std::vector<CFinderWord>& words,
                                             const std::vector<CFoundAddress>& found);

// The text of an address.
std::u16string AddressText(const std::vector<CFinderWord>& words, const CFoundAddress& address);

// Where `text` (an address or a word) ends once the punctuation a link finder leaves off its
// end is taken off (. , ; : ! ? ) ] > ' " and their typographic forms); a closing bracket that
// closes one opened inside it stays.
std::size_t EndWithoutTrailingPunctuation(std::u16string_view text, std::size_t begin = 0);

// Where an address can start in `word` from `from` on (the earliest of the four prefixes, in
// any case); npos when none; `prefixLength` tells the prefix's length.
std::size_t FindAddressStart(std::u16string_view word, std::size_t from, std::size_t& prefixLength);

// Ligature characters (U+FB00–FB06) as the letters they join, for finding and showing; any
// other character as it is.
std::u16string_view LigatureLetters(char16_t c);

// Every kind of white space a reader parts words at (U+0009–000D, U+0020, U+0085, U+00A0,
// U+1680, U+2000–U+200B, U+2028, U+2029, U+202F, U+205F, U+3000, U+FEFF).
bool IsWideReaderSpace(char16_t c);
inline bool IsReaderSpace(char16_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  return c >= 0x85 && IsWideReaderSpace(c);
}

}  // namespace pdf
