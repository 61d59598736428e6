/*
 * Keeps a PDF dictionary as one vector of key and value entries, and looks up, changes, copies,
 * encrypts, writes and parses it. Access by name goes through Find, a linear scan that stops at
 * the first match, so later entries with the same key stay in place but are not reached by name.
 * Both forms of Set clone their value and end in SetOwned, which replaces or appends. Parsing
 * appends entries without looking for duplicates, and writing keeps their order.
 */
#include "pdf/objects/PdfDictionary.h"

#include <optional>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfObjectParser.h"
#include "pdf/objects/PdfRenderBuffer.h"

namespace pdf {
namespace {
constexpr const char* kParseFunction = "CPdfDictionary::ParseFromBuf()";
constexpr std::size_t kParsedEntriesReserved = 8;
constexpr CObjectSyntax kValueSyntax = {kParseFunction, "Unexpected delimiter in dictionary object",
                                        "Unrecognized object found",
                                        "End of buffer reached unexpectedly"};

}  // namespace

CPdfDictionary::CPdfDictionary(const CPdfDictionary& other)
    : IPdfObject(), IPdfCryptable(), IPdfRenderable(), IPdfCollection() {
  Assign(other);
}

CPdfDictionary::~CPdfDictionary() {
  Clear();
}

void CPdfDictionary::Assign(const CPdfDictionary& other) {
  if (&other == this) return;
  Clear();
  entries_.reserve(other.entries_.size());
  for (const CPdfDictionaryEntry& entry : other.entries_)
    entries_.push_back(entry.Copy());
}

void CPdfDictionary::Add(std::unique_ptr<IPdfObject> element) {
  if (!element) return;
  auto* entry = dynamic_cast<CPdfDictionaryEntry*>(element.get());
  // `element` is owned here, so an object refused by this exception is deleted as well.
  if (entry == nullptr)
    throw PdfExcpt("CPdfDictionary::Add()", "Dictionary element is not an entry");
  entries_.push_back(std::move(*entry));
}

void CPdfDictionary::Clear() {
  // First to last, as the entries were added.
  for (CPdfDictionaryEntry& entry : entries_)
    entry.value.reset();
  entries_.clear();
}

void CPdfDictionary::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  entries_[static_cast<size_t>(index)].value.reset();
  // The later entries are moved down one place, so a pointer to one of them, or an index kept from
  // before, no longer names the same entry.
  entries_.erase(entries_.begin() + index);
}

CPdfDictionaryEntry* CPdfDictionary::GetEntryAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  // A const dictionary hands out its entries as changeable, as the collection interface does.
  return const_cast<CPdfDictionaryEntry*>(&entries_[static_cast<size_t>(index)]);
}

int CPdfDictionary::Find(std::string_view key) const {
  for (int index = 0; index < GetCount(); ++index) {
    if (GetEntryAt(index)->GetKey()->GetName() == key) return index;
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
  // The clone is made before the old value is replaced, so `value` may be the very object stored
  // under this key now.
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
    // This deletes the old value, and with it ends the use of any pointer that Get returned for
    // it. A null `value` is stored too: the key stays, and Get then returns null as it does for a
    // missing key.
    GetEntryAt(index)->value = std::move(value);
    return;
  }
  entries_.emplace_back(CPdfName(std::string(key)), std::move(value));
}

std::unique_ptr<IPdfObject> CPdfDictionary::Clone() const {
  return std::make_unique<CPdfDictionary>(*this);
}

void CPdfDictionary::Crypt(const uint8_t* key, int keyLength) {
  // A null value casts to null and is passed over. Nested containers are reached through their own
  // Crypt, with the same key.
  for (int index = 0; index < GetCount(); ++index)
    if (auto* cryptable = dynamic_cast<IPdfCryptable*>(GetEntryAt(index)->value.get()))
      cryptable->Crypt(key, keyLength);
}

int CPdfDictionary::GetRenderSize() const {
  // Covers "<<\r\n" and ">>", which take 6 bytes. Each entry adds 1 for the space and 2 for the
  // line end, and the sum is doubled at the end. A key of size 5 with a value of size 4 gives 8 +
  // 6 + 6 = 20, returned as 40, for a text of 18 bytes.
  int sum = 8;
  for (int index = 0; index < GetCount(); ++index) {
    const CPdfDictionaryEntry* entry = GetEntryAt(index);
    sum = SaturatingAdd(sum, entry->GetKey()->GetRenderSize(), 1);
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
    entry->GetKey()->AppendTo(out);
    out.Append(" ");
    out.AppendObject(entry->value.get());
    out.Append("\r\n");
  }
  out.Append(">>");
}

