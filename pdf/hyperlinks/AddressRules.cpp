#include "pdf/hyperlinks/AddressRules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pdf {
namespace {

constexpr std::array<std::u16string_view, 4> kPrefixes = {u"http://", u"https://", u"www.",
                                                          u"mailto:"};

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool StartsWithIgnoringCase(std::u16string_view text, std::size_t at, std::u16string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[at + i]) != prefix[i]) return false;
  return true;
}

// The closing character of an opening bracket or quote, or 0.
char16_t ClosingOf(char16_t c) {
  switch (c) {
    case u'(':
      return u')';
    case u'[':
      return u']';
    case u'{':
      return u'}';
    case u'<':
      return u'>';
    case u'"':
      return u'"';
    case u'\'':
      return u'\'';
    case u'\u201C':  // “
      return u'\u201D';
    case u'\u2018':  // ‘
      return u'\u2019';
    case u'\u00AB':  // «
      return u'\u00BB';
    default:
      return 0;
  }
}

bool IsTrailingPunctuation(char16_t c) {
  switch (c) {
    case u'.':
    case u',':
    case u';':
    case u':':
    case u'!':
    case u'?':
    case u')':
    case u']':
    case u'>':
    case u'\'':
    case u'"':
    case u'\u201D':  // ”
    case u'\u2019':  // ’
    case u'\u00BB':  // »
      return true;
    default:
      return false;
  }
}

// Where an address of `text` that runs from `begin` to `end` ends once its trailing
// punctuation is taken off. A closing bracket that closes one opened inside the address
// stays (as in http://example.org/wiki/Term_(sense)).
std::size_t Trimmed(std::u16string_view text, std::size_t begin, std::size_t end) {
  while (end > begin && IsTrailingPunctuation(text[end - 1])) {
    const char16_t last = text[end - 1];
    if (last == u')' || last == u']') {
      const char16_t open = last == u')' ? u'(' : u'[';
      int depth = 0;
      for (std::size_t i = begin; i < end; ++i) {
        if (text[i] == open) ++depth;
        if (text[i] == last) --depth;
      }
      if (depth >= 0) break;  // balanced: part of the address
    }
    --end;
  }
  return end;
}

bool IsAsciiLetterOrDigit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
bool IsLocalPartCharacter(char16_t c) {
  return IsAsciiLetterOrDigit(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}
bool IsDomainCharacter(char16_t c) {
  return IsAsciiLetterOrDigit(c) || c == u'-' || c == u'.';
}

// The mail address whose "@" is at `at` in `word`, its local part starting at `from` at the
// earliest: [begin, end), or begin == end when there is none.
std::pair<std::size_t, std::size_t> MailAddressAt(std::u16string_view word, std::size_t from,
                                                  std::size_t at) {
  std::size_t begin = at;
  while (begin > from && IsLocalPartCharacter(word[begin - 1]))
    --begin;
  // The local part starts after its last pair of dots and its leading dots; it ends in no dot.
  for (std::size_t i = begin; i + 1 < at; ++i)
    if (word[i] == u'.' && word[i + 1] == u'.') begin = i + 2;
  while (begin < at && word[begin] == u'.')
    ++begin;
  if (begin == at || word[at - 1] == u'.') return {at, at};
  // The domain goes as far as its characters, up to a second dot in a row, less trailing dots
  // and hyphens; it must start with a letter or digit and hold a dot.
  std::size_t end = at + 1;
  while (end < word.size() && IsDomainCharacter(word[end]) &&
         !(word[end] == u'.' && word[end - 1] == u'.'))
    ++end;
  while (end > at + 1 && (word[end - 1] == u'.' || word[end - 1] == u'-'))
    --end;
  const std::u16string_view domain = word.substr(at + 1, end - at - 1);
  if (domain.empty() || !IsAsciiLetterOrDigit(domain.front()) ||
      domain.find(u'.') == std::u16string_view::npos)
    return {at, at};
  return {begin, end};
}

}  // namespace

