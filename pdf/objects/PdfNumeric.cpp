#include "pdf/objects/PdfNumeric.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfSyntax.h"

namespace pdf {
namespace {

constexpr const char* kParseFunction = "CPdfNumeric::ParseFromBuf()";

// Integer text as strtol reads it (optional sign, then digits; no digits gives 0), made
// independent of the width of `long`: 2^31 to 2^32-1 wrap to 32 bits (an unsigned /P written
// as such), larger magnitudes saturate.
int32_t ConvertInteger(const uint8_t* text, int length) {
  int i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t magnitude = 0;
  for (; i < length && syntax::IsDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > UINT32_MAX) magnitude = uint64_t(UINT32_MAX) + 1;  // saturated
  }
  if (negative) return magnitude >= (uint64_t(1) << 31) ? INT32_MIN : -int32_t(magnitude);
  if (magnitude <= uint64_t(INT32_MAX)) return int32_t(magnitude);
  if (magnitude <= uint64_t(UINT32_MAX)) return int32_t(uint32_t(magnitude));
  return INT32_MAX;
}

// Real text as strtod reads it (optional sign, digits with at most one point; nothing valid
// gives 0.0), without the runtime's locale. Too large a value saturates at the largest
// double, too small a one becomes 0.
double ConvertReal(const uint8_t* text, int length) {
  int i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const int start = i;
  bool digits = false, wholeNonZero = false;
  for (; i < length && syntax::IsDigit(text[i]); ++i) {
    digits = true;
    if (text[i] != '0') wholeNonZero = true;
  }
  if (i < length && text[i] == '.') {
    ++i;
    for (; i < length && syntax::IsDigit(text[i]); ++i)
      digits = true;
  }
  if (!digits) return 0.0;
  const char* first = reinterpret_cast<const char*>(text + start);
  const char* last = reinterpret_cast<const char*>(text + i);
  double value = 0.0;
  auto result = std::from_chars(first, last, value, std::chars_format::fixed);
  if (result.ec == std::errc::result_out_of_range) value = wholeNonZero ? DBL_MAX : 0.0;
  return negative ? -value : value;
}

// "%f" text of a real, locale-free; a non-finite value is written as the nearest finite one.
int FormatReal(double value, char* text, int capacity) {
  if (std::isnan(value)) value = 0.0;
  if (std::isinf(value)) value = value > 0 ? DBL_MAX : -DBL_MAX;
  auto result = std::to_chars(text, text + capacity, value, std::chars_format::fixed, 6);
  return static_cast<int>(result.ptr - text);
}

// Longest "%f" text of a double: sign, 309 digits, point, six decimals.
constexpr int kMaxRealText = 320;

}  // namespace

CPdfNumeric CPdfNumeric::MakeReal(double value) {
  CPdfNumeric number;
  number.SetReal(value);
  return number;
}

void CPdfNumeric::SetInt(int32_t value) {
  bits_ = IntegerBits(value);
}

void CPdfNumeric::SetReal(double value) {
  if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
  bits_ = std::bit_cast<uint64_t>(value);
}

bool CPdfNumeric::Equals(const CPdfNumeric& other) const {
  if (IsInteger() != other.IsInteger()) return false;
  return IsInteger() ? GetInt() == other.GetInt() : GetReal() == other.GetReal();
}

std::unique_ptr<IPdfObject> CPdfNumeric::Clone() const {
  return std::make_unique<CPdfNumeric>(*this);
}

int CPdfNumeric::GetRenderSize() const {
  // Only reals of about 1e90 and more need more than the usual 100 bytes.
  if (IsInteger() || std::fabs(GetReal()) < 1e80) return 100;
  char text[kMaxRealText];
  int textLength = FormatReal(GetReal(), text, kMaxRealText);
  return textLength > 100 ? textLength : 100;
}

void CPdfNumeric::Render(uint8_t*& buffer, int& length) const {
  CPdfRenderBuffer out(GetRenderSize());
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfNumeric::AppendTo(CPdfRenderBuffer& out) const {
  char text[kMaxRealText];
  int textLength;
  if (IsInteger()) {
    textLength = static_cast<int>(std::to_chars(text, text + kMaxRealText, GetInt()).ptr - text);
  } else {
    textLength = FormatReal(GetReal(), text, kMaxRealText);
  }
  out.Append(reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(textLength));
}

CPdfNumeric CPdfNumeric::ParseValue(const uint8_t* buffer, int length, int& consumed) {
  int walked = 0;
  bool real = false;
  while (walked < length) {
    uint8_t c = buffer[walked];
    if (!syntax::IsRegular(c)) break;
    if (c == '.') {
      real = true;
    } else if (!syntax::IsDigit(c) && c != '+' && c != '-') {
      throw PdfExcpt(kParseFunction, "Unexpected non-numeric character");
    }
    ++walked;
  }
  if (walked == 0) throw PdfExcpt(kParseFunction, "Error - zero-length numeric value");
  CPdfNumeric number;
  if (real) {
    number.SetReal(ConvertReal(buffer, walked));
  } else {
    number.SetInt(ConvertInteger(buffer, walked));
  }
  consumed = walked;
  return number;
}

std::unique_ptr<CPdfNumeric> CPdfNumeric::ParseFromBuf(const uint8_t* buffer, int length,
                                                       int& consumed) {
  return std::make_unique<CPdfNumeric>(ParseValue(buffer, length, consumed));
}

}  // namespace pdf
