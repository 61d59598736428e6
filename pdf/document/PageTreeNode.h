#pragma once

#include <memory>
#include <vector>

#include "pdf/objects/PdfIndirectRef.h"

namespace pdf {

class CPdfDictionary;

// One node of a document's page tree: an intermediate /Pages node or a leaf. The dictionary
// is borrowed from the document's object table; children are owned, in /Kids order.
struct PageTreeNode {
  // Whether `dictionary` is an intermediate node: /Type /Pages, or, where /Type was left
  // out, a /Kids array (readers take such a node by what it holds). False for a /Page leaf
  // and any other /Type. `known` is false when /Type is there but not a name.
  static bool IsIntermediate(const CPdfDictionary& dictionary, bool& known);

  PageTreeNode(CPdfDictionary* dictionary, const CPdfIndirectRef& reference)
      : dictionary(dictionary), reference(reference) {}
  // Deletes the subtree without recursion, so that deep trees cannot exhaust the stack.
  ~PageTreeNode();
  PageTreeNode(const PageTreeNode&) = delete;
  PageTreeNode& operator=(const PageTreeNode&) = delete;

  CPdfDictionary* dictionary;
  std::vector<std::unique_ptr<PageTreeNode>> children;
  // The reference through which the node was reached (the catalog's /Pages for the root,
  // the /Kids element for the others).
  CPdfIndirectRef reference;
};

}  // namespace pdf
