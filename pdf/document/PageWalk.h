#pragma once

#include <optional>
#include <vector>

#include "pdf/document/PageTreeNode.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {

class CPdfDictionary;

// Page search over a built page tree: leaves are counted depth first, children in /Kids
// order. A node met on the way whose /Type is not a name raises PdfExcpt ("Page search",
// "Type entry error"); one whose /Type is neither /Pages nor /Page raises ("Page search",
// "Invalid /Type entry in page tree object"). No recursion, so deep trees are safe.
//
// A CPageWalk remembers the pages it has found from the root and where it stopped, so that
// looking up every page of a document costs linear time in all. It borrows the tree and must
// not outlive it.
class CPageWalk {
 public:
  explicit CPageWalk(PageTreeNode* root);

  // The leaf numbered `pageNumber` (1-based) below the root, or null when there is none;
  // `counter` is then the number of leaves (pageNumber when found). A search that met a bad
  // node raises the same error again whenever it has to pass that node.
  CPdfDictionary* Find(int pageNumber, int& counter);

  // The same search below any node, without memory: `counter` counts the leaves passed so
  // far and grows with each leaf met.
  static CPdfDictionary* FindBelow(PageTreeNode* node, int pageNumber, int& counter);

 private:
  struct Frame {
    PageTreeNode* node;
    size_t next;  // index of the next child to visit
  };
  // The next leaf of the walk, or null at its end. A bad node raises and stays current.
  static CPdfDictionary* NextLeaf(std::vector<Frame>& pending);

  std::vector<Frame> pending_;
  std::vector<CPdfDictionary*> pages_;
  bool finished_ = false;
  std::optional<PdfExcpt> error_;
};

}  // namespace pdf
