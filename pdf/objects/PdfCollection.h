#pragma once

#include <memory>

#include "pdf/objects/PdfObject.h"

namespace pdf {

// An ordered collection that owns its elements (arrays, dictionaries of entries).
class IPdfCollection {
 public:
  // Appends at the end and takes ownership.
  virtual void Add(std::unique_ptr<IPdfObject> element) = 0;
  virtual int GetCount() const = 0;
  // The element at a 0-based index (borrowed), or null when the index is out of range.
  virtual IPdfObject* GetAt(int index) const = 0;
  // Deletes every element.
  virtual void Clear() = 0;
  // Deletes the element at the index; an index out of range does nothing.
  virtual void RemoveAt(int index) = 0;
  virtual ~IPdfCollection() = default;
};

}  // namespace pdf
