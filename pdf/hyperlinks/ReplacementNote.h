// What a replacement did to the layout around a new value, for the user to hear of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pdf {

struct CReplacementNote {
  enum class Kind {
    kCondensed,      // the value is condensed to `percent` % to fit its place
    kMoved,          // even at the least it may be condensed to, the rest of its line moves
                     // `points` to the right
    kLeavesPage,     // `word` would then leave the page's visible box
    kForm,           // the value stands in a form drawn on `pages`: every one shows the new value
    kUnknownWidths,  // its font's widths are not known: the rest of its line may move
  };
  Kind kind = Kind::kCondensed;
  std::size_t request = 0;  // index into the requests Replace was given
  int32_t page = 0;
  int percent = 100;
  double points = 0;
  std::u16string word;
  std::vector<int32_t> pages;
};

}  // namespace pdf
