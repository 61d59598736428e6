// Limits of the document layer. Each message that enforces one names it.
#pragma once

namespace pdf {

// Highest object number a document can be saved with: the writer lists every number from 1
// up to the highest in its cross-reference table, so a few objects with huge numbers would
// otherwise make a table of gigabytes. The PDF format's own limit.
inline constexpr int kMaxObjectNumber = 8388607;

// Most nodes a page tree may have. A tree whose /Kids name the same subtrees again and again
// would otherwise grow exponentially from a small file.
inline constexpr int kMaxPageTreeNodes = 1 << 20;

// Most levels of intermediate nodes between the page tree's root and a page. Writers keep
// trees a few levels deep; a chain of thousands is made to exhaust readers that recurse.
inline constexpr int kMaxPageTreeDepth = 1024;

}  // namespace pdf
