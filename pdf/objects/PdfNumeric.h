#pragma once

#include <bit>
#include <cstdint>
#include <memory>

#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

// A number: either an integer (signed 32 bits; the real part is 0.0) or a real (the
// integer part is 0).
class CPdfNumeric : public IPdfObject, public IPdfRenderable {
 public:
  explicit CPdfNumeric(int32_t value = 0) : bits_(IntegerBits(value)) {}
  CPdfNumeric(const CPdfNumeric&) = default;
  CPdfNumeric& operator=(const CPdfNumeric&) = default;

  // A real number.
  static CPdfNumeric MakeReal(double value);

  // Stores the integer, clears the real to 0.0 and marks the number integer.
  void SetInt(int32_t value);
  // Stores the real, clears the integer to 0 and marks the number real.
  void SetReal(double value);
  bool IsInteger() const { return (bits_ >> 32) == kIntegerTag; }
  int32_t GetInt() const {
    return IsInteger() ? static_cast<int32_t>(static_cast<uint32_t>(bits_)) : 0;
  }
  double GetReal() const { return IsInteger() ? 0.0 : std::bit_cast<double>(bits_); }
  // The value whatever its kind (the integer converted, or the real).
  double GetValue() const { return IsInteger() ? GetInt() : GetReal(); }
  // Same kind and the same value (reals compared exactly); 1 and 1.0 differ.
  bool Equals(const CPdfNumeric& other) const;

  int GetType() const override { return pdfNumeric; }
  std::unique_ptr<IPdfObject> Clone() const override;
  // 100, or the exact text length of a real whose text is longer than that.
  int GetRenderSize() const override;
  // "%d" for an integer, "%f" (six decimals) for a real.
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // A run of digits, "+", "-", "." up to the first whitespace or delimiter (or the end).
  // Integers from 2^31 to 2^32-1 wrap to their 32-bit two's complement; larger ones
  // saturate. Throws PdfExcpt ("CPdfNumeric::ParseFromBuf()").
  static std::unique_ptr<CPdfNumeric> ParseFromBuf(const uint8_t* buffer, int length,
                                                   int& consumed);
  // The same parse into a value (no allocation).
  static CPdfNumeric ParseValue(const uint8_t* buffer, int length, int& consumed);

 private:
  // One word holds either kind, so that the millions of numbers of a large document take
  // little room: a real is its double, an integer sits in the low half of a NaN whose upper
  // half no real has (SetReal makes every NaN the standard quiet one).
  static constexpr uint64_t kIntegerTag = 0x7FF40000u;
  static constexpr uint64_t IntegerBits(int32_t value) {
    return kIntegerTag << 32 | static_cast<uint32_t>(value);
  }
  uint64_t bits_;
};

}  // namespace pdf
