#pragma once

namespace ostrel {

// Orderings of the hyperlink table's visible rows. Ties are broken by row index, so every
// ordering is total. The table keeps the mode as an int: a package may carry any byte, and
// values outside 0-5 order nothing.
enum class SortMode : int {
  PageAscending = 0,    // page ascending, ties by row ascending
  PageDescending = 1,   // page descending, ties by row descending
  TypeLinksFirst = 2,   // link annotations first, ties by row ascending
  TypePlainFirst = 3,   // plain-text addresses first, ties by row descending
  ValueAscending = 4,   // value by UTF-16 code unit, a proper prefix first; row ascending
  ValueDescending = 5,  // value descending, ties by row descending
};

// Which header shows a sort arrow, and which one.
enum class SortColumn { None, Value, Type, Page };
enum class SortDirection { Ascending, Descending };

struct SortArrowPlace {
  SortColumn column = SortColumn::None;
  SortDirection direction = SortDirection::Ascending;
  bool operator==(const SortArrowPlace&) const = default;
};

}  // namespace ostrel
