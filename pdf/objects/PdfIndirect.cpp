/*
 * Wraps one object with its two numbers and takes it through parsing, encryption and rendering.
 * ParseFromBuf matches the header, then loops over tokens until something ends the object; a
 * stream arrives in two steps, first as a dictionary and then, at "stream", as the stream that
 * replaces it. Render sizes a buffer with GetRenderSize and fills it through AppendTo. Crypt and
 * GetRenderSize both find out by dynamic_cast what the held object can do, but Crypt returns
 * quietly where GetRenderSize throws.
 */
#include "pdf/objects/PdfIndirect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pdf/objects/Md5.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfObjectParser.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

constexpr const char* kParseFunction = "CPdfIndirect::ParseFromBuf()";
// The body of an indirect object is one object; a reference there is not read as one.
constexpr CObjectSyntax kBodySyntax = {kParseFunction, "Unexpected delimiter",
                                       "Unexpected character token", nullptr};

// False for null too, since dynamic_cast of a null pointer gives null; the repair branch of the
// parser relies on that before any object has been read.
bool IsContainer(const IPdfObject* object) {
  return dynamic_cast<const CPdfDictionary*>(object) != nullptr ||
         dynamic_cast<const CPdfArray*>(object) != nullptr ||
         dynamic_cast<const CPdfStream*>(object) != nullptr;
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
  // Five bytes more than the key, for the numbers written behind it.
  std::vector<uint8_t> material(static_cast<size_t>(keyLength) + 5);
  if (keyLength > 0) std::memcpy(material.data(), key, static_cast<size_t>(keyLength));
  const auto objNum = static_cast<uint32_t>(GetObjNum());
  const auto genNum = static_cast<uint32_t>(GetGenNum());
  uint8_t* tail = material.data() + keyLength;
  // Object 258 gives the bytes 2, 1, 0. The unsigned copies above keep the shifts free of sign
  // bits.
  tail[0] = uint8_t(objNum);
  tail[1] = uint8_t(objNum >> 8);
  tail[2] = uint8_t(objNum >> 16);
  tail[3] = uint8_t(genNum);
  tail[4] = uint8_t(genNum >> 8);
  const std::array<uint8_t, 16> objectKey = Md5Digest(material.data(), material.size());
  // A 5-byte key gives 10 bytes of the digest; a 16-byte key would give 21, cut to the 16 the
  // digest has.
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
    // A failure deeper in the object is replaced by this one, so its own function name and place
    // are lost here.
    throw PdfExcpt("Error: NULL in indirect object");
  }
  // The 1 is the space between the numbers and the 6 is " obj\r\n". The last step doubles the sum
  // and adds 16, which also leaves room for the 8 bytes of "\r\nendobj": a sum of 50 gives 116.
  int sum = SaturatingAdd(GetObjNumber().GetRenderSize(), 1, GetGenNumber().GetRenderSize());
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
  GetObjNumber().AppendTo(out);
  out.Append(" ");
  GetGenNumber().AppendTo(out);
  out.Append(" obj\r\n");
  out.AppendObject(object_.get());
  out.Append("\r\nendobj");
}

