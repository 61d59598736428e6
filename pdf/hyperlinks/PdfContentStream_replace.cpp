// Text replacement inside a page: the strings are cut into character lists, the lists are
// edited, and the strings are rebuilt from them.
#include "pdf/hyperlinks/PdfContentStream.h"

#include <optional>
#include <string>
#include <string_view>

#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/StringBytes.h"

namespace pdf {
namespace {

// Replaces in one character list. `other` is the other list: a node's text position is its
// index in its own list plus the number of nodes of the other list with a smaller string
// index. Both lists are ordered by string index, so positions are found with one forward walk
// and every call costs time linear in the list lengths.
template <typename Node, typename Other, typename Char>
void ReplaceInList(std::vector<Node>& list, const std::vector<Other>& other,
                   std::basic_string_view<Char> search, std::basic_string_view<Char> replacement,
                   int32_t position) {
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
    for (std::size_t k = 0; k < n; ++k) {
      Node node = list[at + k];
      node.stringIndex = stringIndex;
      if (k < m) {
        node.value = static_cast<Value>(replacement[k]);
      } else {
        node.removed = true;
      }
      out.push_back(node);
    }
    for (std::size_t k = n; k < m; ++k) {
      out.push_back(Node{static_cast<Value>(replacement[k]), stringIndex, false});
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
      piece.string->Decode();
      const uint8_t* d = piece.string->GetData();
      const int n = piece.string->GetLength();
      for (int i = 0; i < n; ++i)
        byteList.push_back({d[i], stringIndex, false});
    }
    ++stringIndex;
  }
}

void CPdfContentStream::RebuildStrings() {
  // A character that a shorter replacement took out is left out; every other character,
  // zero units and bytes included, is written back. A string whose content comes out
  // different is marked changed.
  std::size_t unit = 0;
  std::size_t byte = 0;
  int32_t stringIndex = 0;
  for (CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) continue;
    if (piece.mapped) {
      std::u16string text;
      text.reserve(piece.text.size());
      for (; unit < unitList.size() && unitList[unit].stringIndex <= stringIndex; ++unit) {
        const CUnitNode& node = unitList[unit];
        if (node.removed || node.stringIndex != stringIndex) continue;
        text.push_back(static_cast<char16_t>(node.value));
      }
      if (text != piece.text) {
        piece.text = std::move(text);
        piece.changed = true;
      }
    } else {
      std::string content;
      for (; byte < byteList.size() && byteList[byte].stringIndex <= stringIndex; ++byte) {
        const CByteNode& node = byteList[byte];
        if (node.removed || node.stringIndex != stringIndex) continue;
        content.push_back(static_cast<char>(node.value));
      }
      if (content != StringBytes(*piece.string)) {
        SetStringBytes(*piece.string, content);
        piece.changed = true;
      }
    }
    ++stringIndex;
  }
  unitList.clear();
  byteList.clear();
}

void CPdfContentStream::ReplaceText(const std::u16string& search, const std::u16string& replacement,
                                    int32_t position) {
  SplitIntoCharacters();
  std::optional<std::string> searchBytes = NarrowCp1252(search);
  std::optional<std::string> replacementBytes = NarrowCp1252(replacement);
  if (searchBytes && replacementBytes) {
    ReplaceInList(byteList, unitList, std::string_view(*searchBytes),
                  std::string_view(*replacementBytes), position);
  }
  ReplaceInList(unitList, byteList, std::u16string_view(search), std::u16string_view(replacement),
                position);
  RebuildStrings();
}

}  // namespace pdf
