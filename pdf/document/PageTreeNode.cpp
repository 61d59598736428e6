#include "pdf/document/PageTreeNode.h"

#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfName.h"

namespace pdf {

bool PageTreeNode::IsIntermediate(const CPdfDictionary& dictionary, bool& known) {
  const IPdfObject* type = dictionary.Get("Type");
  known = true;
  if (type == nullptr) return dynamic_cast<const CPdfArray*>(dictionary.Get("Kids")) != nullptr;
  const auto* name = dynamic_cast<const CPdfName*>(type);
  known = name != nullptr;
  return name != nullptr && name->GetName() == "Pages";
}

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
