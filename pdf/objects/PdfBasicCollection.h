#pragma once

#include <memory>
#include <vector>

#include "pdf/objects/PdfCollection.h"

namespace pdf {

// Owning ordered storage shared by arrays and dictionaries. GetAt is constant time;
// RemoveAt shifts the later elements. Destruction deletes elements first to last.
class CPdfBasicCollection : public IPdfCollection {
 public:
  CPdfBasicCollection() = default;
  CPdfBasicCollection(const CPdfBasicCollection&) = delete;
  CPdfBasicCollection& operator=(const CPdfBasicCollection&) = delete;
  ~CPdfBasicCollection() override;

  void Add(std::unique_ptr<IPdfObject> element) override;
  int GetCount() const override { return static_cast<int>(elements_.size()); }
  IPdfObject* GetAt(int index) const override;
  void Clear() override;
  void RemoveAt(int index) override;

 protected:
  // Takes the element at the index out without deleting it (null when out of range).
  std::unique_ptr<IPdfObject> ReleaseAt(int index);

  std::vector<std::unique_ptr<IPdfObject>> elements_;
};

}  // namespace pdf
