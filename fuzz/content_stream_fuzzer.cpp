// Page content through the text model and the interpreter: parse, map to Unicode through a
// one-byte and a two-byte map, read the plain text and the layout breaks, lay out the glyphs
// in the standard Helvetica (one form drawing the input again), read the reader's words and
// addresses, write a new value over each address, and parse what was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/ContentInterpreter.h"
#include "pdf/hyperlinks/GlyphReplacement.h"
#include "pdf/hyperlinks/PageAddresses.h"
#include "pdf/hyperlinks/PdfContentStream.h"
#include "pdf/hyperlinks/ReaderWords.h"
#include "pdf/objects/PdfExcpt.h"
#include "tests/support/StandardFontResources.h"

namespace {

// Feeds one input through the whole path from page content to rewritten content. The parsed stream
// is first mapped and read as text, then its program is laid out into glyphs, the glyphs grouped
// into words, and addresses found in them become edits. Those edits are applied to the bytes of
// the programs they belong to and the result is parsed again. Each stage needs the output of the
// one before, and a PdfExcpt at any of them ends the run quietly.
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
  // Built on the first accepted input and reused afterwards. In F1 the code 01 yields two
  // characters, "fi", so code and text offsets drift apart; in F2 the code 0100 yields one
  // character outside Latin.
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
    const pdf::CPdfContentStream::GlyphWidths widths = [](const pdf::CPdfName& font,
                                                          std::string_view codes) {
      // F2 reports no widths, so the missing-width case is covered too; other fonts count one
      // glyph of 400 per byte, so three bytes give 1200.
      if (font.GetName() == "F2") return std::optional<pdf::CPdfContentStream::CGlyphRun>();
      return std::optional<pdf::CPdfContentStream::CGlyphRun>(
          {400.0 * static_cast<double>(codes.size()), static_cast<int>(codes.size()), 0});
    };
    (void)stream->GetLayoutBreaks(widths);

    ostrel::test::CStandardFontResources resources;
    // The form's content is the input itself, so an input that draws Fm1 does so again inside the
    // form, at half the scale each time.
    resources.AddForm("Fm1", std::string(reinterpret_cast<const char*>(data), size),
                      {0.5, 0, 0, 0.5, 10, 10}, 7);
    pdf::CPageLayout layout;
    pdf::LayOutPage(stream->GetProgram(), nullptr, resources, layout);
    pdf::CReaderText words;
    pdf::ReadWords(layout, words);
    std::vector<pdf::CGlyphEdit> edits;
    for (const pdf::CPageAddress& address : pdf::FindPageAddresses(words)) {
      // Values alternate by index: edit 0 writes the single letter w, edit 1 the longer address,
      // and so on.
      edits.push_back(
          {address.glyphs, edits.size() % 2 ? u"http://x.example/" : u"w", edits.size()});
    }
    std::map<uint32_t, std::string> names;
    for (std::size_t p = 0; p < layout.programs.size(); ++p)
      names[static_cast<uint32_t>(p)] = "FB";
    pdf::CGlyphWriting writing;
    pdf::WriteGlyphEdits(layout, words, {0, 0, 612, 792}, 1, edits, names, resources.Fallback(),
                         writing);
    // The key is an index into layout.programs, so each set of changes is applied to the bytes it
    // was made for.
    for (const auto& [program, changes] : writing.edits) {
      const std::string written = changes.ApplyTo(layout.programs[program].program->Data());
      auto again =
          pdf::CContentProgram::Parse(std::vector<uint8_t>(written.begin(), written.end()));
      (void)again;
    }
  } catch (const pdf::PdfExcpt&) {
  }
  return 0;
}
