#include "pdf/document/PageTreeNode.h"

namespace pdf {

PageTreeNode::~PageTreeNode() {
  // Move every descendant into one list before any is deleted, so each destructor call finds
  // its node already without children.
  std::vector<std::unique_ptr<PageTreeNode>> pending = std::move(children);
  for (size_t i = 0; i < pending.size(); ++i) {
    auto& grandchildren = pending[i]->children;
    for (auto& child : grandchildren)
      pending.push_back(std::move(child));
    grandchildren.clear();
  }
}

}  // namespace pdf
