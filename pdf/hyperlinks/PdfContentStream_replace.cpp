// Text replacement inside a page: the strings are cut into character lists, the lists are
// edited, and the strings are rebuilt from them.
#include "pdf/hyperlinks/PdfContentStream.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

// Replaces in one character list. `other` is the other list: a node's text position is its
// index in its own list plus the number of nodes of the other list with a smaller string
// index. Both lists are ordered by string index, so positions are found with one forward walk
// and every call costs time linear in the list lengths.
// `fallback` tells for a string index whether a replacement landing there goes into the
// fallback font.
template <typename Node, typename Other, typename Char>
void ReplaceInList(std::vector<Node>& list, const std::vector<Other>& other,
                   std::basic_string_view<Char> search, std::basic_string_view<Char> replacement,
                   int32_t position, const std::function<bool(int32_t)>& fallback) {
  using Value = decltype(Node::value);
  const std::size_t n = search.size();
  const std::size_t m = replacement.size();
  if (n == 0 || list.size() < n) return;

  auto matchesAt = [&](std::size_t at) {
    if (list.size() - at < n) return false;
    for (std::size_t k = 0; k < n; ++k) {
      const Node& node = list[at + k];
      if (node.removed || node.value != static_cast<Value>(search[k])) return false;
    }
    return true;
  };
  // Writes the replaced run that starts at `at` to `out`.
  auto emitReplacement = [&](std::size_t at, std::vector<Node>& out) {
    const int32_t stringIndex = list[at].stringIndex;
    const bool inFallback = fallback && fallback(stringIndex);
    for (std::size_t k = 0; k < n; ++k) {
      Node node = list[at + k];
      node.stringIndex = stringIndex;
      if (k < m) {
        node.value = static_cast<Value>(replacement[k]);
        node.fallback = inFallback;
      } else {
        node.removed = true;
      }
      out.push_back(node);
    }
    for (std::size_t k = n; k < m; ++k) {
      out.push_back(Node{static_cast<Value>(replacement[k]), stringIndex, false, inFallback});
    }
  };

  if (position != 0) {
    // The first match whose text position j satisfies |j - position| < n.
    const int64_t low = static_cast<int64_t>(position) - static_cast<int64_t>(n);
    const int64_t high = static_cast<int64_t>(position) + static_cast<int64_t>(n);
    std::size_t otherBefore = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      while (otherBefore < other.size() && other[otherBefore].stringIndex < list[i].stringIndex) {
        ++otherBefore;
      }
      const int64_t j = static_cast<int64_t>(i + otherBefore);
      if (j >= high) return;
      if (j <= low || !matchesAt(i)) continue;
      std::vector<Node> run;
      run.reserve(m > n ? m : n);
      emitReplacement(i, run);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i),
                 list.begin() + static_cast<std::ptrdiff_t>(i + n));
      list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), run.begin(), run.end());
      return;
    }
    return;
  }

  // Every match, left to right, in the list as it stood: the output is built in one pass.
  std::vector<Node> out;
  out.reserve(list.size());
  std::size_t i = 0;
  while (i < list.size()) {
    if (matchesAt(i)) {
      emitReplacement(i, out);
      i += n;
    } else {
      out.push_back(list[i]);
      ++i;
    }
  }
  list = std::move(out);
}

}  // namespace

void CPdfContentStream::SplitIntoCharacters() {
  unitList.clear();
  byteList.clear();
  int32_t stringIndex = 0;
  for (CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) continue;
    if (piece.mapped) {
      for (char16_t unit : piece.text)
        unitList.push_back({unit, stringIndex, false});
    } else {
      Decode(piece);
      for (const char c : piece.codes)
        byteList.push_back({static_cast<uint8_t>(c), stringIndex, false});
    }
    ++stringIndex;
  }
}

