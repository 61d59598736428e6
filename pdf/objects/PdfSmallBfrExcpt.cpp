/*
 * Builds the too-small-buffer error, which always carries the code kInvalidRequest.
 */
#include "pdf/objects/PdfSmallBfrExcpt.h"

#include <utility>

namespace pdf {

// The strings are by-value copies, so moving them leaves the caller's own intact.
PdfSmallBfrExcpt::PdfSmallBfrExcpt(std::string function, std::string message, int availableSize,
                                   int requiredSize)
    : PdfExcpt(PdfErrorCode::kInvalidRequest, std::move(function), std::move(message)),
      availableSize_(availableSize),
      requiredSize_(requiredSize) {}

}  // namespace pdf
