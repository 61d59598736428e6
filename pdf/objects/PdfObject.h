#pragma once

#include <memory>

#include "pdf/objects/PdfObjectType.h"

namespace pdf {

// Every PDF value. Objects are deleted through this interface; other capabilities
// (IPdfCryptable, IPdfRenderable, IPdfCollection, IPdfString) are reached with dynamic_cast,
// a null result meaning the object lacks that capability.
class IPdfObject {
 public:
  // One of PdfObjectType.
  virtual int GetType() const = 0;
  // A deep copy that shares nothing with this object; the caller owns it.
  virtual std::unique_ptr<IPdfObject> Clone() const = 0;
  virtual ~IPdfObject() = default;
};

}  // namespace pdf
