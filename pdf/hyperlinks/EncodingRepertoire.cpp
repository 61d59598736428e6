/*
 * Reduces a font's /Encoding to a base encoding name and a set of renamed codes, then turns the
 * two into a repertoire. A base that is still empty after /Encoding is read is filled in from the
 * font descriptor. What remains is either the whole code page, a list built byte by byte, or no
 * answer when the base is none of the three known names.
 */
#include "pdf/hyperlinks/EncodingRepertoire.h"

#include <bitset>
#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

constexpr int kSymbolicFlag = 4;  // bit 3 of a font descriptor's /Flags

bool IsEmbeddedOrSymbolic(const CPdfDocument& document, const CPdfDictionary& font) {
  // Without a descriptor the font counts as neither embedded nor symbolic, so the caller falls
  // back to StandardEncoding.
  const auto* descriptor = ResolveAs<CPdfDictionary>(document, font.Get("FontDescriptor"));
  if (descriptor == nullptr) return false;
  if (descriptor->Get("FontFile") != nullptr || descriptor->Get("FontFile2") != nullptr ||
      descriptor->Get("FontFile3") != nullptr)
    return true;
  const auto* flags = ResolveAs<CPdfNumeric>(document, descriptor->Get("Flags"));
  // Flags of 6 has the bit set (6 & 4 = 4), 32 does not.
  return flags != nullptr && flags->IsInteger() && (flags->GetInt() & kSymbolicFlag) != 0;
}

}  // namespace

std::optional<CFontRepertoire> EncodingRepertoire(const CPdfDocument& document,
                                                  const CPdfDictionary& font) {
  IPdfObject* encoding = font.Get("Encoding");
  std::string base;
  std::bitset<256> renamed;
  if (const auto* name = ResolveAs<CPdfName>(document, encoding)) {
    base = name->GetName();
  } else if (const auto* dictionary = ResolveAs<CPdfDictionary>(document, encoding)) {
    if (const auto* baseName = ResolveAs<CPdfName>(document, dictionary->Get("BaseEncoding")))
      base = baseName->GetName();
    // [code /name /name ... code /name ...]: each name renames the code after the last.
    if (const auto* differences = ResolveAs<CPdfArray>(document, dictionary->Get("Differences"))) {
      // -1 means no valid code yet, and names are then passed over. [39 /a 96 /b /c] renames 39,
      // 96 and 97.
      int code = -1;
      for (int i = 0; i < differences->GetCount(); ++i) {
        if (const auto* number = ResolveAs<CPdfNumeric>(document, differences->GetAt(i))) {
          code = number->IsInteger() ? number->GetInt() : -1;
        } else if (dynamic_cast<const CPdfName*>(differences->GetAt(i)) != nullptr) {
          // The upper bound matters because set() throws past 255, while the count may run on. The
          // name itself is not looked at, so a code given its usual name is also left out.
          if (code >= 0 && code < 256) renamed.set(static_cast<std::size_t>(code));
          if (code >= 0) ++code;
        }
      }
    }
  }
  if (base.empty() && !IsEmbeddedOrSymbolic(document, font)) base = "StandardEncoding";
  // Only an untouched WinAnsiEncoding takes this short way; with renamed codes it goes through the
  // loop below.
  if (base == "WinAnsiEncoding" && renamed.none()) return CFontRepertoire::CodePage1252();
  if (base != "WinAnsiEncoding" && base != "MacRomanEncoding" && base != "StandardEncoding")
    return std::nullopt;
  std::u16string characters;
  const CFontRepertoire all = CFontRepertoire::CodePage1252();
  for (int byte = 0x20; byte < 256; ++byte) {
    if (renamed.test(static_cast<std::size_t>(byte))) continue;
    if (base != "WinAnsiEncoding" && byte > 0x7E) continue;
    if (base == "StandardEncoding" && (byte == '\'' || byte == '`')) continue;
    const char16_t unit = WidenCp1252(static_cast<unsigned char>(byte));
    // Drops the bytes without a printable character, such as 7F and 81.
    if (all.CanWrite(unit)) characters.push_back(unit);
  }
  return CFontRepertoire::Exactly(std::move(characters));
}

}  // namespace pdf