std::unique_ptr<CPdfIndirect> CPdfIndirect::ParseFromBuf(const uint8_t* buffer, int length,
                                                         int& consumed, ParseMode mode) {
  CPdfLexer lexer(buffer, length);
  lexer.SkipWhitespace();
  if (lexer.AtEnd()) throw PdfExcpt(kParseFunction, "Unexpected end of buffer");
  if (!syntax::IsDigit(lexer.Peek())) throw PdfExcpt(kParseFunction, "Unexpected character token");
  CPdfLexer::CNumberPair header;
  const int start = lexer.GetPosition();
  int used = 0;
  if (!lexer.MatchNumberPairAndKeyword("obj", header)) {
    CPdfNumeric::ParseValue(buffer + start, length - start, used);  // its error comes first
    throw PdfExcpt(kParseFunction, "Unexpected character token");
  }
  auto indirect = std::make_unique<CPdfIndirect>();
  // A number with a point is read as 0, as GetInt gives it.
  indirect->objNum_ =
      CPdfNumeric::ParseValue(buffer + start, header.firstEnd - start, used).GetInt();
  // The length stops at the end of the matched token, so the number parser cannot run on into
  // "obj".
  indirect->genNum_ = CPdfNumeric::ParseValue(buffer + header.secondStart,
                                              header.secondEnd - header.secondStart, used)
                          .GetInt();
  // Digits beyond what the numbers hold would come back negative: no object has such a header.
  if (indirect->objNum_ < 0 || indirect->genNum_ < 0)
    throw PdfExcpt(kParseFunction, "Unexpected character token");
  lexer.SetPosition(header.end);

  std::unique_ptr<IPdfObject> object;
  // Set after the first stream, so that a second "stream" keyword in the same object is refused.
  bool streamRead = false;
  while (lexer.SkipWhitespace(), !lexer.AtEnd()) {
    const int pos = lexer.GetPosition();
    const uint8_t c = buffer[pos];
    // The byte after the keyword is not looked at, so "endobj" directly followed by other text
    // still ends the object. With nothing read before it, the result simply holds no object.
    if (c == 'e' && lexer.StartsWith("endobj")) {
      indirect->object_ = std::move(object);
      consumed = pos + 6;
      return indirect;
    }
    if (c == 's') {
      if (!lexer.StartsWith("stream")) {
        lexer.SetPosition(pos + 1);  // a stray "s" is passed over
        continue;
      }
      auto* dictionary = dynamic_cast<CPdfDictionary*>(object.get());
      if (dictionary == nullptr || streamRead)
        throw PdfExcpt(kParseFunction, "Unexpected character token");
      // The dictionary is only borrowed from `object`, which keeps it alive until ParseData has
      // returned; the assignment then deletes it.
      object = CPdfStream::ParseData(*dictionary, buffer, length, pos, used, mode);
      streamRead = true;
      // Here `used` is a position in the whole buffer; after ParseDirectObject below it counts
      // from `pos`.
      lexer.SetPosition(used);
      continue;
    }
    CPdfLexer::CNumberPair next;
    // Asked only once an object is held, and before the repair branch, so it works in both modes.
    // `consumed` stays at the header, which leaves it for the caller to parse next.
    if (object && syntax::IsDigit(c) && lexer.MatchNumberPairAndKeyword("obj", next)) {
      // The header of the next object where "endobj" was left out: this object ends here.
      indirect->object_ = std::move(object);
      consumed = pos;
      return indirect;
    }
    if (mode == ParseMode::kRepair && IsContainer(object.get())) {
      // Damage after a dictionary, array or stream: readers take the object and pass over
      // the rest up to "endobj", the next object's header or a cross-reference section.
      if (lexer.AtSectionKeyword()) {
        indirect->object_ = std::move(object);
        consumed = pos;
        return indirect;
      }
      // Passes a whole run of regular bytes, or a single byte when there is none, so a lone
      // delimiter such as ")" cannot stall the loop.
      lexer.SetPosition(lexer.RegularEnd(pos) > pos ? lexer.RegularEnd(pos) : pos + 1);
      continue;
    }
    if (c == 'e') throw PdfExcpt(kParseFunction, "Unexpected character token");
    // Strict mode allows one object per body: "5 6 endobj" fails at the 6. Repair mode gets here
    // too when the object held is not a container.
    if (object) throw PdfExcpt(kParseFunction, "Multiple objects");
    object = ParseDirectObject(buffer + pos, length - pos, used, 0, kBodySyntax, false, mode);
    lexer.SetPosition(pos + used);
  }
  throw PdfExcpt(kParseFunction, "Unexpected end of buffer");
}

}  // namespace pdf
