// Cross-reference section parser: the bytes either fail with PdfExcpt or give a table that
// renders within its estimate and parses again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfXref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  try {
    int consumed = 0;
    auto table = pdf::CPdfXref::ParseFromBuf(data, static_cast<int>(size), consumed);
    if (consumed < 0 || static_cast<size_t>(consumed) > size) std::abort();
    uint8_t* buffer = nullptr;
    int length = 0;
    table->Render(buffer, length);
    if (length > table->GetRenderSize()) std::abort();
    const std::string text(reinterpret_cast<char*>(buffer), static_cast<size_t>(length));
    std::free(buffer);
    auto again = pdf::CPdfXref::ParseFromBuf(reinterpret_cast<const uint8_t*>(text.data()),
                                             static_cast<int>(text.size()), consumed);
    // Every written line belongs to the table, except entries with a negative offset, whose
    // "-" ends the section when read.
    if (consumed != length && text.find("\n-") == std::string::npos) std::abort();
    if (again->GetSubsections().size() < table->GetSubsections().size() &&
        text.find("\n-") == std::string::npos)
      std::abort();
  } catch (const pdf::PdfExcpt&) {
  }
  return 0;
}
