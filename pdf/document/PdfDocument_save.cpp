// Saving: the document as one complete file with a classic cross-reference table.
#include "pdf/document/PdfDocument.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>

#include "pdf/document/PdfDocumentLimits.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"
#include "pdf/objects/PdfStream.h"
#include "platform/File.h"

namespace pdf {
namespace {

constexpr const char* kSave = "CPdfDocument::Save()";
// The header of a copy whose original had none (1.7 covers everything a save writes).
constexpr const char* kFallbackHeader = "PDF-1.7";

// A rendered block handed over by CPdfRenderBuffer::Finish, released when it goes out of
// scope.
struct CRendered {
  ~CRendered() { std::free(bytes); }
  uint8_t* bytes = nullptr;
  int length = 0;
};

// How much of a file SaveToFile renders before it writes it out.
constexpr size_t kSaveChunk = size_t{4} << 20;

// The reservation of the file's block: the estimate, within bounds, since a 32-bit process
// should not ask for more at once than it may need.
int InitialReserve(int64_t estimate) {
  return static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(estimate, 64 << 20)));
}

}  // namespace

int64_t CPdfDocument::EstimateSize() const {
  int64_t sum = 0;
  for (const auto& object : objects_)
    sum += object->GetRenderSize();
  return 2 * sum;
}

bool CPdfDocument::RenderFile(CPdfRenderBuffer& out, const std::function<void()>& rendered) {
  if (loadedProtection_ && damagedStreams_.load() > 0)
    throw PdfExcpt(kSave, std::to_string(damagedStreams_.load()) +
                              " streams of the document cannot be decoded after decryption");
  const int highest = GetMaxObjectNumber();
  if (highest > kMaxObjectNumber)
    throw PdfExcpt(kSave, "Object number " + std::to_string(highest) + " is above the limit of " +
                              std::to_string(kMaxObjectNumber));

  // A file whose header was damaged or missing gets one: without it the copy is no PDF.
  out.Append("%");
  out.Append(std::string_view(header_).starts_with("PDF-") ? header_ : kFallbackHeader);
  out.Append("\r\n");

  CPdfXrefSubsection subsection;
  subsection.first = 1;
  subsection.count = highest;
  subsection.entries.reserve(static_cast<size_t>(highest));
  for (int k = 1; k <= highest; ++k) {
    if (callback_ != nullptr) {
      const double percent = static_cast<double>(k) / static_cast<double>(highest) * 100.0;
      if (!callback_->ReportProgress("Saving document", static_cast<int>(percent))) {
        return false;
      }
    }
    const CPdfIndirect* object = FindObjectByNumber(k);
    if (object == nullptr) {
      subsection.AddEntry({0, 0, 'f'});
      continue;
    }
    const auto* stream = dynamic_cast<const CPdfStream*>(object->GetObject());
    const size_t dataLength = stream != nullptr ? static_cast<size_t>(stream->GetLength()) : 0;
    if (out.GetOffset() + dataLength > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw PdfExcpt(kSave, "Document is too large to save");
    subsection.AddEntry({static_cast<int>(out.GetOffset()), object->GetGenNum(), 'n'});
    object->AppendTo(out);
    out.Append("\r\n");
    if (rendered) rendered();
  }

  const size_t xrefOffset = out.GetOffset();
  CPdfXref xref;
  xref.AddSubsection(subsection);
  xref.AppendTo(out);

  out.Append("trailer\r\n");
  CPdfDictionary trailer;
  trailer.Set("Root", rootRef_);
  if (infoRef_.GetObjNum() != 0) trailer.Set("Info", infoRef_);
  trailer.SetOwned("Size", std::make_unique<CPdfNumeric>(highest + 1));
  trailer.Set("ID", id_);
  if (encrypted_) trailer.Set("Encrypt", encryptRef_);
  trailer.AppendTo(out);

  char tail[64];
  std::snprintf(tail, sizeof tail, "\r\nstartxref\r\n%lld\r\n", static_cast<long long>(xrefOffset));
  out.Append(tail);
  out.Append("%%EOF");
  if (out.GetOffset() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw PdfExcpt(kSave, "Document is too large to save");
  return true;
}

void CPdfDocument::Save(uint8_t* buffer, int& size) {
  // The estimates are generous (every nesting level doubles them), so twice their sum may
  // exceed what an int holds for a document whose true size fits easily. The protocol's size
  // then is the true size, which only rendering tells.
  const int64_t estimate = EstimateSize();
  const bool estimateFits = estimate <= std::numeric_limits<int32_t>::max();
  if (estimateFits && (buffer == nullptr || size < estimate))
    throw PdfSmallBfrExcpt(kSave, "", size, static_cast<int>(estimate));

  CRendered out;
  try {
    CPdfRenderBuffer file(InitialReserve(estimate), true);
    if (!RenderFile(file)) {
      Clear();
      return;
    }
    file.Finish(out.bytes, out.length);
  } catch (const std::bad_alloc&) {
    throw PdfExcpt(PdfErrorCode::kOutOfMemory, kSave, "Out of memory");
  }
  // The estimate covers the objects only; the table, trailer and header are expected to fit
  // in its slack. When they do not, the caller learns the true size.
  if (buffer == nullptr || out.length > size) throw PdfSmallBfrExcpt(kSave, "", size, out.length);
  std::memcpy(buffer, out.bytes, static_cast<size_t>(out.length));
  size = out.length;
}

bool SaveToFile(CPdfDocument& document, const std::u16string& path) {
  if (document.GetObjects().empty()) throw PdfExcpt(kSave, "Document has no objects");
  ostrel::platform::CAtomicFile file;
  if (!file.Open(path)) {
    throw PdfExcpt(PdfErrorCode::kIo, kSave, "Failed to open file")
        .SetDetail(file.Error().Describe());
  }
  const auto writeFailed = [&file] {
    return PdfExcpt(PdfErrorCode::kIo, kSave, "File I/O error").SetDetail(file.Error().Describe());
  };
  // The same bytes Save would hand out, written to the temporary a few megabytes at a time as
  // they are rendered, so that the copy is never in memory whole beside the document. Any
  // failure leaves the target as it was: the temporary goes with `file`.
  try {
    CPdfRenderBuffer out(kSaveChunk + kSaveChunk / 4, true);
    bool written = true;
    const auto drain = [&] {
      out.Drain([&](const uint8_t* bytes, size_t count) { written = file.Write(bytes, count); });
      if (!written) throw writeFailed();
    };
    if (!document.RenderFile(out, [&] {
          if (out.GetSize() >= kSaveChunk) drain();
        })) {
      document.Clear();
      return false;
    }
    drain();
  } catch (const std::bad_alloc&) {
    throw PdfExcpt(PdfErrorCode::kOutOfMemory, kSave, "Out of memory");
  }
  switch (file.Commit()) {
    case ostrel::platform::FileWriteResult::kOk:
      return true;
    case ostrel::platform::FileWriteResult::kInterrupted:
      return false;  // nothing written, as when a progress report cancels
    case ostrel::platform::FileWriteResult::kOpenFailed:
    case ostrel::platform::FileWriteResult::kWriteFailed:
      break;
  }
  throw writeFailed();
}

}  // namespace pdf
