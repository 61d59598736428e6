#pragma once

namespace pdf {

// String-like objects: CPdfString and CPdfName.
class IPdfString {
 public:
  // NUL-terminated text, borrowed; valid until the next call or until the content changes.
  virtual const char* GetString() const = 0;
  // Content length (bytes, or hex digits for a string held in hex form).
  virtual int GetLength() const = 0;
  // Empties the content.
  virtual void Clear() = 0;
  virtual ~IPdfString() = default;
};

}  // namespace pdf
