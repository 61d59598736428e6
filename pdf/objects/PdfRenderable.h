#pragma once

#include <cstdint>

namespace pdf {

// Objects that can be written as PDF text, in two passes.
class IPdfRenderable {
 public:
  // Bytes to reserve for the text of this object: exact for booleans, null and decoded
  // strings, a bound for the rest; containers estimate twice the sum of their parts, which
  // also covers names whose escapes triple them (a name's own 2n + 2 does not). Estimates
  // saturate at INT_MAX.
  virtual int GetRenderSize() const = 0;
  // Writes the object's PDF text (no terminating NUL) into a new malloc block of exactly
  // `length` bytes and hands it to the caller, who releases it with free(). Does not change
  // the object. An empty text may come back as a null buffer with length 0.
  virtual void Render(uint8_t*& buffer, int& length) const = 0;
  virtual ~IPdfRenderable() = default;
};

}  // namespace pdf
