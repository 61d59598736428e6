#include "pdf/document/PdfDocument.h"

#include <algorithm>

#include "pdf/document/PdfDocumentLimits.h"
#include "pdf/document/StreamWorkers.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

// The value of `key` in `dictionary` when it is of type T.
template <typename T>
T* GetAs(const CPdfDictionary& dictionary, std::string_view key) {
  // The cast gives null for a value of another type, so callers pass over an entry of the wrong
  // kind instead of failing on it.
  return dynamic_cast<T*>(dictionary.Get(key));
}

}  // namespace

CPdfDocument::CPdfDocument(IPdfDocumentCallback* callback) : callback_(callback) {}

CPdfDocument::~CPdfDocument() {
  Clear();
}

void CPdfDocument::Clear() {
  pageWalk_.reset();
  pageTree_.reset();
  pageCount_ = 0;
  xrefSections_.clear();
  trailers_.clear();
  objects_.clear();
  index_.Clear();
  maxObjectNumber_ = 0;
  header_.clear();
  id_.Clear();
  fileLength_ = 0;
  keyLength_ = 0;
  loadedProtection_.reset();
  opened_.reset();
  decryptionKey_.clear();
  damagedStreams_ = 0;
  skippedJunk_.reset();
  damagedTrailer_ = false;
  encrypted_ = false;
  encryptRef_ = CPdfIndirectRef();
  rootRef_ = CPdfIndirectRef();
  infoRef_ = CPdfIndirectRef();
}

void CPdfDocument::AddObject(std::unique_ptr<CPdfIndirect> object) {
  if (!object) return;
  objects_.push_back(std::move(object));
  IndexObject(objects_.size() - 1);
}

void CPdfDocument::IndexObject(size_t position) {
  const CPdfIndirect& object = *objects_[position];
  const int number = object.GetObjNum();
  // A later object with the same numbers is a newer revision (an incremental update), and
  // the one every reader shows: it wins, so a rewrite keeps the document's last state.
  index_.Add(number, object.GetGenNum(), position);
  maxObjectNumber_ = std::max(maxObjectNumber_, number);
}

int CPdfDocument::NewObjectNumber(const char* function) const {
  // Tested before the addition, so the result stays within the limit. A highest number of 12 gives
  // 13, and an empty table gives 1. Nothing is reserved: a second call before AddObject returns
  // the same number.
  if (maxObjectNumber_ >= kMaxObjectNumber)
    throw PdfExcpt(function, "Object number " + std::to_string(int64_t{maxObjectNumber_} + 1) +
                                 " is above the limit of " + std::to_string(kMaxObjectNumber));
  return maxObjectNumber_ + 1;
}

void CPdfDocument::RebuildIndexes() {
  index_.Clear();
  maxObjectNumber_ = 0;
  // Table order matters: the last of several objects with the same numbers has to win again. The
  // highest number is found afresh too, and may drop after removals.
  for (size_t i = 0; i < objects_.size(); ++i)
    IndexObject(i);
}

IPdfObject* CPdfDocument::FindObject(int number, int generation) const {
  const std::optional<size_t> found = index_.Find(number, generation);
  return found ? objects_[*found]->GetObject() : nullptr;
}

IPdfObject* CPdfDocument::ResolveReference(const CPdfIndirectRef& reference) const {
  return FindObject(reference.GetObjNum(), reference.GetGenNum());
}

CPdfIndirect* CPdfDocument::FindObjectByNumber(int number) const {
  const std::optional<size_t> found = index_.FindByNumber(number);
  return found ? objects_[*found].get() : nullptr;
}

// A trailer whose /Root is missing or not a reference does not end the search; the next older one
// is tried. The /Info, /Encrypt and /ID lookups work the same way.
const CPdfIndirectRef* CPdfDocument::GetTrailerRoot() const {
  for (auto it = trailers_.rbegin(); it != trailers_.rend(); ++it)
    if (auto* value = GetAs<CPdfIndirectRef>(**it, "Root")) return value;
  return nullptr;
}

