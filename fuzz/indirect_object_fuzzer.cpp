// Indirect object parser: whatever the bytes, parsing either fails with PdfExcpt or gives
// an object whose text parses again to the same text. Bytes the strict parse refuses are
// also read in repair mode, as the loader does; a repaired object's text must parse strictly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"

namespace {

std::string RenderOrDie(const pdf::CPdfIndirect& object) {
  uint8_t* buffer = nullptr;
  int length = 0;
  object.Render(buffer, length);
  if (length > object.GetRenderSize()) std::abort();  // the estimate must cover the text
  std::string text(reinterpret_cast<char*>(buffer), static_cast<size_t>(length));
  std::free(buffer);
  return text;
}

// Parses in `mode`, renders, and parses the text strictly again. Throws PdfExcpt only from
// the first parse.
void RoundTrip(const uint8_t* data, size_t size, pdf::ParseMode mode) {
  int consumed = 0;
  auto object = pdf::CPdfIndirect::ParseFromBuf(data, static_cast<int>(size), consumed, mode);
  if (consumed <= 0 || static_cast<size_t>(consumed) > size) std::abort();
  auto copy = object->Clone();
  const std::string text = RenderOrDie(*object);
  if (text.empty()) return;  // an indirect object without object writes nothing
  std::unique_ptr<pdf::CPdfIndirect> again;
  try {
    again = pdf::CPdfIndirect::ParseFromBuf(reinterpret_cast<const uint8_t*>(text.data()),
                                            static_cast<int>(text.size()), consumed);
  } catch (const pdf::PdfExcpt&) {
    std::abort();  // what the parser gave, written out, must read back
  }
  // A stream read with a direct /Length that disagrees with its data keeps that /Length,
  // and the data read back from the text follows it: only then may the texts differ.
  auto* stream = dynamic_cast<const pdf::CPdfStream*>(object->GetObject());
  auto* declared =
      stream != nullptr
          ? dynamic_cast<const pdf::CPdfNumeric*>(stream->GetDictionary().Get("Length"))
          : nullptr;
  const bool staleLength =
      declared != nullptr && declared->IsInteger() && declared->GetInt() != stream->GetLength();
  if (!staleLength && RenderOrDie(*again) != text) std::abort();
  if (RenderOrDie(*static_cast<pdf::CPdfIndirect*>(copy.get())) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  try {
    RoundTrip(data, size, pdf::ParseMode::kStrict);
  } catch (const pdf::PdfExcpt&) {
    try {
      RoundTrip(data, size, pdf::ParseMode::kRepair);
    } catch (const pdf::PdfExcpt&) {
    }
  }
  return 0;
}
