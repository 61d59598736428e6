#include "pdf/objects/PdfExcpt.h"

#include <utility>

namespace pdf {

PdfExcpt::PdfExcpt(std::string message) : function_("unknown"), message_(std::move(message)) {}

PdfExcpt::PdfExcpt(std::string function, std::string message)
    : function_(std::move(function)), message_(std::move(message)) {}

}  // namespace pdf
