// Loading: the whole-file scan and the steps that turn its results into a document.
#include "pdf/document/PdfDocument.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "pdf/document/PasswordCallback.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfObjectParser.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/PdfSyntax.h"
#include "pdf/objects/XrefStreamEntries.h"
#include "platform/Random.h"

namespace pdf {
namespace {

constexpr const char* kLoad = "CPdfDocument::Load()";
constexpr const char* kInitialParsing = "Initial parsing";

bool HasName(const CPdfDictionary& dictionary, std::string_view key, std::string_view value) {
  const auto* name = dynamic_cast<const CPdfName*>(dictionary.Get(key));
  return name != nullptr && name->GetName() == value;
}

// The stream an indirect object holds when its /Type is one of the container kinds the
// loader expands or drops.
CPdfStream* ContainerStream(const CPdfIndirect& object, bool objectStreamsOnly) {
  auto* stream = dynamic_cast<CPdfStream*>(object.GetObject());
  if (stream == nullptr) return nullptr;
  const CPdfDictionary& dictionary = stream->GetDictionary();
  if (HasName(dictionary, "Type", "ObjStm")) return stream;
  if (!objectStreamsOnly && HasName(dictionary, "Type", "XRef")) return stream;
  return nullptr;
}

// The object number an indirect object starts with, when the item does start with digits.
std::optional<int32_t> LeadingNumber(const uint8_t* at, int left) {
  int64_t number = 0;
  int digits = 0;
  for (; digits < left && digits < 10 && syntax::IsDigit(at[digits]); ++digits)
    number = number * 10 + (at[digits] - '0');
  if (digits == 0 || number > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(number);
}

int Percent(int64_t done, int64_t total) {
  if (total <= 0) return 0;
  const double percent = static_cast<double>(done) / static_cast<double>(total) * 100.0;
  if (percent <= 0) return 0;
  return percent >= 100 ? 100 : static_cast<int>(percent);
}

// One object of an object stream.
constexpr CObjectSyntax kEmbeddedSyntax = {kLoad, "Parser error", "Parser error", nullptr};

// One object of an object stream, or null when it is damaged beyond repair: readers take such
// an object as never written.
std::unique_ptr<IPdfObject> ParseEmbeddedObject(const uint8_t* at, int left) {
  int used = 0;
  for (const ParseMode mode : {ParseMode::kStrict, ParseMode::kRepair}) {
    try {
      return ParseDirectObject(at, left, used, 0, kEmbeddedSyntax, false, mode);
    } catch (const PdfExcpt&) {
    }
  }
  return nullptr;
}

}  // namespace

LoadResult CPdfDocument::Load(const uint8_t* data, int length) {
  Clear();
  if (data == nullptr || length < 0) length = 0;
  fileLength_ = length;

  int itemStart = 0;
  bool scanned = false;
  try {
    scanned = ScanFile(data, length, itemStart);
  } catch (PdfExcpt& error) {
    // The parsers count from the first byte of the item they were given; a reader of the
    // message wants the file's offset.
    error.AddOffsetBase(itemStart);
    if (std::optional<int32_t> number = LeadingNumber(data + itemStart, length - itemStart))
      error.SetObjectNumberIfUnknown(*number);
    throw;
  }
  if (!scanned) {
    Clear();
    return LoadResult::kCancelled;
  }
  const bool streamMode = IsStreamMode();
  // Read before decryption, which cross-reference streams are exempt from.
  const std::set<int32_t> namedObjectStreams = ObjectStreamsNamedByXrefStreams();
  MakeTrailerDictionaryIndirect("Encrypt");
  MakeTrailerDictionaryIndirect("Root");
  ReadTrailerKeys(streamMode);
  FindEncryptionAndId(streamMode);
  if (encrypted_) {
    const LoadResult decrypted = AskForPasswordAndDecrypt();
    if (decrypted != LoadResult::kLoaded) {
      Clear();
      return decrypted;
    }
    if (id_.GetCount() == 0) GenerateId();
  }
  MarkNamedObjectStreams(namedObjectStreams);
  ExpandObjectStreams();
  DropSupersededRevisions();
  DropContainerObjects();
  PutStreamLengthsRight();

  BuildPageTree();
  return LoadResult::kLoaded;
}

// Every top-level item from the first byte to the last: indirect objects, "xref" sections,
// "trailer" dictionaries and the "startxref" value, in file order. False when a progress
// report was refused. `itemStart` is where the item being read begins.
bool CPdfDocument::ScanFile(const uint8_t* data, int length, int& itemStart) {
  bool inComment = false;
  bool headerPending = true;
  int64_t consumedTotal = 0;
  repairBudget_ = RepairBudget(length);
  int pos = 0;
  while (pos < length) {
    const uint8_t c = data[pos];
    if (c == '%') {
      // The header is the first comment that is one: junk before it may hold others.
      if (headerPending && !inComment && length - pos >= 5 &&
          std::memcmp(data + pos, "%PDF-", 5) == 0) {
        headerPending = false;
        header_.clear();
        int end = pos + 1;
        while (end < length && data[end] != '\r' && data[end] != '\n')
          ++end;
        header_.assign(reinterpret_cast<const char*>(data + pos + 1),
                       static_cast<size_t>(end - pos - 1));
        consumedTotal = 1 + static_cast<int64_t>(header_.size());
      }
      inComment = true;
    }
    if (c == '\n' || c == '\r') {
      inComment = false;
    } else if (inComment) {
      ++pos;
      continue;
    }
    if (syntax::IsWhitespace(c)) {
      ++pos;
      continue;
    }

    int used = 0;
    itemStart = pos;
    try {
      ScanItem(data, length, pos, used, ParseMode::kStrict);
    } catch (const PdfExcpt& error) {
      used = RecoverDamagedItem(data, length, pos);
      const bool damagedObject = used > 0;
      if (used == 0) used = JunkLineLength(data, length, pos);
      if (used == 0 && (used = DamagedTrailerLength(data, length, pos)) > 0) damagedTrailer_ = true;
      if (used == 0) throw;
      // Told only should the document turn out to lack what the damage may have held.
      if (!skippedJunk_) {
        skippedJunk_ = error;
        skippedJunk_->AddOffsetBase(pos);
        if (std::optional<int32_t> number = LeadingNumber(data + pos, length - pos);
            number && damagedObject)
          skippedJunk_->SetObjectNumberIfUnknown(*number);
      }
    }
    // Every parser consumes at least one byte; the guard keeps the scan moving regardless.
    pos += used > 0 ? used : 1;
    consumedTotal += used;
    if (callback_ != nullptr &&
        !callback_->ReportProgress(kInitialParsing, Percent(consumedTotal, fileLength_)))
      return false;
  }
  return true;
}

// Bytes between the items that hold none of them: a line of junk before the header or after
// the end of the file, a cross-reference table or "startxref" value that does not parse (the
// loader reads every object itself and needs neither). Their length up to the end of the
// line, or 0 for anything that may be part of an object or a trailer, which is then refused.
int CPdfDocument::JunkLineLength(const uint8_t* data, int length, int pos) {
  CPdfLexer::CNumberPair header;
  if (CPdfLexer(data, length, pos).MatchNumberPairAndKeyword("obj", header)) return 0;
  int end = pos;
  while (end < length && data[end] != '\r' && data[end] != '\n')
    ++end;
  const std::string_view line(reinterpret_cast<const char*>(data + pos),
                              static_cast<size_t>(end - pos));
  for (const std::string_view word : {"obj", "stream", "<<", ">>", "trailer"})
    if (line.find(word) != std::string_view::npos) return 0;
  return end - pos;
}

// A "trailer" whose dictionary does not parse, up to the "startxref" that follows it, when
// no object lies between; 0 otherwise. The catalog is then looked for among the objects.
int CPdfDocument::DamagedTrailerLength(const uint8_t* data, int length, int pos) {
  const std::string_view rest(reinterpret_cast<const char*>(data + pos),
                              static_cast<size_t>(length - pos));
  if (!rest.starts_with("trailer")) return 0;
  const size_t end = rest.find("startxref");
  if (end == std::string_view::npos || rest.substr(0, end).find("obj") != std::string_view::npos)
    return 0;
  return static_cast<int>(end);
}

// The catalog of a file whose trailer was damaged: the last dictionary with /Type /Catalog,
// unless an object looks like an encryption dictionary, whose reference went with the
// trailer (the document could not be decrypted). False when there is none.
bool CPdfDocument::FindCatalogWithoutTrailer() {
  if (!damagedTrailer_) return false;
  const CPdfIndirect* catalog = nullptr;
  for (const auto& object : objects_) {
    const auto* dictionary = dynamic_cast<const CPdfDictionary*>(object->GetObject());
    if (dictionary == nullptr) continue;
    if (dictionary->Get("Filter") != nullptr &&
        (dictionary->Get("O") != nullptr || dictionary->Get("U") != nullptr))
      return false;
    if (HasName(*dictionary, "Type", "Catalog")) catalog = object.get();
  }
  if (catalog == nullptr) return false;
  rootRef_ = CPdfIndirectRef(catalog->GetObjNum(), catalog->GetGenNum());
  return true;
}

// One item at `pos`: an indirect object, an "xref" section, a "trailer" dictionary or the
// "startxref" value; `used` is its length.
void CPdfDocument::ScanItem(const uint8_t* data, int length, int pos, int& used, ParseMode mode) {
  const uint8_t c = data[pos];
  const uint8_t* at = data + pos;
  const int left = length - pos;
  if (c == 'x') {
    if (left < 4) throw PdfExcpt(kLoad, "Unexpected end of file.");
    if (std::memcmp(at, "xref", 4) != 0) throw PdfExcpt(kLoad, "xref expected.");
    xrefSections_.push_back(CPdfXref::ParseFromBuf(at, left, used));
  } else if (c == 't') {
    if (left < 7) throw PdfExcpt(kLoad, "Unexpected end of file.");
    if (std::memcmp(at, "trailer", 7) != 0) throw PdfExcpt(kLoad, "trailer expected");
    const int start = CPdfLexer::SkipWhitespace(data, length, pos + 7);
    trailers_.push_back(CPdfDictionary::ParseFromBuf(data + start, length - start, used, 0, mode));
    used += start - pos;
  } else if (c == 's') {
    if (left < 9) throw PdfExcpt(kLoad, "Unexpected end of file.");
    if (std::memcmp(at, "startxref", 9) != 0) throw PdfExcpt(kLoad, "'startxref' expected");
    const int start = CPdfLexer::SkipWhitespace(data, length, pos + 9);
    CPdfNumeric::ParseFromBuf(data + start, length - start, used);
    used += start - pos;
  } else {
    AddObject(CPdfIndirect::ParseFromBuf(at, left, used, mode));
  }
}

// A file is in stream mode when it holds an object stream or a cross-reference stream; the
// trailer keys are then read from those streams' dictionaries first.
bool CPdfDocument::IsStreamMode() const {
  bool streamMode = false;
  for (const auto& object : objects_)
    if (ContainerStream(*object, false) != nullptr) streamMode = true;
  return streamMode;
}

// The format lets /Encrypt be a dictionary held in the trailer (or the cross-reference
// stream's dictionary) itself, as MuPDF writes it, and readers take a /Root held so too. The
// newest such dictionary becomes an object of its own, under a number past every object the
// file declares, and every direct occurrence refers to it: decryption, the page tree and
// saving then treat it as a referenced one.
void CPdfDocument::MakeTrailerDictionaryIndirect(std::string_view key) {
  std::vector<CPdfDictionary*> holders;
  for (const auto& trailer : trailers_)
    holders.push_back(trailer.get());
  for (const auto& object : objects_)
    if (CPdfStream* stream = ContainerStream(*object, false))
      holders.push_back(&stream->GetDictionary());
  const CPdfDictionary* newest = nullptr;
  int64_t declared = maxObjectNumber_;
  for (CPdfDictionary* holder : holders) {
    if (auto* dictionary = dynamic_cast<CPdfDictionary*>(holder->Get(key))) newest = dictionary;
    if (auto* size = dynamic_cast<CPdfNumeric*>(holder->Get("Size")); size && size->IsInteger())
      declared = std::max<int64_t>(declared, static_cast<int64_t>(size->GetInt()) - 1);
  }
  if (newest == nullptr) return;
  // A /Size no file could fill is no guide.
  if (declared >= INT32_MAX - 1) declared = maxObjectNumber_;
  const int32_t number = static_cast<int32_t>(declared + 1);
  AddObject(std::make_unique<CPdfIndirect>(number, 0, newest->Clone()));
  const CPdfIndirectRef reference(number, 0);
  for (CPdfDictionary* holder : holders)
    if (dynamic_cast<CPdfDictionary*>(holder->Get(key)) != nullptr) holder->Set(key, reference);
}

void CPdfDocument::ReadTrailerKeys(bool streamMode) {
  if (streamMode) {
    for (const auto& object : objects_) {
      const CPdfStream* stream = ContainerStream(*object, false);
      if (stream == nullptr) continue;
      const CPdfDictionary& dictionary = stream->GetDictionary();
      if (auto* info = dynamic_cast<CPdfIndirectRef*>(dictionary.Get("Info"))) infoRef_ = *info;
      if (auto* encrypt = dynamic_cast<CPdfIndirectRef*>(dictionary.Get("Encrypt")))
        encryptRef_ = *encrypt;
      if (auto* root = dynamic_cast<CPdfIndirectRef*>(dictionary.Get("Root"))) rootRef_ = *root;
      IPdfObject* id = dictionary.Get("ID");
      if (auto* idRef = dynamic_cast<CPdfIndirectRef*>(id)) id = ResolveReference(*idRef);
      if (auto* idArray = dynamic_cast<CPdfArray*>(id)) id_.Assign(*idArray);
    }
  }

  const auto unset = [](const CPdfIndirectRef& reference) {
    return reference.GetObjNum() == 0 && reference.GetGenNum() == 0;
  };
  const auto fail = [this] {
    if (skippedJunk_) throw *skippedJunk_;
    throw PdfExcpt(kLoad, "Info and/or Root dictionaries cannot be found");
  };
  if (!streamMode || unset(rootRef_)) {
    const CPdfIndirectRef* root = GetTrailerRoot();
    if (root != nullptr)
      rootRef_ = *root;
    else if (!FindCatalogWithoutTrailer())
      fail();
  }
  // /Info is optional (and deprecated in PDF 2.0): without one the document has none.
  if (!streamMode || unset(infoRef_))
    if (const CPdfIndirectRef* info = GetTrailerInfo()) infoRef_ = *info;
  if (streamMode) {
    if (unset(encryptRef_))
      if (const CPdfIndirectRef* encrypt = GetTrailerEncrypt()) encryptRef_ = *encrypt;
    if (id_.GetCount() == 0)
      if (const CPdfArray* id = GetTrailerID()) id_.Assign(*id);
  }
}

void CPdfDocument::FindEncryptionAndId(bool streamMode) {
  if (!streamMode) {
    if (FindEncryptionDictionary() != nullptr) {
      encrypted_ = true;
      encryptRef_ = *GetTrailerEncrypt();
    }
    if (const CPdfArray* id = GetTrailerID()) id_.Assign(*id);
  } else {
    encrypted_ = encryptRef_.GetObjNum() != 0;
  }
  // An encrypted file without one was keyed with an empty identifier: it gets its own only
  // once decrypted.
  if (id_.GetCount() == 0 && !encrypted_) GenerateId();
}

// A generated identifier: 16 random bytes, the same in both strings. Nothing depends on the
// values, but identifiers of different files must not repeat.
void CPdfDocument::GenerateId() {
  uint8_t bytes[16] = {};
  if (!ostrel::platform::FillRandomBytes(bytes, sizeof bytes))
    throw PdfExcpt(kLoad, "Random number source unavailable");
  id_.Add(std::make_unique<CPdfString>(bytes, 16));
  id_.Add(std::make_unique<CPdfString>(bytes, 16));
}

// Asks the callback for passwords until one decrypts the document. When the callback gives
// up, the load was cancelled, or refused the password when one had been tried.
LoadResult CPdfDocument::AskForPasswordAndDecrypt() {
  if (callback_ == nullptr)
    throw PdfExcpt(kLoad, "Document is encrypted but encryption callback is zero");
  bool refused = false;
  for (;;) {
    std::string password;
    if (!callback_->RequestPassword(*this, password))
      return refused ? LoadResult::kWrongPassword : LoadResult::kCancelled;
    for (const bool asUser : {false, true}) {
      try {
        Decrypt(password, asUser);
        return LoadResult::kLoaded;
      } catch (const PdfExcpt& error) {
        if (error.GetCode() != PdfErrorCode::kWrongPassword) throw;
      }
    }
    refused = true;
  }
}

// The object streams that the entries of the cross-reference streams name.
std::set<int32_t> CPdfDocument::ObjectStreamsNamedByXrefStreams() const {
  std::set<int32_t> named;
  for (const auto& object : objects_) {
    const CPdfStream* stream = ContainerStream(*object, false);
    if (stream != nullptr && HasName(stream->GetDictionary(), "Type", "XRef"))
      named.merge(NamedObjectStreams(*stream));
  }
  return named;
}

// Readers find compressed objects through the cross-reference entries, not by the /Type of
// their stream: a stream they name that has the object stream's /N and /First is one, whatever
// /Type it was given, and gets the right one.
void CPdfDocument::MarkNamedObjectStreams(const std::set<int32_t>& named) {
  for (const auto& object : objects_) {
    if (named.count(object->GetObjNum()) == 0) continue;
    auto* stream = dynamic_cast<CPdfStream*>(object->GetObject());
    if (stream == nullptr || ContainerStream(*object, false) != nullptr) continue;
    CPdfDictionary& dictionary = stream->GetDictionary();
    if (dynamic_cast<const CPdfNumeric*>(dictionary.Get("N")) == nullptr ||
        dynamic_cast<const CPdfNumeric*>(dictionary.Get("First")) == nullptr)
      continue;
    dictionary.SetOwned("Type", std::make_unique<CPdfName>("ObjStm"));
  }
}

// The objects of every object stream become ordinary objects with generation 0, placed in
// the table right after their stream, so that table order stays file order and a newer
// revision of an object (in a later update, compressed or not) is the one found. Objects
// taken out here are visited too; they are never streams.
void CPdfDocument::ExpandObjectStreams() {
  const size_t scanned = objects_.size();
  std::vector<size_t> containerOf;  // for each object taken out, the position of its stream
  for (size_t i = 0; i < objects_.size(); ++i) {
    CPdfStream* stream = ContainerStream(*objects_[i], true);
    if (stream == nullptr) continue;
    if (stream->IsCompressed()) {
      try {
        stream->Inflate();
      } catch (const PdfExcpt&) {
        // Readers take the objects of a damaged stream as never written. After decryption
        // the failure rather means a wrong key, which no document may be saved with.
        if (encrypted_) throw PdfExcpt(kLoad, "One of object streams cannot be inflated");
        continue;
      }
    }
    const CPdfDictionary& dictionary = stream->GetDictionary();
    const auto* n = dynamic_cast<const CPdfNumeric*>(dictionary.Get("N"));
    if (n == nullptr) throw PdfExcpt(kLoad, "'N' record is missing in object stream");
    const auto* first = dynamic_cast<const CPdfNumeric*>(dictionary.Get("First"));
    if (first == nullptr) throw PdfExcpt(kLoad, "'First' record is missing in object stream");
    const auto* declared = dynamic_cast<const CPdfNumeric*>(dictionary.Get("Length"));
    if (declared == nullptr) throw PdfExcpt(kLoad, "'Length' record is missing in object stream");

    const int64_t firstOffset = first->GetInt();
    // The data may be shorter than a /Length the file got wrong: never read past it.
    const int64_t dataLength = std::min<int64_t>(declared->GetInt(), stream->GetLength());
    const int64_t area = dataLength - firstOffset;
    if (firstOffset < 1 || n->GetInt() < 1 || area < 1)
      throw PdfExcpt(kLoad, "Error in object stream dictionary");

    // The header: /N pairs of object number and offset. Readers read no more than those; what
    // the header holds past them is not looked at.
    const uint8_t* data = stream->GetData();
    const int headerLength = static_cast<int>(firstOffset);
    const size_t declaredNumbers = 2 * static_cast<size_t>(n->GetInt());
    std::vector<int32_t> numbers;
    int pos = 0;
    while (numbers.size() < declaredNumbers &&
           (pos = CPdfLexer::SkipWhitespace(data, headerLength, pos)) < headerLength) {
      if (syntax::IsDigit(data[pos])) {
        int used = 0;
        numbers.push_back(
            CPdfNumeric::ParseFromBuf(data + pos, headerLength - pos, used)->GetInt());
        pos += used;
      } else {
        throw PdfExcpt(kLoad, "Unexpected symbol while parsing an object stream");
      }
    }
    if (numbers.size() % 2 != 0) throw PdfExcpt(kLoad, "Malformed object stream");

    for (size_t k = 0; k < numbers.size(); k += 2) {
      const int64_t offset = numbers[k + 1];
      if (offset < 0 || offset >= area)
        throw PdfExcpt(kLoad, "Object offset outside object stream");
      const uint8_t* at = data + firstOffset + offset;
      int left = static_cast<int>(area - offset);
      // Some writers put whitespace before an object.
      int skip = CPdfLexer::SkipWhitespace(at, left, 0);
      if (skip == left) throw PdfExcpt(kLoad, "Parser error");
      std::unique_ptr<IPdfObject> object = ParseEmbeddedObject(at + skip, left - skip);
      if (!object) continue;
      AddObject(std::make_unique<CPdfIndirect>(numbers[k], 0, std::move(object)));
      containerOf.push_back(i);
    }
  }
  if (containerOf.empty()) return;
  std::vector<std::unique_ptr<CPdfIndirect>> ordered;
  ordered.reserve(objects_.size());
  size_t next = 0;
  for (size_t i = 0; i < scanned; ++i) {
    ordered.push_back(std::move(objects_[i]));
    for (; next < containerOf.size() && containerOf[next] == i; ++next)
      ordered.push_back(std::move(objects_[scanned + next]));
  }
  objects_ = std::move(ordered);
  RebuildIndexes();
}

// Of several objects with one number (a file with incremental updates), the one that stands
// latest in the file (the table is in file order) is the document's current state; the older
// revisions are dropped, so that lookups, the search and saving all see only the newest. The
// survivors keep their table order.
void CPdfDocument::DropSupersededRevisions() {
  std::unordered_map<int32_t, size_t> newest;  // object number -> table position
  newest.reserve(objects_.size());
  for (size_t i = 0; i < objects_.size(); ++i)
    newest.insert_or_assign(objects_[i]->GetObjNum(), i);
  if (newest.size() == objects_.size()) return;
  std::vector<std::unique_ptr<CPdfIndirect>> kept;
  kept.reserve(newest.size());
  for (size_t i = 0; i < objects_.size(); ++i)
    if (newest[objects_[i]->GetObjNum()] == i) kept.push_back(std::move(objects_[i]));
  objects_ = std::move(kept);
  RebuildIndexes();
}

// Object streams and cross-reference streams have served their purpose, and the file is
// written back without linearization.
void CPdfDocument::DropContainerObjects() {
  std::erase_if(objects_, [](const std::unique_ptr<CPdfIndirect>& object) {
    return ContainerStream(*object, false) != nullptr;
  });
  for (auto it = objects_.begin(); it != objects_.end(); ++it) {
    const auto* dictionary = dynamic_cast<const CPdfDictionary*>((*it)->GetObject());
    if (dictionary != nullptr && dictionary->Get("Linearized") != nullptr) {
      objects_.erase(it);
      break;
    }
  }
  RebuildIndexes();
}

// A /Length held in another object was not known when the stream was read, which then ran to
// its "endstream". Where that object gives another number (or none), the copy is given the
// length its data has, as a direct /Length already is: written back as it was, the copy would
// tell readers a length its data does not have.
void CPdfDocument::PutStreamLengthsRight() {
  for (const auto& object : objects_) {
    auto* stream = dynamic_cast<CPdfStream*>(object->GetObject());
    if (stream == nullptr) continue;
    const auto* reference =
        dynamic_cast<const CPdfIndirectRef*>(stream->GetDictionary().Get("Length"));
    if (reference == nullptr) continue;
    const auto* length = dynamic_cast<const CPdfNumeric*>(ResolveReference(*reference));
    if (length != nullptr && length->IsInteger() && length->GetInt() == stream->GetLength())
      continue;
    stream->GetDictionary().SetOwned("Length", std::make_unique<CPdfNumeric>(stream->GetLength()));
  }
}

LoadResult LoadWithPassword(CPdfDocument& document, const uint8_t* data, int length,
                            const std::string& password, bool asUser) {
  CPasswordCallback callback(document, password, asUser);
  const LoadResult result = document.Load(data, length);
  if (result == LoadResult::kCancelled && callback.Refused()) return LoadResult::kWrongPassword;
  return result;
}

LoadResult LoadWithPassword(CPdfDocument& document, const uint8_t* data, int length,
                            const std::string& password) {
  CPasswordCallback callback(document, password);
  const LoadResult result = document.Load(data, length);
  if (result == LoadResult::kCancelled && callback.Refused()) return LoadResult::kWrongPassword;
  return result;
}

}  // namespace pdf
