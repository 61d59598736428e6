#include "pdf/objects/PdfIndirectRef.h"

#include <charconv>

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
  CPdfRenderBuffer out(100);
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfIndirectRef::AppendTo(CPdfRenderBuffer& out) const {
  // Each number takes at most 11 characters.
  char text[32] = {};
  char* end = std::to_chars(text, text + 11, GetObjNum()).ptr;
  end[0] = ' ';
  end = std::to_chars(end + 1, end + 12, GetGenNum()).ptr;
  end[0] = ' ';
  end[1] = 'R';
  end += 2;
  out.Append(reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(end - text));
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
