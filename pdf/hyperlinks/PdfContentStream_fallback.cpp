// Fallback runs: new text that the font in force cannot write, shown in the fallback font.
// Finding the size in force and the operator that shows a string takes a scan of the tokens
// of the raw pieces around it, which hold every operator and number of the stream.
#include "pdf/hyperlinks/PdfContentStream.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/RawTokenScanner.h"
#include "pdf/objects/PdfExcpt.h"
#include "platform/Hex.h"

namespace pdf {
namespace {

constexpr const char* kWhere = "CPdfDocument::Replace()";

std::string HexOf(std::string_view bytes) {
  std::string out = "<";
  for (const char c : bytes) {
    out.push_back(ostrel::platform::HexDigit(static_cast<unsigned char>(c) >> 4, true));
    out.push_back(ostrel::platform::HexDigit(static_cast<unsigned char>(c), true));
  }
  return out + ">";
}

std::string NameText(const CPdfName& name) {
  uint8_t* bytes = nullptr;
  int length = 0;
  name.Render(bytes, length);
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  std::free(bytes);
  return text;
}

}  // namespace

const CPdfContentPiece* CPdfContentStream::PieceAtTextPosition(int32_t position) const {
  int64_t at = 0;
  for (const CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) continue;
    const int64_t length = static_cast<int64_t>(piece.GetPlainLength());
    if (position < at + length) return &piece;
    at += length;
  }
  return nullptr;
}

std::u16string CPdfContentStream::ShownCharacters(const CPdfName& font) const {
  std::u16string characters;
  std::array<uint64_t, 0x10000 / 64> seen{};  // a bit per UTF-16 unit
  const auto add = [&](char16_t unit) {
    uint64_t& word = seen[unit >> 6];
    const uint64_t bit = uint64_t{1} << (unit & 63);
    if ((word & bit) == 0) characters.push_back(unit);
    word |= bit;
  };
  const CPdfName* last = nullptr;  // the kept name last found to be `font`
  for (const CPdfContentPiece& piece : pieces) {
    if (!piece.IsString() || piece.fallback) continue;
    if (piece.font != last || last == nullptr) {
      if (!piece.Font().Equals(font)) continue;
      last = piece.font;
    }
    if (piece.mapped) {
      for (const char16_t unit : piece.text)
        add(unit);
    } else {
      for (const char c : piece.codes)
        add(WidenCp1252(static_cast<unsigned char>(c)));
    }
  }
  return characters;
}

bool CPdfContentStream::HasFallbackRuns() const {
  for (const CPdfContentPiece& piece : pieces)
    if (piece.fallback) return true;
  return false;
}

void CPdfContentStream::WriteFallbackRuns(const CPdfName& fallbackFont) {
  std::vector<CLayoutMark>().swap(layoutMarks);  // the layout walk reads the pieces again
  layoutMarked = false;
  const std::string fallbackName = NameText(fallbackFont);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (!pieces[k].fallback) continue;
    // The font and size in force: the operands of the last Tf before the run.
    std::string fontName;
    std::string size;
    {
      std::string lastName;
      std::string lastNumber;
      for (std::size_t i = 0; i < k; ++i) {
        if (pieces[i].IsString()) continue;
        CRawTokenScanner scanner(pieces[i].raw);
        while (const std::optional<CRawToken> token = scanner.Next()) {
          if (token->kind == RawTokenKind::name) lastName = token->text;
          if (token->kind == RawTokenKind::number) lastNumber = token->text;
          if (token->kind == RawTokenKind::op && token->text == "Tf") {
            fontName = lastName;
            size = lastNumber;
          }
        }
      }
    }
    // The operator that shows the string: the first after it, past its other operands; a
    // "]" on the way means the string stands in a TJ array.
    std::string op;
    bool inArray = false;
    std::size_t opPiece = 0;
    std::size_t opBegin = 0;
    {
      for (std::size_t i = k + 1; i < pieces.size() && op.empty(); ++i) {
        if (pieces[i].IsString()) continue;
        CRawTokenScanner scanner(pieces[i].raw);
        while (const std::optional<CRawToken> token = scanner.Next()) {
          if (token->kind == RawTokenKind::arrayEnd) inArray = true;
          if (token->kind != RawTokenKind::op) continue;
          op = token->text;
          opPiece = i;
          opBegin = token->begin;
          break;
        }
      }
    }
    const bool tj = !inArray && op == "Tj";
    const bool quote = !inArray && op == "'";
    const bool array = inArray && op == "TJ";
    if (fontName.empty() || size.empty() || !(tj || quote || array)) {
      throw PdfExcpt(PdfErrorCode::kUnsupported, kWhere,
                     "The new value needs the fallback font, and the text it replaces on page " +
                         std::to_string(page) + " cannot be shown in another font");
    }
    if (quote) {
      // ' is T* and Tj: the line moves before the first part, and every part is shown by Tj.
      std::string shown(pieces[opPiece].raw);
      shown.replace(opBegin, 1, "Tj");
      pieces[opPiece].raw = Keep(shown);
      CPdfContentPiece move;
      move.raw = Keep(" T* ");
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(k - 1), move);
      ++k;
    }
    // The run's text in code page 1252, as the fallback font's encoding reads it.
    std::string bytes;
    for (const char16_t unit : pieces[k].text)
      if (unit != 0) bytes.push_back(static_cast<char>(NarrowCp1252(unit).value_or('?')));
    const std::string end = array ? "] TJ " : " Tj ";
    const std::string start = array ? "[" : "";
    CPdfContentPiece glue;
    glue.raw = Keep(end + fallbackName + " " + size + " Tf " + start + HexOf(bytes) + end +
                    fontName + " " + size + " Tf " + start);
    pieces[k] = glue;
  }
}

}  // namespace pdf
