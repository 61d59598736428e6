// The text model of one page: its content stream cut into runs of raw bytes, written back
// verbatim, and the string operands of text objects, each tagged with the font resource name
// in force. Through the page's character maps the strings turn from character codes into
// UTF-16 text and back. Operators, numbers and kerning stay in the raw pieces.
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
#include "pdf/hyperlinks/FontRepertoire.h"
#include "pdf/hyperlinks/LayoutMarks.h"
#include "pdf/hyperlinks/PdfSearchResult.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

// One piece of a content stream: raw bytes, or a string operand (when `isString` is set).
// Its bytes and text live in the stream's storage and are valid while the stream is. A
// string piece is `mapped` while its text is held in `text` (UTF-16) through its font's map;
// `codes` keeps its character codes until MapUnicodeChars writes new ones for a changed text.
struct CPdfContentPiece {
  std::string_view raw;
  // A string's character codes, or the hex digits of a hexadecimal string as read (white
  // space dropped) while `hexDigits` is set.
  std::string_view codes;
  std::u16string_view text;        // a mapped string's text
  const CPdfName* font = nullptr;  // null in a raw piece, or when no name came before the string
  bool isString = false;
  bool hexDigits = false;
  bool mapped = false;
  bool changed = false;  // a replacement changed the text (or the bytes of an unmapped string)
  // New text that the piece's font cannot write, held in `text` (so `mapped` is set), to be
  // shown in the fallback font by WriteFallbackRuns.
  bool fallback = false;

  bool IsString() const { return isString; }
  // The font name, empty when none.
  const CPdfName& Font() const;
  // A string's character codes, decoded where they are still hex digits.
  std::string DecodedCodes() const;
  int32_t GetRawLength() const { return static_cast<int32_t>(raw.size()); }
  // What a string piece adds to the plain text: its units, or bytes, up to the first zero.
  std::size_t GetPlainLength() const;
};

class CPdfContentStream : public IPdfObject, public IPdfRenderable {
 public:
  // `storageSize`: the first block of the pieces' storage.
  explicit CPdfContentStream(std::size_t storageSize = 0);
  CPdfContentStream(const CPdfContentStream&) = delete;
  CPdfContentStream& operator=(const CPdfContentStream&) = delete;

  // Cuts content bytes into pieces; `consumed` becomes `length`. The stream is unmapped and
  // its page 0. Throws the object parser's PdfExcpt for a string or name that does not parse.
  static std::unique_ptr<CPdfContentStream> ParseFromBuf(const uint8_t* buffer, int length,
                                                         int& consumed);

  // Character codes to UTF-16 for every string whose font has a map in `charMaps` (the first
  // map of this page and font); other strings keep their bytes. Throws PdfExcpt ("Character
  // code cannot be resolved") for a code the map lacks; the stream is then half converted and
  // must be discarded.
  void MapCharacterCodes(std::span<const CMap> charMaps);
  void MapCharacterCodes(const std::vector<CMap>& charMaps) {
    MapCharacterCodes(std::span<const CMap>(charMaps));
  }
  // UTF-16 back to character codes for every string whose font has a map and whose text a
  // replacement changed (the others keep their codes as read); a unit the map cannot encode
  // becomes its whitespace code, or is dropped when it has none.
  void MapUnicodeChars(std::span<const CMap> charMaps);
  void MapUnicodeChars(const std::vector<CMap>& charMaps) {
    MapUnicodeChars(std::span<const CMap>(charMaps));
  }
  bool IsMapped() const { return mapped; }

  // Appends the page's plain text: the strings' text one after the other, nothing between
  // them. Positions in it are what search results and replacements refer to. Throws PdfExcpt
  // ("Content stream is not mapped to Unicode") on an unmapped stream.
  void GetPlainText(std::u16string& text) const;

  // Appends one text result (CPdfSearchResult, type 1) per value between the brackets in the
  // plain text, with the stream's page and the start bracket's position.
  void SearchText(const std::u16string& startBracket, const std::u16string& endBracket,
                  CPdfSearchResultList& results) const;