std::vector<CFoundAddress> FindMailAddresses(const std::vector<CFinderWord>& words,
                                             const std::vector<CFoundAddress>& found) {
  // The characters the other addresses take, by word: [begin, end) ranges.
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> taken(words.size());
  for (const CFoundAddress& address : found) {
    taken[address.word].emplace_back(address.begin, address.end);
    if (address.continuedEnd > 0 && address.word + 1 < words.size())
      taken[address.word + 1].emplace_back(0, address.continuedEnd);
  }
  std::vector<CFoundAddress> mails;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::u16string_view text = words[w].text;
    std::size_t from = 0;
    for (std::size_t at = text.find(u'@'); at != std::u16string_view::npos;
         at = text.find(u'@', std::max(at + 1, from))) {
      const std::pair<std::size_t, std::size_t> mail = MailAddressAt(text, from, at);
      const std::size_t begin = mail.first;
      const std::size_t end = mail.second;
      if (begin == end) continue;
      const bool overlaps = std::any_of(taken[w].begin(), taken[w].end(), [&](const auto& range) {
        return begin < range.second && range.first < end;
      });
      if (!overlaps) mails.push_back({w, begin, end, 0});
      from = end;
    }
  }
  return mails;
}

std::size_t EndWithoutTrailingPunctuation(std::u16string_view text, std::size_t begin) {
  return Trimmed(text, begin, text.size());
}

std::size_t FindAddressStart(std::u16string_view word, std::size_t from,
                             std::size_t& prefixLength) {
  for (std::size_t at = from; at < word.size(); ++at) {
    const char16_t c = Lower(word[at]);
    if (c != u'h' && c != u'w' && c != u'm') continue;
    for (const std::u16string_view prefix : kPrefixes) {
      if (prefix[0] == c && StartsWithIgnoringCase(word, at, prefix)) {
        prefixLength = prefix.size();
        return at;
      }
    }
  }
  return std::u16string_view::npos;
}

std::vector<CFoundAddress> FindAddresses(const std::vector<CFinderWord>& words) {
  std::vector<CFoundAddress> found;
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::u16string_view text = words[w].text;
    std::size_t from = 0;
    std::size_t prefix = 0;
    for (std::size_t start;
         (start = FindAddressStart(text, from, prefix)) != std::u16string_view::npos;) {
      std::size_t end = text.size();
      const char16_t closing = start > 0 ? ClosingOf(text[start - 1]) : 0;
      bool closed = false;
      if (closing != 0) {
        const std::size_t at = text.find(closing, start + prefix);
        if (at != std::u16string_view::npos) {
          end = at;
          closed = true;
        }
      }
      CFoundAddress address{w, start, end, 0};
      const bool hyphenAtLineEnd = !closed && end == text.size() && text.back() == u'-' &&
                                   words[w].lineEndsAfter && w + 1 < words.size();
      if (hyphenAtLineEnd) {
        // One address over two lines, as readers join it: the next line's first word goes on.
        const std::u16string_view next = words[w + 1].text;
        std::size_t nextEnd = next.size();
        if (closing != 0) {
          const std::size_t at = next.find(closing);
          if (at != std::u16string_view::npos) nextEnd = at;
        }
        nextEnd = Trimmed(next, 0, nextEnd);
        if (nextEnd > 0) {
          address.continuedEnd = nextEnd;
          found.push_back(address);
          ++w;  // the continued word is taken
          break;
        }
      }
      address.end = Trimmed(text, start, end);
      if (address.end > start + prefix) found.push_back(address);
      from = std::max(address.end, start + prefix);
    }
  }
  return found;
}

std::u16string AddressText(const std::vector<CFinderWord>& words, const CFoundAddress& address) {
  std::u16string text(words[address.word].text.substr(address.begin, address.end - address.begin));
  if (address.continuedEnd > 0)
    text += words[address.word + 1].text.substr(0, address.continuedEnd);
  return text;
}

std::u16string_view LigatureLetters(char16_t c) {
  switch (c) {
    case u'\uFB00':
      return u"ff";
    case u'\uFB01':
      return u"fi";
    case u'\uFB02':
      return u"fl";
    case u'\uFB03':
      return u"ffi";
    case u'\uFB04':
      return u"ffl";
    case u'\uFB05':
    case u'\uFB06':
      return u"st";
    default:
      return {};
  }
}

bool IsWideReaderSpace(char16_t c) {
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

}  // namespace pdf
