#include "pdf/objects/PdfIndirect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pdf/objects/Md5.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNull.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/PdfSyntax.h"

namespace pdf {
namespace {

constexpr const char* kParseFunction = "CPdfIndirect::ParseFromBuf()";

bool StartsWith(const uint8_t* at, int left, const char* word) {
  const int size = static_cast<int>(std::strlen(word));
  return left >= size && std::memcmp(at, word, static_cast<size_t>(size)) == 0;
}

}  // namespace

CPdfIndirect::CPdfIndirect(int32_t objNum, int32_t genNum, std::unique_ptr<IPdfObject> object)
    : objNum_(objNum), genNum_(genNum), object_(std::move(object)) {}

CPdfIndirect::CPdfIndirect(const CPdfIndirect& other)
    : IPdfObject(),
      IPdfCryptable(),
      IPdfRenderable(),
      objNum_(other.objNum_),
      genNum_(other.genNum_),
      object_(other.object_ ? other.object_->Clone() : nullptr) {}

std::unique_ptr<IPdfObject> CPdfIndirect::Clone() const {
  return std::make_unique<CPdfIndirect>(*this);
}

void CPdfIndirect::Crypt(const uint8_t* key, int keyLength) {
  auto* cryptable = dynamic_cast<IPdfCryptable*>(object_.get());
  if (cryptable == nullptr) return;
  if (keyLength < 0) keyLength = 0;
  std::vector<uint8_t> material(static_cast<size_t>(keyLength) + 5);
  if (keyLength > 0) std::memcpy(material.data(), key, static_cast<size_t>(keyLength));
  const auto objNum = static_cast<uint32_t>(GetObjNum());
  const auto genNum = static_cast<uint32_t>(GetGenNum());
  uint8_t* tail = material.data() + keyLength;
  tail[0] = uint8_t(objNum);
  tail[1] = uint8_t(objNum >> 8);
  tail[2] = uint8_t(objNum >> 16);
  tail[3] = uint8_t(genNum);
  tail[4] = uint8_t(genNum >> 8);
  const std::array<uint8_t, 16> objectKey = Md5Digest(material.data(), material.size());
  cryptable->Crypt(objectKey.data(), std::min(keyLength + 5, 16));
}

int CPdfIndirect::GetRenderSize() const {
  if (!object_) return 0;
  auto* renderable = dynamic_cast<const IPdfRenderable*>(object_.get());
  if (renderable == nullptr) throw PdfExcpt("Error: NULL in indirect object");
  int objectSize = 0;
  try {
    objectSize = renderable->GetRenderSize();
  } catch (const PdfExcpt&) {
    throw PdfExcpt("Error: NULL in indirect object");
  }
  int sum = SaturatingAdd(objNum_.GetRenderSize(), 1, genNum_.GetRenderSize());
  sum = SaturatingAdd(sum, 6, objectSize);
  return SaturatingAdd(sum, sum, 16);
}

void CPdfIndirect::Render(uint8_t*& buffer, int& length) const {
  if (!object_) {
    buffer = nullptr;
    length = 0;
    return;
  }
  CPdfRenderBuffer out(GetRenderSize());
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfIndirect::AppendTo(CPdfRenderBuffer& out) const {
  if (!object_) return;
  objNum_.AppendTo(out);
  out.Append(" ");
  genNum_.AppendTo(out);
  out.Append(" obj\r\n");
  out.AppendObject(object_.get());
  out.Append("\r\nendobj");
}

std::unique_ptr<CPdfIndirect> CPdfIndirect::ParseFromBuf(const uint8_t* buffer, int length,
                                                         int& consumed) {
  auto indirect = std::make_unique<CPdfIndirect>();
  std::unique_ptr<IPdfObject> object;
  bool headerRead = false;
  int dictionaryStart = -1;  // where a dictionary that may begin a stream starts
  int pos = 0;
  while (pos < length) {
    const uint8_t c = buffer[pos];
    const uint8_t* at = buffer + pos;
    const int left = length - pos;
    int used = 0;
    if (syntax::IsWhitespace(c)) {
      ++pos;
    } else if (c == '%') {
      pos = syntax::SkipComment(buffer, length, pos);
    } else if (syntax::IsDigit(c) && !headerRead) {
      auto objNum = CPdfNumeric::ParseFromBuf(at, left, used);
      int p = used;
      if (p >= left || at[p] != ' ') throw PdfExcpt(kParseFunction, "Unexpected character token");
      ++p;
      auto genNum = CPdfNumeric::ParseFromBuf(at + p, left - p, used);
      p += used;
      if (p >= left || at[p] != ' ') throw PdfExcpt(kParseFunction, "Unexpected character token");
      ++p;
      if (!StartsWith(at + p, left - p, "obj"))
        throw PdfExcpt(kParseFunction, "Unexpected character token");
      indirect->objNum_ = *objNum;
      indirect->genNum_ = *genNum;
      // An object number of 0 still counts as "header not read", as a later digit shows.
      headerRead = !(objNum->IsInteger() && objNum->GetInt() == 0);
      pos += p + 3;
    } else if (syntax::IsDelimiter(c)) {
      if (!headerRead) throw PdfExcpt(kParseFunction, "Unexpected character token");
      if (object) throw PdfExcpt(kParseFunction, "Multiple objects");
      if (c == '/') {
        object = CPdfName::ParseFromBuf(at, left, used);
      } else if (c == '(') {
        object = CPdfString::ParseFromBuf(at, left, used);
      } else if (c == '<' && left >= 2 && at[1] == '<') {
        dictionaryStart = pos;
        object = CPdfDictionary::ParseFromBuf(at, left, used);
      } else if (c == '<') {
        object = CPdfString::ParseFromBuf(at, left, used);
      } else if (c == '[') {
        object = CPdfArray::ParseFromBuf(at, left, used);
      } else {
        throw PdfExcpt(kParseFunction, "Unexpected delimiter");
      }
      pos += used;
    } else if (syntax::IsDigit(c)) {
      if (object) throw PdfExcpt(kParseFunction, "Multiple objects");
      object = CPdfNumeric::ParseFromBuf(at, left, used);
      pos += used;
    } else {
      if (object && c != 's' && c != 'e') throw PdfExcpt(kParseFunction, "Multiple objects");
      if (c == '+' || c == '-' || c == '.') {
        object = CPdfNumeric::ParseFromBuf(at, left, used);
        pos += used;
      } else if (c == 't' || c == 'f') {
        object = CPdfBoolean::ParseFromBuf(at, left, used);
        pos += used;
      } else if (c == 'n') {
        object = CPdfNull::ParseFromBuf(at, left, used);
        pos += used;
      } else if (c == 'e') {
        if (!StartsWith(at, left, "endobj"))
          throw PdfExcpt(kParseFunction, "Unexpected character token");
        indirect->object_ = std::move(object);
        consumed = pos + 6;
        return indirect;
      } else if (c == 's' && StartsWith(at, left, "stream")) {
        if (dictionaryStart < 0) throw PdfExcpt(kParseFunction, "Unexpected character token");
        object.reset();
        object = CPdfStream::ParseFromBuf(buffer + dictionaryStart, length - dictionaryStart, used);
        pos = dictionaryStart + used;
        dictionaryStart = -1;  // a second "stream" must not re-read this one
      } else if (c == 's') {
        ++pos;
      } else {
        throw PdfExcpt(kParseFunction, "Unexpected character token");
      }
    }
  }
  throw PdfExcpt(kParseFunction, "Unexpected end of buffer");
}

}  // namespace pdf
