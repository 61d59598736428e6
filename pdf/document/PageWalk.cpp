/*
 * Walks the page tree with an explicit stack of frames, each pairing a node with the index of its
 * next child, and yields leaves one at a time. Find keeps its stack between calls and appends each
 * leaf to a list, so a later lookup answers from the list or resumes the walk. FindBelow starts a
 * fresh stack per call and touches no stored state.
 */
#include "pdf/document/PageWalk.h"

#include <cstdint>

#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfName.h"

namespace pdf {
namespace {

constexpr const char* kPageSearch = "Page search";

// True for a /Page leaf, false for a /Pages node.
bool IsLeaf(const PageTreeNode& node) {
  bool known = false;
  if (PageTreeNode::IsIntermediate(*node.dictionary, known)) return false;
  if (!known) throw PdfExcpt(kPageSearch, "Type entry error");
  const auto* type = dynamic_cast<const CPdfName*>(node.dictionary->Get("Type"));
  if (type == nullptr || type->GetName() == "Page") return true;  // no /Type and no /Kids
  throw PdfExcpt(kPageSearch, "Invalid /Type entry in page tree object");
}

}  // namespace

CPageWalk::CPageWalk(PageTreeNode* root) {
  if (root != nullptr) pending_.push_back({root, 0});
}

CPdfDictionary* CPageWalk::NextLeaf(std::vector<Frame>& pending) {
  while (!pending.empty()) {
    Frame& frame = pending.back();
    // Nodes are classified on first sight, before any child is taken; a throw here leaves the
    // frame on the stack.
    if (frame.next == 0 && IsLeaf(*frame.node)) {
      CPdfDictionary* leaf = frame.node->dictionary;
      pending.pop_back();
      return leaf;
    }
    if (frame.next >= frame.node->children.size()) {
      pending.pop_back();
      continue;
    }
    // The index advances before the push, since push_back may reallocate the stack and leave
    // `frame` dangling.
    PageTreeNode* child = frame.node->children[frame.next++].get();
    pending.push_back({child, 0});
  }
  return nullptr;
}

CPdfDictionary* CPageWalk::Find(int pageNumber, int& counter) {
  // A page number below 1 is never reached: such a search passes every leaf.
  const size_t wanted = pageNumber >= 1 ? static_cast<size_t>(pageNumber) : SIZE_MAX;
  while (pages_.size() < wanted && !finished_) {
    // Reached only when the list is too short, so pages found before the bad node can still be
    // looked up.
    if (error_) throw *error_;
    try {
      CPdfDictionary* leaf = NextLeaf(pending_);
      if (leaf == nullptr)
        finished_ = true;
      else
        pages_.push_back(leaf);
    } catch (const PdfExcpt& error) {
      error_ = error;
      throw;
    }
  }
  if (pages_.size() >= wanted) {
    counter = pageNumber;
    return pages_[wanted - 1];
  }
  counter = static_cast<int>(pages_.size());
  return nullptr;
}

CPdfDictionary* CPageWalk::FindBelow(PageTreeNode* node, int pageNumber, int& counter) {
  if (node == nullptr) return nullptr;
  std::vector<Frame> pending{{node, 0}};
  // With `counter` at 4 and page 6 wanted, the second leaf below `node` is returned.
  while (CPdfDictionary* leaf = NextLeaf(pending))
    if (++counter == pageNumber) return leaf;
  return nullptr;
}

}  // namespace pdf
