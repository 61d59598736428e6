#include "pdf/objects/PdfDictionary.h"

#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfNull.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/PdfSyntax.h"
#include "pdf/objects/PdfValueParser.h"

namespace pdf {
namespace {
constexpr const char* kParseFunction = "CPdfDictionary::ParseFromBuf()";
}

CPdfDictionary::CPdfDictionary(const CPdfDictionary& other) : CPdfBasicCollection() {
  Assign(other);
}

void CPdfDictionary::Assign(const CPdfDictionary& other) {
  if (&other == this) return;
  Clear();
  elements_.reserve(other.elements_.size());
  for (const auto& element : other.elements_)
    Add(element->Clone());
}

void CPdfDictionary::Add(std::unique_ptr<IPdfObject> element) {
  if (!element) return;
  if (dynamic_cast<CPdfDictionaryEntry*>(element.get()) == nullptr)
    throw PdfExcpt("CPdfDictionary::Add()", "Dictionary element is not an entry");
  CPdfBasicCollection::Add(std::move(element));
}

CPdfDictionaryEntry* CPdfDictionary::GetEntryAt(int index) const {
  // Add admits nothing but entries.
  return static_cast<CPdfDictionaryEntry*>(GetAt(index));
}

int CPdfDictionary::Find(std::string_view key) const {
  for (int index = 0; index < GetCount(); ++index) {
    const CPdfName* name = GetEntryAt(index)->key.get();
    if (name != nullptr && name->GetName() == key) return index;
  }
  return -1;
}

IPdfObject* CPdfDictionary::Get(const CPdfName& name) const {
  return Get(name.GetName());
}

IPdfObject* CPdfDictionary::Get(std::string_view key) const {
  int index = Find(key);
  return index < 0 ? nullptr : GetEntryAt(index)->value.get();
}

void CPdfDictionary::Set(const CPdfName& name, const IPdfObject& value) {
  SetOwned(name.GetName(), value.Clone());
}

void CPdfDictionary::Set(std::string_view key, const IPdfObject& value) {
  SetOwned(key, value.Clone());
}

void CPdfDictionary::SetOwned(const CPdfName& name, std::unique_ptr<IPdfObject> value) {
  SetOwned(name.GetName(), std::move(value));
}

void CPdfDictionary::SetOwned(std::string_view key, std::unique_ptr<IPdfObject> value) {
  int index = Find(key);
  if (index >= 0) {
    GetEntryAt(index)->value = std::move(value);
    return;
  }
  Add(std::make_unique<CPdfDictionaryEntry>(std::make_unique<CPdfName>(std::string(key)),
                                            std::move(value)));
}

std::unique_ptr<IPdfObject> CPdfDictionary::Clone() const {
  return std::make_unique<CPdfDictionary>(*this);
}

void CPdfDictionary::Crypt(const uint8_t* key, int keyLength) {
  for (int index = 0; index < GetCount(); ++index)
    if (auto* cryptable = dynamic_cast<IPdfCryptable*>(GetEntryAt(index)->value.get()))
      cryptable->Crypt(key, keyLength);
}

int CPdfDictionary::GetRenderSize() const {
  int sum = 8;
  for (int index = 0; index < GetCount(); ++index) {
    const CPdfDictionaryEntry* entry = GetEntryAt(index);
    sum = SaturatingAdd(sum, RenderSizeOf(entry->key.get()), 1);
    sum = SaturatingAdd(sum, RenderSizeOf(entry->value.get()), 2);
  }
  return SaturatingAdd(sum, sum);
}

void CPdfDictionary::Render(uint8_t*& buffer, int& length) const {
  CPdfRenderBuffer out(GetRenderSize());
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfDictionary::AppendTo(CPdfRenderBuffer& out) const {
  out.Append("<<\r\n");
  for (int index = 0; index < GetCount(); ++index) {
    const CPdfDictionaryEntry* entry = GetEntryAt(index);
    out.AppendObject(entry->key.get());
    out.Append(" ");
    out.AppendObject(entry->value.get());
    out.Append("\r\n");
  }
  out.Append(">>");
}

std::unique_ptr<CPdfDictionary> CPdfDictionary::ParseFromBuf(const uint8_t* buffer, int length,
                                                             int& consumed, int depth) {
  if (length < 4) throw PdfExcpt(kParseFunction, "Not enough data available.");
  if (buffer[0] != '<' || buffer[1] != '<')
    throw PdfExcpt(kParseFunction, "Incorrect open bracket");
  CheckNestingDepth(depth, kParseFunction);
  auto dictionary = std::make_unique<CPdfDictionary>();
  std::unique_ptr<CPdfName> pendingKey;
  int pos = 2;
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
    const uint8_t* at = buffer + pos;
    const int left = length - pos;
    int used = 0;
    std::unique_ptr<IPdfObject> value;
    if (c == '/') {
      auto name = CPdfName::ParseFromBuf(at, left, used);
      pos += used;
      if (!pendingKey) {
        pendingKey = std::move(name);
        continue;
      }
      value = std::move(name);
    } else if (c == '>') {
      if (left < 2) throw PdfExcpt(kParseFunction, "End of buffer reached unexpectedly");
      if (at[1] == '>') {
        consumed = pos + 2;
        return dictionary;  // a key still pending is dropped
      }
      ++pos;
      continue;
    } else if (c == ')' || c == ']' || c == '{' || c == '}') {
      throw PdfExcpt(kParseFunction, "Unexpected delimiter in dictionary object");
    } else if (!pendingKey) {
      throw PdfExcpt(kParseFunction, "Dictionary key is not a name");
    } else {
      if (c == '(' || c == '<') {
        if (left < 2) throw PdfExcpt(kParseFunction, "End of buffer reached unexpectedly");
        if (c == '<' && at[1] == '<')
          value = CPdfDictionary::ParseFromBuf(at, left, used, depth + 1);
        else
          value = CPdfString::ParseFromBuf(at, left, used);
      } else if (c == '[') {
        value = CPdfArray::ParseFromBuf(at, left, used, depth + 1);
      } else if (syntax::StartsNumber(c)) {
        value = ParseReferenceOrNumber(at, left, used);
      } else if (c == 't' || c == 'f') {
        value = CPdfBoolean::ParseFromBuf(at, left, used);
      } else if (c == 'n') {
        value = CPdfNull::ParseFromBuf(at, left, used);
      } else {
        throw PdfExcpt(kParseFunction, "Unrecognized object found");
      }
      pos += used;
    }
    dictionary->CPdfBasicCollection::Add(
        std::make_unique<CPdfDictionaryEntry>(std::move(pendingKey), std::move(value)));
  }
  throw PdfExcpt(kParseFunction, "End of buffer reached unexpectedly");
}

}  // namespace pdf
