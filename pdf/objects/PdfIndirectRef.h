#pragma once

#include <cstdint>
#include <memory>

#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

// A reference "objNum genNum R".
class CPdfIndirectRef : public IPdfObject, public IPdfRenderable {
 public:
  CPdfIndirectRef() = default;
  CPdfIndirectRef(int32_t objNum, int32_t genNum) : objNum_(objNum), genNum_(genNum) {}
  CPdfIndirectRef(const CPdfIndirectRef&) = default;
  CPdfIndirectRef& operator=(const CPdfIndirectRef&) = default;

  int32_t GetObjNum() const { return objNum_; }
  int32_t GetGenNum() const { return genNum_; }
  void SetObjNum(int32_t value) { objNum_ = value; }
  void SetGenNum(int32_t value) { genNum_ = value; }
  // The numbers as integer objects.
  CPdfNumeric GetObjNumber() const { return CPdfNumeric(objNum_); }
  CPdfNumeric GetGenNumber() const { return CPdfNumeric(genNum_); }
  // Both numbers equal.
  bool Equals(const CPdfIndirectRef& other) const;

  int GetType() const override { return pdfIndirectRef; }
  std::unique_ptr<IPdfObject> Clone() const override;
  int GetRenderSize() const override { return 100; }
  // "%d %d R" with the integer values of the two numbers.
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // Number, white space, number, white space, "R" (consumed through the "R"); the white space
  // may be of any length and hold comments. A number with a point is read as 0. Throws PdfExcpt
  // ("CPdfIndirectRef::ParseFromBuf()", or the number parser's).
  static std::unique_ptr<CPdfIndirectRef> ParseFromBuf(const uint8_t* buffer, int length,
                                                       int& consumed);
  // The same parse without raising: null wherever ParseFromBuf would throw. Containers use
  // it to tell "12 0 R" from the number 12.
  static std::unique_ptr<CPdfIndirectRef> TryParseFromBuf(const uint8_t* buffer, int length,
                                                          int& consumed);

 private:
  int32_t objNum_ = 0;
  int32_t genNum_ = 0;
};

}  // namespace pdf
