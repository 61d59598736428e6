// A ToUnicode stream: load it, query it, and read a fixed page's text and positions through it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pdf/hyperlinks/CMap.h"
#include "pdf/hyperlinks/PdfContentStream.h"
#include "pdf/objects/PdfExcpt.h"

// Loads the input as a character map, probes it in both directions with a spread of codes, then
// maps one fixed line of page content through it and walks the resulting text. Map and stream are
// both set to page 1, and the map bears the content's font name, F1, before the mapping runs.
// Results are only summed; a PdfExcpt counts as a normal rejection, while any other exception
// escapes to the caller.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  try {
    std::vector<pdf::CMap> maps(1);
    maps[0].LoadFromStream(data, static_cast<int>(size));
    maps[0].SetPage(1);
    maps[0].SetFontName(pdf::CPdfName("F1"));
    volatile uint32_t sum = maps[0].FindWhitespaceCode();
    // Steps of 0x101 give 256 codes with equal high and low bytes: 0x0000, 0x0101, up to 0xFFFF.
    for (uint32_t code = 0; code < 0x10000; code += 0x101) {
      if (const auto text = maps[0].Lookup(static_cast<uint16_t>(code))) {
        sum = sum + static_cast<uint32_t>(text->size());
      }
      sum =
          sum + maps[0].ReverseLookup(static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8));
    }
    static const std::string content = "BT /F1 1 Tf <0001020304414243> Tj [(ab) 5 <ff00>] TJ ET";
    int consumed = 0;
    auto stream =
        pdf::CPdfContentStream::ParseFromBuf(reinterpret_cast<const uint8_t*>(content.data()),
                                             static_cast<int>(content.size()), consumed);
    stream->SetPage(1);
    stream->MapCharacterCodes(maps);
    std::u16string text;
    stream->GetPlainText(text);
    // Each text position goes to its piece and back; positions without a piece are skipped.
    for (int32_t at = 0; at < static_cast<int32_t>(text.size()); ++at) {
      uint32_t offset = 0;
      if (const pdf::CPdfContentPiece* piece = stream->PieceAtTextPosition(at, &offset))
        sum = sum + static_cast<uint32_t>(stream->TextPositionOf(piece->operand, offset));
    }
  } catch (const pdf::PdfExcpt&) {
  }
  return 0;
}
