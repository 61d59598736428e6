// Link targets decoded the way a browser shows them, and written back so that only what
// changed is new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

// How a target's bytes hold its characters: one byte each (a UTF-8 byte-order mark is passed
// over), or as a text string in UTF-16 after its byte-order mark (FE FF or FF FE), the way
// some producers write targets beyond ASCII.
enum class TargetEncoding { kBytes, kUtf16BigEndian, kUtf16LittleEndian };
TargetEncoding EncodingOfTarget(std::string_view bytes);

// A target's bytes and their text, every byte of them. "%" and two hex digits stand for the
// byte they spell; any other "%", and "+", are themselves. Bytes of 0x80 and above, spelled or
// raw, that form valid UTF-8 become those characters; each other one becomes its code page 1252
// character. A UTF-16 target's characters beyond ASCII are themselves (a lone surrogate is
// U+FFFD); its escapes are read the same way. A character that would not show (a zero byte,
// another control, a format character such as a zero width or a mark of writing direction) and
// the odd last byte of a UTF-16 target show as the percent escapes of their bytes (of the
// UTF-8 form in a UTF-16 target): "%00", "%E2%80%AE", so that what is listed is all there is.
class CDecodedTarget {
 public:
  explicit CDecodedTarget(std::string_view bytes);

  const std::u16string& Text() const { return text_; }
  const std::string& Bytes() const { return bytes_; }

  // The target's bytes with the text units [begin, end) replaced by `replacement`: every
  // other unit keeps the bytes it was read from, and the new text is written with its ASCII
  // characters as they are and every other one as the percent-escaped bytes of its UTF-8
  // form (a lone surrogate as U+FFFD), in UTF-16 of the target's byte order for a UTF-16
  // target. Throws PdfExcpt ("CPdfDocument::Replace()", code kInvalidRequest) when the result
  // would not read as the text around the change followed by the new value as it reads by
  // itself (a change inside the bytes of one character, bytes that join into another one).
  std::string Replaced(std::size_t begin, std::size_t end, std::u16string_view replacement) const;

 private:
  // Where the bytes of text unit i start; one more entry for the end of the text.
  std::size_t ByteOffset(std::size_t unit) const;

  std::string bytes_;
  TargetEncoding encoding_;
  std::u16string text_;
  std::vector<std::uint32_t> starts_;
};

// The text of a target (CDecodedTarget(bytes).Text()).
std::u16string UrlDecode(std::string_view bytes);

// A user's value as target bytes: printable ASCII as typed, everything else (controls too) as
// UTF-8 percent escapes.
std::string UrlEncodeTyped(std::u16string_view text);

}  // namespace pdf
