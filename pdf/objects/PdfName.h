#pragma once

#include <memory>
#include <string>

#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"
#include "pdf/objects/PdfStringInterface.h"

namespace pdf {

class CPdfRenderBuffer;

// A name: its characters without the leading "/", escapes ("#xx") resolved.
class CPdfName : public IPdfObject, public IPdfString, public IPdfRenderable {
 public:
  CPdfName() = default;
  explicit CPdfName(std::string name) : name_(std::move(name)) {}
  CPdfName(const CPdfName&) = default;
  CPdfName& operator=(const CPdfName&) = default;
  CPdfName(CPdfName&&) noexcept = default;
  CPdfName& operator=(CPdfName&&) noexcept = default;

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Byte-for-byte equal texts.
  bool Equals(const CPdfName& other) const { return name_ == other.name_; }

  int GetType() const override { return pdfName; }
  std::unique_ptr<IPdfObject> Clone() const override;
  const char* GetString() const override { return name_.c_str(); }
  int GetLength() const override { return static_cast<int>(name_.size()); }
  void Clear() override { name_.clear(); }
  int GetRenderSize() const override;
  // "/" and the name; delimiters, whitespace, form feed and "#" written as "#xx".
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // "/" and a name up to the first whitespace or delimiter (or the end).
  // Throws PdfExcpt ("CPdfName::ParseFromBuf()").
  static std::unique_ptr<CPdfName> ParseFromBuf(const uint8_t* buffer, int length, int& consumed);
  // The same name as a value (a dictionary holds its keys so).
  static CPdfName ParseValue(const uint8_t* buffer, int length, int& consumed);

 private:
  std::string name_;
};

}  // namespace pdf