const CPdfIndirectRef* CPdfDocument::GetTrailerInfo() const {
  for (auto it = trailers_.rbegin(); it != trailers_.rend(); ++it)
    if (auto* value = GetAs<CPdfIndirectRef>(**it, "Info")) return value;
  return nullptr;
}

const CPdfIndirectRef* CPdfDocument::GetTrailerEncrypt() const {
  for (auto it = trailers_.rbegin(); it != trailers_.rend(); ++it)
    if (auto* value = GetAs<CPdfIndirectRef>(**it, "Encrypt")) return value;
  return nullptr;
}

const CPdfArray* CPdfDocument::GetTrailerID() const {
  for (auto it = trailers_.rbegin(); it != trailers_.rend(); ++it)
    if (auto* value = GetAs<CPdfArray>(**it, "ID")) return value;
  return nullptr;
}

CPdfDictionary* CPdfDocument::FindEncryptionDictionary() const {
  for (auto it = trailers_.rbegin(); it != trailers_.rend(); ++it) {
    const auto* reference = GetAs<CPdfIndirectRef>(**it, "Encrypt");
    if (reference == nullptr) continue;
    if (const std::optional<size_t> found =
            index_.Find(reference->GetObjNum(), reference->GetGenNum())) {
      // The first reference that leads to an indexed object decides. If that object is not a
      // dictionary the result is null, and older trailers are not consulted.
      return dynamic_cast<CPdfDictionary*>(objects_[*found]->GetObject());
    }
  }
  return nullptr;
}

std::vector<CPdfStream*> CPdfDocument::CollectStreams() const {
  std::vector<CPdfStream*> streams;
  for (const auto& object : objects_) {
    // The order of this list is the table's order, which is the order streams are handed out in.
    if (auto* stream = dynamic_cast<CPdfStream*>(object->GetObject())) streams.push_back(stream);
  }
  return streams;
}

int CPdfDocument::GetStreamThreads() const {
  return streamThreads_ > 0 ? streamThreads_ : DefaultStreamThreads();
}

bool CPdfDocument::InflateAllStreams(const std::function<bool()>& cancelled) {
  // A stream that fails keeps its bytes as loaded and is saved that way. One whose filters
  // are all known failed over its data, which is counted.
  return ForEachStream(
      CollectStreams(),
      [this](CPdfStream& stream) {
        try {
          stream.Inflate();
        } catch (const PdfExcpt&) {
          // The count is atomic because this action may run on several helper threads at once. A
          // stream with an unknown filter is left out, since its failure says nothing about its
          // data.
          if (stream.HasDecodableFilters()) damagedStreams_.fetch_add(1);
          throw;
        }
      },
      GetStreamThreads(), cancelled);
}

bool CPdfDocument::CheckAllStreams(const std::function<bool()>& cancelled) {
  // Failures add to the same count as InflateAllStreams, which is not set back to zero here.
  return ForEachStream(
      CollectStreams(),
      [this](CPdfStream& stream) {
        try {
          stream.CheckDecodes();
        } catch (const PdfExcpt&) {
          if (stream.HasDecodableFilters()) damagedStreams_.fetch_add(1);
          throw;
        }
      },
      GetStreamThreads(), cancelled);
}

bool CPdfDocument::CheckStreamsIfDecrypted(const std::function<bool()>& cancelled) {
  // Without a loaded protection the check is skipped and `cancelled` is never asked.
  return !loadedProtection_ || CheckAllStreams(cancelled);
}

bool CPdfDocument::DeflateAllStreams(const std::function<bool()>& cancelled) {
  // Only inflated streams have work to do: one that was not changed gets its stored form
  // back, changed data is compressed. Those never inflated, and plain or incompressible ones,
  // are saved as they are.
  std::vector<CPdfStream*> streams = CollectStreams();
  // This removes pointers from the local list only; the streams themselves stay in the object
  // table.
  std::erase_if(streams, [](const CPdfStream* stream) {
    return stream->IsCompressed() || !stream->WillRecompress();
  });
  return ForEachStream(
      streams, [](CPdfStream& stream) { stream.Deflate(); }, GetStreamThreads(), cancelled);
}

}  // namespace pdf
