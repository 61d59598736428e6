#include "pdf/objects/PdfArray.h"

#include <cstddef>
#include <utility>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfNull.h"
#include "pdf/objects/PdfObjectParser.h"
#include "pdf/objects/PdfRenderBuffer.h"

namespace pdf {
namespace {
constexpr const char* kParseFunction = "CPdfArray::ParseFromBuf()";
constexpr CObjectSyntax kElementSyntax = {kParseFunction, "Unexpected delimiter in array",
                                          "Unrecognized object found",
                                          "End of buffer reached unexpectedly"};
}  // namespace

CPdfArray::CPdfArray(const CPdfArray& other) : CPdfBasicCollection() {
  Assign(other);
}

void CPdfArray::Assign(const CPdfArray& other) {
  // Without this test Clear would delete the very elements that are to be cloned.
  if (&other == this) return;
  Clear();
  elements_.reserve(other.elements_.size());
  for (const auto& element : other.elements_)
    Add(element ? element->Clone() : nullptr);
}

void CPdfArray::ReplaceAt(int index, std::unique_ptr<IPdfObject> element) {
  if (index < 0 || index >= GetCount()) return;
  elements_[static_cast<std::size_t>(index)] = std::move(element);
}

std::unique_ptr<IPdfObject> CPdfArray::Clone() const {
  return std::make_unique<CPdfArray>(*this);
}

void CPdfArray::Crypt(const uint8_t* key, int keyLength) {
  // The cast of a null element gives null, so empty places are passed over like elements without
  // encryptable bytes.
  for (const auto& element : elements_)
    if (auto* cryptable = dynamic_cast<IPdfCryptable*>(element.get()))
      cryptable->Crypt(key, keyLength);
}

int CPdfArray::GetRenderSize() const {
  int sum = 2;
  for (const auto& element : elements_)
    sum = SaturatingAdd(sum, RenderSizeOf(element.get()), 2);
  // Doubling leaves room beyond the plain sum. One element of size 4 gives 2 + 4 + 2 = 8, returned
  // as 16, while "[", a space, four characters and "]" take 7.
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
                                                   int depth, ParseMode mode) {
  if (length < 1 || buffer[0] != '[') throw PdfExcpt(kParseFunction, "Incorrect open bracket");
  CheckNestingDepth(depth, kParseFunction);
  auto array = std::make_unique<CPdfArray>();
  CPdfLexer lexer(buffer, length, 1);
  while (lexer.SkipWhitespace(), !lexer.AtEnd()) {
    if (lexer.Peek() == ']') {
      consumed = lexer.GetPosition() + 1;
      array->elements_.shrink_to_fit();  // as for dictionaries: no slack
      return array;
    }
    const int pos = lexer.GetPosition();
    if (mode == ParseMode::kRepair) {
      // Damage: an element that starts no object is null in its place (the places of the
      // others keep their meaning), and a keyword that stands only between objects means
      // the "]" is lost.
      if (lexer.AtStructureKeyword()) {
        // The keyword itself is not consumed, so the caller finds it as the next token.
        consumed = pos;
        return array;
      }
      auto element = ParseDamagedObject(lexer, depth, kElementSyntax);
      array->Add(element ? std::move(element) : std::make_unique<CPdfNull>());
      continue;
    }
    int used = 0;
    array->Add(ParseDirectObject(buffer + pos, length - pos, used, depth + 1, kElementSyntax));
    // `used` counts from the element's first byte, so it is added to `pos` to get a position in
    // the whole buffer.
    lexer.SetPosition(pos + used);
  }
  throw PdfExcpt(kParseFunction, "Closing bracket not found");
}

}  // namespace pdf
