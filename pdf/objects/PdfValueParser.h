#pragma once

#include <cstdint>
#include <memory>

#include "pdf/objects/PdfObject.h"

namespace pdf {

// At a digit, "+", "-" or ".": a reference when the bytes have its exact shape, otherwise a
// number (whose errors propagate).
std::unique_ptr<IPdfObject> ParseReferenceOrNumber(const uint8_t* buffer, int length,
                                                   int& consumed);

// Throws PdfExcpt(function, ...) when a container at `depth` would pass kMaxNestingDepth.
void CheckNestingDepth(int depth, const char* function);

}  // namespace pdf
