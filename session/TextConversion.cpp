/*
 * Widens 8-bit text through the PDF code's code page 1252 conversion.
 */
#include "session/TextConversion.h"

#include "pdf/hyperlinks/Cp1252.h"

namespace ostrel {

std::u16string AnsiToUtf16(std::string_view text) {
  return pdf::WidenCp1252(text);
}

}  // namespace ostrel
