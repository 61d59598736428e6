#include "pdf/objects/PdfIndirectRef.h"

#include <cstdio>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfRenderBuffer.h"

namespace pdf {
namespace {
constexpr const char* kParseFunction = "CPdfIndirectRef::ParseFromBuf()";
}

bool CPdfIndirectRef::Equals(const CPdfIndirectRef& other) const {
  return objNum_.Equals(other.objNum_) && genNum_.Equals(other.genNum_);
}

std::unique_ptr<IPdfObject> CPdfIndirectRef::Clone() const {
  return std::make_unique<CPdfIndirectRef>(*this);
}

void CPdfIndirectRef::Render(uint8_t*& buffer, int& length) const {
  char text[40];
  int textLength = std::snprintf(text, sizeof text, "%d %d R", static_cast<int>(GetObjNum()),
                                 static_cast<int>(GetGenNum()));
  CPdfRenderBuffer out(100);
  out.Append(reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(textLength));
  out.Finish(buffer, length);
}

std::unique_ptr<CPdfIndirectRef> CPdfIndirectRef::ParseFromBuf(const uint8_t* buffer, int length,
                                                               int& consumed) {
  if (length < 5) throw PdfExcpt(kParseFunction, "Not enough data available");
  int used = 0;
  auto objNum = CPdfNumeric::ParseFromBuf(buffer, length, used);
  int pos = used;
  if (pos >= length || buffer[pos] != ' ')
    throw PdfExcpt(kParseFunction, "Unexpected character in reference");
  ++pos;
  auto genNum = CPdfNumeric::ParseFromBuf(buffer + pos, length - pos, used);
  pos += used;
  if (pos >= length || buffer[pos] != ' ')
    throw PdfExcpt(kParseFunction, "Unexpected character in reference");
  ++pos;
  if (pos >= length || buffer[pos] != 'R') throw PdfExcpt(kParseFunction, "'R' token expected");
  auto reference = std::make_unique<CPdfIndirectRef>();
  reference->objNum_ = *objNum;
  reference->genNum_ = *genNum;
  consumed = pos + 1;
  return reference;
}

std::unique_ptr<CPdfIndirectRef> CPdfIndirectRef::TryParseFromBuf(const uint8_t* buffer, int length,
                                                                  int& consumed) {
  if (length < 5) return nullptr;
  int first = CPdfNumeric::MeasureText(buffer, length);
  if (first < 0 || first >= length || buffer[first] != ' ') return nullptr;
  int second = CPdfNumeric::MeasureText(buffer + first + 1, length - first - 1);
  if (second < 0) return nullptr;
  int pos = first + 1 + second;
  if (pos + 1 >= length || buffer[pos] != ' ' || buffer[pos + 1] != 'R') return nullptr;
  return ParseFromBuf(buffer, length, consumed);
}

}  // namespace pdf
