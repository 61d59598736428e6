// Saving: the document as one complete file with a classic cross-reference table.
#include "pdf/document/PdfDocument.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "pdf/document/PdfDocumentLimits.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"
#include "platform/File.h"

namespace pdf {
namespace {

constexpr const char* kSave = "CPdfDocument::Save()";

// A rendered text block handed over by Render, released when it goes out of scope.
struct CRendered {
  ~CRendered() { std::free(bytes); }
  uint8_t* bytes = nullptr;
  int length = 0;
};

void Append(std::vector<uint8_t>& out, const void* bytes, size_t length) {
  const auto* begin = static_cast<const uint8_t*>(bytes);
  out.insert(out.end(), begin, begin + length);
}

void Append(std::vector<uint8_t>& out, std::string_view text) {
  Append(out, text.data(), text.size());
}

void AppendRendered(std::vector<uint8_t>& out, const IPdfRenderable& object) {
  CRendered text;
  object.Render(text.bytes, text.length);
  if (text.length > 0) Append(out, text.bytes, static_cast<size_t>(text.length));
}

}  // namespace

int64_t CPdfDocument::EstimateSize() const {
  int64_t sum = 0;
  for (const auto& object : objects_)
    sum += object->GetRenderSize();
  return 2 * sum;
}

bool CPdfDocument::RenderFile(std::vector<uint8_t>& out) {
  const int highest = GetMaxObjectNumber();
  if (highest > kMaxObjectNumber)
    throw PdfExcpt(kSave, "Object number " + std::to_string(highest) + " is above the limit of " +
                              std::to_string(kMaxObjectNumber));

  out.clear();
  out.reserve(static_cast<size_t>(std::min<int64_t>(EstimateSize(), 64 << 20)));
  Append(out, "%");
  Append(out, header_);
  Append(out, "\r\n");

  CPdfXrefSubsection subsection;
  subsection.first = 1;
  subsection.count = highest;
  subsection.entries.reserve(static_cast<size_t>(highest));
  for (int k = 1; k <= highest; ++k) {
    if (callback_ != nullptr) {
      const double percent = static_cast<double>(k) / static_cast<double>(highest) * 100.0;
      if (!callback_->ReportProgress("Saving document", static_cast<int>(percent))) {
        out.clear();
        out.shrink_to_fit();
        return false;
      }
    }
    const CPdfIndirect* object = FindObjectByNumber(k);
    if (object == nullptr) {
      subsection.AddEntry({0, 0, 'f'});
      continue;
    }
    if (out.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw PdfExcpt(kSave, "Document is too large to save");
    subsection.AddEntry({static_cast<int>(out.size()), object->GetGenNum(), 'n'});
    AppendRendered(out, *object);
    Append(out, "\r\n");
  }

  const size_t xrefOffset = out.size();
  CPdfXref xref;
  xref.AddSubsection(subsection);
  AppendRendered(out, xref);

  Append(out, "trailer\r\n");
  CPdfDictionary trailer;
  trailer.Set("Root", rootRef_);
  trailer.Set("Info", infoRef_);
  trailer.SetOwned("Size", std::make_unique<CPdfNumeric>(highest + 1));
  trailer.Set("ID", id_);
  if (encrypted_) trailer.Set("Encrypt", encryptRef_);
  AppendRendered(out, trailer);

  char tail[64];
  std::snprintf(tail, sizeof tail, "\r\nstartxref\r\n%lld\r\n", static_cast<long long>(xrefOffset));
  Append(out, tail);
  Append(out, "%%EOF");
  if (out.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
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

  std::vector<uint8_t> out;
  try {
    if (!RenderFile(out)) {
      Clear();
      return;
    }
  } catch (const std::bad_alloc&) {
    throw PdfExcpt(kSave, "Out of memory");
  }
  // The estimate covers the objects only; the table, trailer and header are expected to fit
  // in its slack. When they do not, the caller learns the true size.
  if (buffer == nullptr || out.size() > static_cast<size_t>(size))
    throw PdfSmallBfrExcpt(kSave, "", size, static_cast<int>(out.size()));
  std::memcpy(buffer, out.data(), out.size());
  size = static_cast<int>(out.size());
}

bool SaveToFile(CPdfDocument& document, const std::u16string& path) {
  if (document.GetObjects().empty()) throw PdfExcpt(kSave, "Document has no objects");
  // The same bytes Save would hand out, rendered once straight into a buffer of their size.
  std::vector<uint8_t> bytes;
  try {
    if (!document.RenderFile(bytes)) {
      document.Clear();
      return false;
    }
  } catch (const std::bad_alloc&) {
    throw PdfExcpt(kSave, "Out of memory");
  }
  switch (ostrel::platform::ReplaceFileContents(path, bytes.data(), bytes.size())) {
    case ostrel::platform::FileWriteResult::kOk:
      return true;
    case ostrel::platform::FileWriteResult::kOpenFailed:
      throw PdfExcpt(kSave, "Failed to open file");
    case ostrel::platform::FileWriteResult::kWriteFailed:
      break;
  }
  throw PdfExcpt(kSave, "File I/O error");
}

}  // namespace pdf