void CPdfContentStream::RebuildStrings() {
  // A character that a shorter replacement took out is left out; every other character,
  // zero units and bytes included, is written back. A string whose content comes out
  // different is marked changed. A run of characters marked for the fallback font becomes a
  // piece of its own, between the two parts of its string.
  struct CPart {
    bool fallback = false;
    std::u16string text;  // a mapped string's or a fallback run's
    std::string bytes;    // an unmapped string's
  };
  std::size_t unit = 0;
  std::size_t byte = 0;
  int32_t stringIndex = 0;
  std::vector<CPdfContentPiece> rebuilt;
  rebuilt.reserve(pieces.size());
  for (CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) {
      rebuilt.push_back(std::move(piece));
      continue;
    }
    std::vector<CPart> parts(1);
    const auto partFor = [&](bool fallback) -> CPart& {
      if (parts.back().fallback != fallback) parts.push_back(CPart{fallback, {}, {}});
      return parts.back();
    };
    if (piece.mapped) {
      parts.back().text.reserve(piece.text.size());
      for (; unit < unitList.size() && unitList[unit].stringIndex <= stringIndex; ++unit) {
        const CUnitNode& node = unitList[unit];
        if (node.removed || node.stringIndex != stringIndex) continue;
        partFor(node.fallback && !piece.fallback).text.push_back(static_cast<char16_t>(node.value));
      }
    } else {
      for (; byte < byteList.size() && byteList[byte].stringIndex <= stringIndex; ++byte) {
        const CByteNode& node = byteList[byte];
        if (node.removed || node.stringIndex != stringIndex) continue;
        if (node.fallback) {
          partFor(true).text.push_back(WidenCp1252(node.value));
        } else {
          partFor(false).bytes.push_back(static_cast<char>(node.value));
        }
      }
    }
    ++stringIndex;
    if (parts.size() == 1) {
      CPart& whole = parts.front();
      if (piece.mapped && whole.text != piece.text) {
        piece.text = Keep(whole.text);
        piece.changed = true;
      } else if (!piece.mapped && whole.bytes != piece.codes) {
        piece.codes = Keep(whole.bytes);
        piece.changed = true;
      }
      rebuilt.push_back(std::move(piece));
      continue;
    }
    // The string's own parts keep its font and form; each starts and ends the string again,
    // empty ones too, so that the fallback glue always has a string on either side.
    if (parts.back().fallback) parts.push_back(CPart{});
    for (CPart& part : parts) {
      CPdfContentPiece split;
      split.isString = true;
      split.codes = Keep(part.bytes);
      split.text = Keep(part.text);
      split.font = piece.font;
      split.mapped = part.fallback || piece.mapped;
      split.fallback = part.fallback;
      split.changed = true;
      rebuilt.push_back(split);
    }
  }
  pieces = std::move(rebuilt);
  std::vector<CLayoutMark>().swap(layoutMarks);  // the layout walk reads the pieces again
  layoutMarked = false;
  unitList.clear();
  byteList.clear();
}

void CPdfContentStream::ReplaceText(const std::u16string& search, const std::u16string& replacement,
                                    int32_t position) {
  ReplaceText(search, replacement, position, FontLookup());
}

void CPdfContentStream::ReplaceText(const std::u16string& search, const std::u16string& replacement,
                                    int32_t position, const FontLookup& fonts) {
  SplitIntoCharacters();
  std::vector<const CPdfContentPiece*> strings;
  for (const CPdfContentPiece& piece : pieces)
    if (piece.IsString()) strings.push_back(&piece);
  std::function<bool(int32_t)> fallback;
  const CFontRepertoire fallbackFont = CFontRepertoire::CodePage1252();
  if (fonts) {
    fallback = [&](int32_t stringIndex) {
      const CPdfContentPiece& piece = *strings[static_cast<std::size_t>(stringIndex)];
      if (piece.fallback) return true;
      if (fonts(piece.Font(), piece.mapped).CanWrite(replacement)) return false;
      const std::u16string missing = fallbackFont.Missing(replacement);
      if (!missing.empty()) {
        unitList.clear();
        byteList.clear();
        throw PdfExcpt(PdfErrorCode::kUnsupported, "CPdfDocument::Replace()",
                       "The new value cannot be written on page " + std::to_string(page) +
                           ": neither the page's font nor the fallback font has " +
                           NameCharacters(missing));
      }
      return true;
    };
  }
  // A replacement that the fallback font can write also goes into strings of fonts without
  // a map that cannot write it.
  std::optional<std::string> searchBytes = NarrowCp1252(search);
  std::optional<std::string> replacementBytes = NarrowCp1252(replacement);
  if (searchBytes && replacementBytes) {
    ReplaceInList(byteList, unitList, std::string_view(*searchBytes),
                  std::string_view(*replacementBytes), position, fallback);
  } else if (searchBytes && fallback) {
    // A value beyond code page 1252 cannot go into a string without a map, nor into the
    // fallback font: a match there is refused (the check raises), not passed over.
    std::vector<CByteNode> probe = byteList;
    ReplaceInList(probe, unitList, std::string_view(*searchBytes), std::string_view(*searchBytes),
                  position, fallback);
  }
  ReplaceInList(unitList, byteList, std::u16string_view(search), std::u16string_view(replacement),
                position, fallback);
  RebuildStrings();
}

}  // namespace pdf
