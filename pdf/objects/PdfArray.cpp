#include "pdf/objects/PdfArray.h"

#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNull.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/PdfSyntax.h"
#include "pdf/objects/PdfValueParser.h"

namespace pdf {
namespace {
constexpr const char* kParseFunction = "CPdfArray::ParseFromBuf()";
}

CPdfArray::CPdfArray(const CPdfArray& other) : CPdfBasicCollection() {
  Assign(other);
}

void CPdfArray::Assign(const CPdfArray& other) {
  if (&other == this) return;
  Clear();
  elements_.reserve(other.elements_.size());
  for (const auto& element : other.elements_)
    Add(element ? element->Clone() : nullptr);
}

std::unique_ptr<IPdfObject> CPdfArray::Clone() const {
  return std::make_unique<CPdfArray>(*this);
}

void CPdfArray::Crypt(const uint8_t* key, int keyLength) {
  for (const auto& element : elements_)
    if (auto* cryptable = dynamic_cast<IPdfCryptable*>(element.get()))
      cryptable->Crypt(key, keyLength);
}

int CPdfArray::GetRenderSize() const {
  int sum = 2;
  for (const auto& element : elements_)
    sum = SaturatingAdd(sum, RenderSizeOf(element.get()), 2);
  return SaturatingAdd(sum, sum);
}

void CPdfArray::Render(uint8_t*& buffer, int& length) const {
  CPdfRenderBuffer out(GetRenderSize());
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfArray::AppendTo(CPdfRenderBuffer& out) const {
  out.Append("[");
  for (const auto& element : elements_) {
    out.Append(" ");
    out.AppendObject(element.get());
  }
  out.Append("]");
}

std::unique_ptr<CPdfArray> CPdfArray::ParseFromBuf(const uint8_t* buffer, int length, int& consumed,
                                                   int depth) {
  if (length < 1 || buffer[0] != '[') throw PdfExcpt(kParseFunction, "Incorrect open bracket");
  CheckNestingDepth(depth, kParseFunction);
  auto array = std::make_unique<CPdfArray>();
  int pos = 1;
  while (pos < length) {
    const uint8_t c = buffer[pos];
    if (syntax::IsWhitespace(c)) {
      ++pos;
      continue;
    }
    if (c == '%') {
      pos = syntax::SkipComment(buffer, length, pos);
      continue;
    }
    if (c == ']') {
      consumed = pos + 1;
      return array;
    }
    const uint8_t* at = buffer + pos;
    const int left = length - pos;
    int used = 0;
    std::unique_ptr<IPdfObject> element;
    if (c == '<' || c == '(') {
      if (left < 2) throw PdfExcpt(kParseFunction, "End of buffer reached unexpectedly");
      if (c == '<' && at[1] == '<')
        element = CPdfDictionary::ParseFromBuf(at, left, used, depth + 1);
      else
        element = CPdfString::ParseFromBuf(at, left, used);
    } else if (c == '/') {
      element = CPdfName::ParseFromBuf(at, left, used);
    } else if (c == '[') {
      element = CPdfArray::ParseFromBuf(at, left, used, depth + 1);
    } else if (syntax::StartsNumber(c)) {
      element = ParseReferenceOrNumber(at, left, used);
    } else if (c == 't' || c == 'f') {
      element = CPdfBoolean::ParseFromBuf(at, left, used);
    } else if (c == 'n') {
      element = CPdfNull::ParseFromBuf(at, left, used);
    } else if (syntax::IsDelimiter(c)) {
      throw PdfExcpt(kParseFunction, "Unexpected delimiter in array");
    } else {
      throw PdfExcpt(kParseFunction, "Unrecognized object found");
    }
    array->Add(std::move(element));
    pos += used;
  }
  throw PdfExcpt(kParseFunction, "Closing bracket not found");
}

}  // namespace pdf
