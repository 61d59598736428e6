#pragma once

#include "pdf/objects/PdfExcpt.h"

namespace pdf {

// Raised when a caller's buffer is missing or smaller than required; the caller allocates
// GetRequiredSize() bytes and calls again. Catch it before PdfExcpt.
class PdfSmallBfrExcpt : public PdfExcpt {
 public:
  PdfSmallBfrExcpt(std::string function, std::string message, int availableSize, int requiredSize);

  int GetAvailableSize() const { return availableSize_; }
  int GetRequiredSize() const { return requiredSize_; }

 private:
  int availableSize_;
  int requiredSize_;
};

}  // namespace pdf
