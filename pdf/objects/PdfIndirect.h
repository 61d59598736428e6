#pragma once

#include <cstdint>
#include <memory>

#include "pdf/objects/ParseMode.h"
#include "pdf/objects/PdfCryptable.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

// An indirect object "objNum genNum obj <object> endobj". Owns its object, which may be
// absent (an empty indirect object renders as nothing).
class CPdfIndirect : public IPdfObject, public IPdfCryptable, public IPdfRenderable {
 public:
  // Object 0 0 without object.
  CPdfIndirect() = default;
  CPdfIndirect(int32_t objNum, int32_t genNum, std::unique_ptr<IPdfObject> object = nullptr);
  // Clones the object.
  CPdfIndirect(const CPdfIndirect& other);
  CPdfIndirect& operator=(const CPdfIndirect&) = delete;

  int32_t GetObjNum() const { return objNum_; }
  int32_t GetGenNum() const { return genNum_; }
  void SetObjNum(int32_t value) { objNum_ = value; }
  void SetGenNum(int32_t value) { genNum_ = value; }
  // The numbers as integer objects.
  CPdfNumeric GetObjNumber() const { return CPdfNumeric(objNum_); }
  CPdfNumeric GetGenNumber() const { return CPdfNumeric(genNum_); }
  // The held object (borrowed), or null.
  IPdfObject* GetObject() const { return object_.get(); }
  // Takes ownership of `object`; an object held before is deleted.
  void SetObject(std::unique_ptr<IPdfObject> object) { object_ = std::move(object); }
  // Hands the held object to the caller and leaves the indirect object empty.
  std::unique_ptr<IPdfObject> ReleaseObject() { return std::move(object_); }

  int GetType() const override { return pdfIndirect; }
  std::unique_ptr<IPdfObject> Clone() const override;
  // Derives the per-object key (MD5 of the key, three bytes of the object number and two of
  // the generation, least significant first; keyLength + 5 bytes of it, at most 16) and
  // calls Crypt of the object with it. Does nothing for an object that is not cryptable.
  void Crypt(const uint8_t* key, int keyLength) override;
  // 0 without object. Throws PdfExcpt ("unknown", "Error: NULL in indirect object") when
  // the object cannot be rendered.
  int GetRenderSize() const override;
  // "objNum genNum obj\r\n", the object, "\r\nendobj"; nothing without object.
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // Object number, generation, "obj", one object, "endobj" (consumed through "endobj"), white
  // space and comments of any length between the tokens. Where "endobj" is missing and the
  // next object's header follows, the object ends before that header. Throws PdfExcpt
  // ("CPdfIndirect::ParseFromBuf()", or a nested parser's). In repair mode what follows a
  // dictionary, array or stream up to "endobj" or the next header is passed over, and the
  // object's parts are read in repair mode (ParseMode).
  static std::unique_ptr<CPdfIndirect> ParseFromBuf(const uint8_t* buffer, int length,
                                                    int& consumed,
                                                    ParseMode mode = ParseMode::kStrict);

 private:
  int32_t objNum_ = 0;
  int32_t genNum_ = 0;
  std::unique_ptr<IPdfObject> object_;
};

}  // namespace pdf
