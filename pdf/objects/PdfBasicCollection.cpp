/*
 * Stores owned objects in a vector, where an index out of range gives null or does nothing.
 */
#include "pdf/objects/PdfBasicCollection.h"

namespace pdf {

CPdfBasicCollection::~CPdfBasicCollection() {
  Clear();
}

void CPdfBasicCollection::Add(std::unique_ptr<IPdfObject> element) {
  elements_.push_back(std::move(element));
}

IPdfObject* CPdfBasicCollection::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return elements_[static_cast<size_t>(index)].get();
}

void CPdfBasicCollection::Clear() {
  // First to last, as the elements were added.
  for (auto& element : elements_)
    element.reset();
  elements_.clear();
}

void CPdfBasicCollection::RemoveAt(int index) {
  // The element is deleted only after the vector has closed the gap; for an index out of range
  // this resets a null pointer, which has no effect.
  ReleaseAt(index).reset();
}

std::unique_ptr<IPdfObject> CPdfBasicCollection::ReleaseAt(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  auto element = std::move(elements_[static_cast<size_t>(index)]);
  elements_.erase(elements_.begin() + index);
  return element;
}

}  // namespace pdf
