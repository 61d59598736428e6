// Indirect object parser: whatever the bytes, parsing either fails with PdfExcpt or gives
// an object whose text parses again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  try {
    int consumed = 0;
    auto object = pdf::CPdfIndirect::ParseFromBuf(data, static_cast<int>(size), consumed);
    if (consumed <= 0 || static_cast<size_t>(consumed) > size) std::abort();
    auto copy = object->Clone();
    const std::string text = RenderOrDie(*object);
    if (text.empty()) return 0;  // an indirect object without object writes nothing
    auto again = pdf::CPdfIndirect::ParseFromBuf(reinterpret_cast<const uint8_t*>(text.data()),
                                                 static_cast<int>(text.size()), consumed);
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
  } catch (const pdf::PdfExcpt&) {
  }
  return 0;
}
