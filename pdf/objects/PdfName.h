#pragma once

#include <memory>
#include <string>

#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"
#include "pdf/objects/PdfStringInterface.h"

namespace pdf {

class CPdfRenderBuffer;

// A name: its characters without the leading "/", escapes ("#xx") resolved. A name on the
// list of well-known ones (WellKnownNames.h) points at the list's text instead of holding its
// own: a document holds millions of names (/Type /Annot, /S /URI, ...), nearly all of them
// on the list.
class CPdfName : public IPdfObject, public IPdfString, public IPdfRenderable {
 public:
  // The empty name.
  CPdfName();
  explicit CPdfName(std::string name);
  CPdfName(const CPdfName& other);
  CPdfName& operator=(const CPdfName& other);
  // The other name is left empty.
  CPdfName(CPdfName&& other) noexcept;
  CPdfName& operator=(CPdfName&& other) noexcept;
  ~CPdfName() override;

  const std::string& GetName() const { return *text_; }
  void SetName(std::string name);
  // Byte-for-byte equal texts.
  bool Equals(const CPdfName& other) const {
    return text_ == other.text_ || *text_ == *other.text_;
  }

  int GetType() const override { return pdfName; }
  std::unique_ptr<IPdfObject> Clone() const override;
  const char* GetString() const override { return text_->c_str(); }
  int GetLength() const override { return static_cast<int>(text_->size()); }
  void Clear() override;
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
  // The list's text, or one of the name's own.
  static const std::string* HoldText(std::string text);
  void DeleteText();

  const std::string* text_;
};

}  // namespace pdf
