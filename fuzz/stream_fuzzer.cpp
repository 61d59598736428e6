// Stream decoding: an indirect object holding a stream is inflated. Decoding either fails
// with PdfExcpt and leaves the stream exactly as it was, or gives plain data that /Length
// counts and that deflates and inflates back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/StreamFilters.h"

namespace {

std::string DataOf(const pdf::CPdfStream& s) {
  return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetLength());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  pdf::filters::SetMaxInflatedStreamSizeForTesting(1u << 24);  // bombs fail fast
  std::unique_ptr<pdf::CPdfIndirect> object;
  try {
    int consumed = 0;
    object = pdf::CPdfIndirect::ParseFromBuf(data, static_cast<int>(size), consumed);
  } catch (const pdf::PdfExcpt&) {
    return 0;
  }
  auto* stream = dynamic_cast<pdf::CPdfStream*>(object->GetObject());
  if (stream == nullptr) return 0;
  const std::string stored = DataOf(*stream);
  const int entries = stream->GetDictionary().GetCount();
  try {
    stream->Inflate();
  } catch (const pdf::PdfExcpt&) {
    if (!stream->IsCompressed() || DataOf(*stream) != stored) std::abort();
    if (stream->GetDictionary().GetCount() != entries) std::abort();
    return 0;
  }
  if (stream->IsCompressed()) return 0;  // empty, or a function stream
  const auto* length = dynamic_cast<const pdf::CPdfNumeric*>(stream->GetDictionary().Get("Length"));
  if (stream->WillRecompress() && (length == nullptr || length->GetInt() != stream->GetLength()))
    std::abort();
  const std::string plain = DataOf(*stream);
  try {
    stream->Deflate();
  } catch (const pdf::PdfExcpt&) {
    if (DataOf(*stream) != plain) std::abort();  // too short to compress: stays plain
    return 0;
  }
  if (!stream->IsCompressed()) return 0;
  stream->Inflate();
  // Deflate appends /Filter: a /FunctionType that came after the old one now comes first,
  // and the stream rightly stays compressed (a function stream).
  if (stream->IsCompressed() && stream->GetDictionary().Find("FunctionType") >= 0) return 0;
  if (DataOf(*stream) != plain) std::abort();
  return 0;
}
