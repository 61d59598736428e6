#include "pdf/objects/PdfName.h"

#include <string>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfSyntax.h"
#include "pdf/objects/WellKnownNames.h"

namespace pdf {
namespace {
constexpr const char* kParseFunction = "CPdfName::ParseFromBuf()";

// Delimiters and whitespace end a name, so they are written as "#xx"; so is "#" itself (a
// bare "#" would read back as the start of an escape).
bool NeedsEscape(uint8_t c) {
  return syntax::IsDelimiter(c) || syntax::IsWhitespace(c) || c == '#';
}

}  // namespace

CPdfName::CPdfName() : text_(EmptyWellKnownText()) {}

CPdfName::CPdfName(std::string name) : text_(HoldText(std::move(name))) {}

CPdfName::CPdfName(const CPdfName& other)
    : IPdfObject(),
      IPdfString(),
      IPdfRenderable(),
      text_(IsWellKnownText(other.text_) ? other.text_ : new std::string(*other.text_)) {}

CPdfName& CPdfName::operator=(const CPdfName& other) {
  if (&other != this) *this = CPdfName(other);
  return *this;
}

// A name exists, so the list does, and the empty text costs nothing here.
CPdfName::CPdfName(CPdfName&& other) noexcept
    : IPdfObject(), IPdfString(), IPdfRenderable(), text_(other.text_) {
  other.text_ = EmptyWellKnownText();
}

CPdfName& CPdfName::operator=(CPdfName&& other) noexcept {
  if (&other == this) return *this;
  DeleteText();
  text_ = other.text_;
  other.text_ = EmptyWellKnownText();
  return *this;
}

CPdfName::~CPdfName() {
  DeleteText();
}

const std::string* CPdfName::HoldText(std::string text) {
  const std::string* shared = FindWellKnownText(text);
  return shared != nullptr ? shared : new std::string(std::move(text));
}

void CPdfName::DeleteText() {
  if (!IsWellKnownText(text_)) delete text_;
  text_ = nullptr;
}

void CPdfName::SetName(std::string name) {
  const std::string* text = HoldText(std::move(name));
  DeleteText();
  text_ = text;
}

void CPdfName::Clear() {
  DeleteText();
  text_ = EmptyWellKnownText();
}

std::unique_ptr<IPdfObject> CPdfName::Clone() const {
  return std::make_unique<CPdfName>(*this);
}

int CPdfName::GetRenderSize() const {
  return SaturatingAdd(GetLength(), GetLength(), 2);
}

void CPdfName::Render(uint8_t*& buffer, int& length) const {
  // Exactly the text: escapes may need more than the 2n + 2 estimate.
  int size = 1;
  for (char ch : *text_) {
    auto c = static_cast<uint8_t>(ch);
    size += NeedsEscape(c) ? 3 : 1;
  }
  CPdfRenderBuffer out(size, true);
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfName::AppendTo(CPdfRenderBuffer& out) const {
  out.Append("/");
  size_t plainFrom = 0;
  const std::string_view name = *text_;
  for (size_t k = 0; k < name.size(); ++k) {
    auto c = static_cast<uint8_t>(name[k]);
    if (!NeedsEscape(c)) continue;
    out.Append(name.substr(plainFrom, k - plainFrom));
    const char escape[3] = {'#', ostrel::platform::HexDigit(c >> 4),
                            ostrel::platform::HexDigit(c & 15)};
    out.Append(std::string_view(escape, 3));
    plainFrom = k + 1;
  }
  out.Append(name.substr(plainFrom));
}

std::unique_ptr<CPdfName> CPdfName::ParseFromBuf(const uint8_t* buffer, int length, int& consumed) {
  return std::make_unique<CPdfName>(ParseValue(buffer, length, consumed));
}

CPdfName CPdfName::ParseValue(const uint8_t* buffer, int length, int& consumed) {
  if (length < 1 || buffer[0] != '/') throw PdfExcpt(kParseFunction, "Failed to parse");
  std::string name;
  int pos = 1;
  while (pos < length) {
    uint8_t c = buffer[pos];
    if (syntax::IsWhitespace(c) || syntax::IsDelimiter(c)) break;
    if (c == '#' && (length - pos < 3 || !syntax::IsHexDigit(buffer[pos + 1]) ||
                     !syntax::IsHexDigit(buffer[pos + 2]))) {
      // A "#" that starts no escape is the character itself, as names were written before
      // PDF 1.2 and readers still take them (it is written back escaped, the same name).
      name += '#';
      ++pos;
    } else if (c == '#') {
      int value = syntax::HexValue(buffer[pos + 1]) * 16 + syntax::HexValue(buffer[pos + 2]);
      if (value == 0) throw PdfExcpt(kParseFunction, "Failed to convert number after '#' sign");
      name += static_cast<char>(value);
      pos += 3;
    } else {
      name += static_cast<char>(c);
      ++pos;
    }
  }
  consumed = pos;
  return CPdfName(std::move(name));
}

}  // namespace pdf
