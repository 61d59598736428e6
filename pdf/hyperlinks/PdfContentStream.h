// The text model of one content stream: its operations (CContentProgram) and the string
// operands of its text objects, each tagged with the font resource name in force and, through
// the page's character maps, read as UTF-16 text. Their text one after the other is the
// stream's plain text, whose positions search results and replacements refer to; a reader's
// words come from the interpreter instead (PageLayout.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/CMap.h"
#include "pdf/hyperlinks/ContentEdits.h"
#include "pdf/hyperlinks/ContentProgram.h"
#include "pdf/hyperlinks/PdfSearchResult.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

// A string operand inside a text object. Its codes and text are borrowed from the stream.
struct CPdfContentPiece {
  uint32_t operand = 0;            // index into the program's operands
  std::string_view codes;          // its character codes (decoded bytes)
  std::u16string_view text;        // a mapped string's text
  const CPdfName* font = nullptr;  // the font name in force; null when none came before it
  bool mapped = false;             // its font has a character map: `text` holds its text
  int32_t textStart = 0;           // where its text starts in the plain text
  const CMap* map = nullptr;       // the map it was read through, while mapped

  // The font name, empty when none.
  const CPdfName& Font() const;
  // What it adds to the plain text: its units, or bytes, up to the first zero.
  std::size_t GetPlainLength() const;
};

class CPdfContentStream : public IPdfObject, public IPdfRenderable {
 public:
  explicit CPdfContentStream(std::shared_ptr<const CContentProgram> program);
  CPdfContentStream(const CPdfContentStream&) = delete;
  CPdfContentStream& operator=(const CPdfContentStream&) = delete;

  // Reads content bytes; `consumed` becomes `length`. The stream is unmapped and its page 0.
  static std::unique_ptr<CPdfContentStream> ParseFromBuf(const uint8_t* buffer, int length,
                                                         int& consumed);

  // Character codes to UTF-16 for every string whose font has a map in `charMaps` (the first
  // map of this page and font); other strings keep their bytes, read as code page 1252. A
  // code the map lacks stands for no text (readers show nothing for it either).
  void MapCharacterCodes(std::span<const CMap> charMaps);
  void MapCharacterCodes(const std::vector<CMap>& charMaps) {
    MapCharacterCodes(std::span<const CMap>(charMaps));
  }
  bool IsMapped() const { return mapped; }

  // Appends the plain text: the strings' text one after the other, nothing between them.
  // Throws PdfExcpt ("Content stream is not mapped to Unicode") on an unmapped stream.
  void GetPlainText(std::u16string& text) const;
  // Appends one text result (CPdfSearchResult, type 1) per value between the brackets in the
  // plain text, with the stream's page and the start bracket's position.
  void SearchText(const std::u16string& startBracket, const std::u16string& endBracket,
                  CPdfSearchResultList& results) const;

  // Where the code at byte `offset` of string operand `operand` stands in the plain text;
  // -1 for an operand that is no piece, or a code past the string's first zero.
  int32_t TextPositionOf(uint32_t operand, uint32_t offset) const;
  // The piece that holds plain-text position `position`, and the byte offset in it of the
  // code that gives that unit; null when no piece holds it.
  const CPdfContentPiece* PieceAtTextPosition(int32_t position, uint32_t* offset = nullptr) const;

  // The glyphs of a string in its font: their widths summed (thousandths of an em), their
  // number, and the number of single-byte spaces among them (word spacing widens those).
  struct CGlyphRun {
    double width = 0;
    int glyphs = 0;
    int spaces = 0;
  };
  // The run of a string's character codes in the font of that resource name; nullopt when
  // the font's widths are not known.
  using GlyphWidths =
      std::function<std::optional<CGlyphRun>(const CPdfName& font, std::string_view codes)>;
  // The plain-text positions, ascending, where earlier versions of this program found the
  // layout parting the text without a space: a TJ displacement of at least kWordGap
  // thousandths of an em to the right, a string shown by ' or ", and a string that a line
  // or matrix change (BT, Td, TD, Tm, T*) sets on another line or more than kWordGap away
  // from where the text before it ended (always, where a width on the way is not known).
  // The addresses they found that way stay where they were in the list of results.
  // Requires the mapped state.
  static constexpr int kWordGap = 150;
  std::vector<int32_t> GetLayoutBreaks(const GlyphWidths& widths) const;

  const CContentProgram& GetProgram() const { return *program; }
  std::shared_ptr<const CContentProgram> ShareProgram() const { return program; }
  // The changes Render applies to the program's bytes.
  CContentEdits& Edits() { return edits; }
  const CContentEdits& Edits() const { return edits; }

  void SetPage(int32_t value) { page = value; }
  int32_t GetPage() const { return page; }
  const std::vector<CPdfContentPiece>& GetPieces() const { return pieces; }
  int32_t GetStringCount() const { return static_cast<int32_t>(pieces.size()); }

  int GetType() const override { return pdfContentStream; }
  // A copy over the same program, with the pieces, page, mapped flag and edits.
  std::unique_ptr<IPdfObject> Clone() const override;
  // The program's bytes with the edits applied: what is not edited is written as it was.
  int GetRenderSize() const override;
  void Render(uint8_t*& buffer, int& length) const override;

 private:
  // The name kept once for all pieces of that font.
  const CPdfName* KeepFont(std::string_view name);
  std::u16string_view Keep(std::u16string_view units);
  // The unit offset, in a piece's text, of the code at byte `offset` (the piece's map given).
  std::size_t UnitOffset(const CPdfContentPiece& piece, uint32_t offset) const;

  std::shared_ptr<const CContentProgram> program;
  std::pmr::monotonic_buffer_resource storage;  // the mapped texts
  std::vector<std::unique_ptr<CPdfName>> fonts;
  std::vector<CPdfContentPiece> pieces;
  CContentEdits edits;
  int32_t page = 0;
  bool mapped = false;
};

}  // namespace pdf
