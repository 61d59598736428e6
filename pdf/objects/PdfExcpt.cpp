/*
 * Builds the engine's exception through constructors that all end in the one taking a code, then
 * lets callers add context as it travels up. The setters return the exception itself, so calls can
 * be chained.
 */
#include "pdf/objects/PdfExcpt.h"

#include <utility>

namespace pdf {

PdfExcpt::PdfExcpt(std::string message) : PdfExcpt("unknown", std::move(message)) {}

PdfExcpt::PdfExcpt(std::string function, std::string message)
    : PdfExcpt(PdfErrorCode::kMalformed, std::move(function), std::move(message)) {}

// The base class is initialized before the members, so it copies `message` before message_ moves
// it away.
PdfExcpt::PdfExcpt(PdfErrorCode code, std::string function, std::string message)
    : std::runtime_error(message),
      function_(std::move(function)),
      message_(std::move(message)),
      code_(code) {}

PdfExcpt& PdfExcpt::SetObjectNumberIfUnknown(int32_t number) {
  if (!objectNumber_) objectNumber_ = number;
  return *this;
}

PdfExcpt& PdfExcpt::SetOffsetIfUnknown(int64_t offset) {
  if (!offset_) offset_ = offset;
  return *this;
}

// Changes even a known offset: 20 in a part that starts at 100 becomes 120.
PdfExcpt& PdfExcpt::AddOffsetBase(int64_t base) {
  offset_ = base + offset_.value_or(0);
  return *this;
}

PdfExcpt& PdfExcpt::SetDetail(std::string detail) {
  detail_ = std::move(detail);
  return *this;
}

std::string PdfExcpt::DescribeContext() const {
  std::string place;
  if (objectNumber_) place += "object " + std::to_string(*objectNumber_);
  if (offset_) place += (place.empty() ? "byte " : ", byte ") + std::to_string(*offset_);
  if (!place.empty()) place += ", in " + function_;
  if (detail_.empty()) return place;
  return place.empty() ? detail_ : detail_ + "\n" + place;
}

}  // namespace pdf