std::unique_ptr<CPdfDictionary> CPdfDictionary::ParseFromBuf(const uint8_t* buffer, int length,
                                                             int& consumed, int depth,
                                                             ParseMode mode) {
  // The shortest dictionary is "<<>>", which also makes the two reads below valid.
  if (length < 4) throw PdfExcpt(kParseFunction, "Not enough data available.");
  if (buffer[0] != '<' || buffer[1] != '<')
    throw PdfExcpt(kParseFunction, "Incorrect open bracket");
  CheckNestingDepth(depth, kParseFunction);
  const bool repair = mode == ParseMode::kRepair;
  auto dictionary = std::make_unique<CPdfDictionary>();
  // Room for the entries of most dictionaries at once; what is left over goes at the end.
  dictionary->entries_.reserve(kParsedEntriesReserved);
  // Holds a key that waits for its value, and so decides what a name means: in "/Type /Page" the
  // first name finds it empty and becomes the key, the second becomes the value.
  std::optional<CPdfName> pendingKey;
  CPdfLexer lexer(buffer, length, 2);
  while (lexer.SkipWhitespace(), !lexer.AtEnd()) {
    const int pos = lexer.GetPosition();
    const uint8_t c = buffer[pos];
    int used = 0;
    std::unique_ptr<IPdfObject> value;
    if (c == '/') {
      CPdfName name = CPdfName::ParseValue(buffer + pos, length - pos, used);
      lexer.SetPosition(pos + used);
      if (!pendingKey) {
        pendingKey = std::move(name);
        continue;
      }
      value = std::make_unique<CPdfName>(std::move(name));
    } else if (c == '>') {
      if (!lexer.Has(2)) throw PdfExcpt(kParseFunction, "End of buffer reached unexpectedly");
      if (lexer.Peek(1) == '>') {
        consumed = pos + 2;
        // Parsed dictionaries are many and small (200,000 in some files): no slack is kept.
        dictionary->entries_.shrink_to_fit();
        return dictionary;  // a key still pending is dropped
      }
      // A single ">" is passed over in both modes, and a pending key goes on waiting for its
      // value.
      lexer.SetPosition(pos + 1);
      continue;
    } else if (repair) {
      if (lexer.AtStructureKeyword()) {
        consumed = pos;  // the ">>" went missing: the dictionary ends at the damage
        dictionary->entries_.shrink_to_fit();
        return dictionary;
      }
      // This call takes the lexer itself instead of a slice of the buffer, so no position is set
      // here afterwards.
      value = ParseDamagedObject(lexer, depth, kValueSyntax);
      if (!value || !pendingKey) {
        pendingKey.reset();  // a value without its key, or a key without a readable value
        continue;
      }
    } else if (c == ')' || c == ']' || c == '{' || c == '}') {
      // Tested before the missing key, so that a stray delimiter gets this message whether or not
      // a key is pending.
      throw PdfExcpt(kParseFunction, "Unexpected delimiter in dictionary object");
    } else if (!pendingKey) {
      throw PdfExcpt(kParseFunction, "Dictionary key is not a name");
    } else {
      value = ParseDirectObject(buffer + pos, length - pos, used, depth + 1, kValueSyntax);
      lexer.SetPosition(pos + used);
    }
    // A key is always pending here: without one, the name and repair branches have continued and
    // the strict branch has thrown.
    dictionary->entries_.emplace_back(std::move(*pendingKey), std::move(value));
    // Moving the name out leaves the optional engaged; without this reset the next key would be
    // taken for a value.
    pendingKey.reset();
  }
  throw PdfExcpt(kParseFunction, "End of buffer reached unexpectedly");
}

void CPdfDictionary::TakeEntries(CPdfDictionary& other) {
  // For the same object, Clear would delete the entries that are to be taken.
  if (&other == this) return;
  Clear();
  entries_ = std::move(other.entries_);
  // The standard does not promise what a vector holds after it was moved from, so `other` is
  // emptied explicitly.
  other.entries_.clear();
}

}  // namespace pdf
