// Page content through the text model: parse, map to Unicode through a one-byte and a two-byte
// map, read the plain text, replace, map back, render, and parse the rendering again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/PdfContentStream.h"
#include "pdf/objects/PdfExcpt.h"

namespace {

pdf::CMap MakeMap(const std::string& text, const char* font) {
  pdf::CMap map;
  map.LoadFromStream(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
  map.SetPage(1);
  map.SetFontName(pdf::CPdfName(font));
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  static const std::vector<pdf::CMap> maps = {
      MakeMap("begincodespacerange <00> <FF> endcodespacerange beginbfrange <20> <7E> <0020> "
              "<01> <03> [<0066 0069> <0020> <00E9>] endbfrange",
              "F1"),
      MakeMap("begincodespacerange <0000> <FFFF> endcodespacerange beginbfrange <0000> <00FF> "
              "<0000> endbfrange beginbfchar <0100> <4E2D> endbfchar",
              "F2")};
  try {
    int consumed = 0;
    auto stream = pdf::CPdfContentStream::ParseFromBuf(data, static_cast<int>(size), consumed);
    stream->SetPage(1);
    stream->MapCharacterCodes(maps);
    std::u16string text;
    stream->GetPlainText(text);
    // The layout walk over what the tokenizer noted, and over the pieces read again after an
    // edit that changes nothing, must agree.
    const pdf::CPdfContentStream::GlyphWidths widths = [](const pdf::CPdfName& font,
                                                          std::string_view codes) {
      if (font.GetName() == "F2") return std::optional<pdf::CPdfContentStream::CGlyphRun>();
      return std::optional<pdf::CPdfContentStream::CGlyphRun>(
          {400.0 * static_cast<double>(codes.size()), static_cast<int>(codes.size()), 0});
    };
    const std::vector<int32_t> breaks = stream->GetLayoutBreaks(widths);
    stream->ReplaceText(u"\uFFFF", u"\uFFFE", 0);
    if (stream->GetLayoutBreaks(widths) != breaks) std::abort();
    stream->ReplaceText(u"http://", u"https://x\u4E2D", 0);
    if (text.size() > 4) stream->ReplaceText(text.substr(1, 3), u"w", 2);
    stream->MapUnicodeChars(maps);
    uint8_t* rendered = nullptr;
    int length = 0;
    stream->Render(rendered, length);
    auto again = pdf::CPdfContentStream::ParseFromBuf(rendered, length, consumed);
    std::free(rendered);
  } catch (const pdf::PdfExcpt&) {
  }
  return 0;
}