  // Replaces `search` by `replacement` in the text of a mapped stream: with position 0 every
  // occurrence, otherwise the first that starts fewer than |search| units away from
  // `position`. A replacement lands in the string where the match begins; the later strings a
  // match ran over lose its characters. Strings of fonts without a map are changed as code
  // page 1252 bytes, and only when both texts have such bytes.
  void ReplaceText(const std::u16string& search, const std::u16string& replacement,
                   int32_t position);
  // The same, knowing what each font can write (`fonts` answers for a piece's font name and
  // whether it is mapped). A replacement its string's font cannot write becomes a fallback
  // run of its own between the string's two parts. Throws PdfExcpt ("CPdfDocument::Replace()",
  // code kUnsupported) before changing anything when the fallback font cannot write it either
  // (characters outside code page 1252), naming the characters.
  using FontLookup = std::function<CFontRepertoire(const CPdfName& font, bool mapped)>;
  void ReplaceText(const std::u16string& search, const std::u16string& replacement,
                   int32_t position, const FontLookup& fonts);

  // The font and whether it is mapped, of the string piece that holds plain-text position
  // `position`; null when no string holds it.
  const CPdfContentPiece* PieceAtTextPosition(int32_t position) const;
  // The characters the strings of `font` show (fallback runs left out), each once.
  std::u16string ShownCharacters(const CPdfName& font) const;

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
  // Plain-text positions, ascending, where the layout parts the text before from the text
  // after without a space between them: a TJ displacement of at least kWordGap thousandths
  // of an em to the right, a string shown by ' or ", and a string that a line or matrix
  // change (BT, Td, TD, Tm, T*) sets on another line or more than kWordGap away from where
  // the text before it ended (always, where a width on the way is not known). Producers
  // that set words apart by position write no space. Requires the mapped state, as
  // GetPlainText does.
  static constexpr int kWordGap = 150;
  std::vector<int32_t> GetLayoutBreaks(const GlyphWidths& widths) const;

  bool HasFallbackRuns() const;
  // Turns every fallback run into content that selects `fallbackFont` (a font resource name
  // of the page) at the size in force, shows the run in code page 1252 and selects the font
  // in force again: the text-showing operator of the string it came from is ended before it
  // and started again after it (Tj, TJ; ' becomes T* and Tj). Call before MapUnicodeChars.
  // Throws PdfExcpt ("CPdfDocument::Replace()", code kUnsupported) for a string shown by
  // another operator, or with no font selected before it.
  void WriteFallbackRuns(const CPdfName& fallbackFont);
  // Fill the character lists from the strings and write them back (used by ReplaceText).
  void SplitIntoCharacters();
  void RebuildStrings();

  void SetPage(int32_t value) { page = value; }
  int32_t GetPage() const { return page; }
  const std::vector<CPdfContentPiece>& GetPieces() const { return pieces; }
  int32_t GetStringCount() const;

  int GetType() const override { return pdfContentStream; }
  // Deep copy of the pieces, page and mapped flag; the character lists start empty.
  std::unique_ptr<IPdfObject> Clone() const override;
  // Raw bytes verbatim and every string's codes in hexadecimal form, in piece order. Meant
  // for the unmapped state: a mapped stream renders the codes its strings had before a
  // replacement changed their text.
  int GetRenderSize() const override;
  void Render(uint8_t*& buffer, int& length) const override;

 private:
  // One character of a string piece and the string index (the piece's number among the
  // string pieces) it belongs to. `removed` marks a character a shorter replacement took out.
  struct CUnitNode {
    uint16_t value;
    int32_t stringIndex;
    bool removed;
    bool fallback = false;  // part of a replacement that goes into the fallback font
  };
  struct CByteNode {
    uint8_t value;
    int32_t stringIndex;
    bool removed;
    bool fallback = false;  // part of a replacement that goes into the fallback font
  };
  class CBuilder;

  // Copies into the storage, where they stay as long as the stream.
  std::string_view Keep(std::string_view bytes);
  std::u16string_view Keep(std::u16string_view units);
  // The name kept once for all pieces of that font.
  const CPdfName* KeepFont(std::string_view name);
  // A string piece's codes decoded from hex digits (nothing happens to decoded ones).
  void Decode(CPdfContentPiece& piece);

  // The bytes and texts of the pieces: a few large blocks, let go with the stream.
  std::pmr::monotonic_buffer_resource storage;
  std::vector<std::unique_ptr<CPdfName>> fonts;
  std::vector<CUnitNode> unitList;  // characters of mapped strings, in stream order
  std::vector<CByteNode> byteList;  // characters of unmapped strings, in stream order
  std::vector<CPdfContentPiece> pieces;
  // The layout marks the tokenizer noted, while the pieces are as it cut them.
  std::vector<CLayoutMark> layoutMarks;
  bool layoutMarked = false;
  int32_t page = 0;
  bool mapped = false;
};

}  // namespace pdf
