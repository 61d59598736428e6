#include "pdf/document/PasswordEncoding.h"

#include <optional>

#include "pdf/document/Saslprep.h"
#include "platform/Utf8.h"

namespace pdf {
namespace {

// The characters of PDFDocEncoding that are not Latin-1 at the same code: 0x18-0x1F and
// 0x80-0xA0. 0x9F and 0xAD are undefined; the rest is Latin-1 (and ASCII below 0x80).
constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr char16_t kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};

std::optional<char> PdfDocByte(char16_t c) {
  for (int i = 0; i < 8; ++i)
    if (kLow[i] == c) return static_cast<char>(0x18 + i);
  for (int i = 0; i < 33; ++i)
    if (kHigh[i] == c && c != 0) return static_cast<char>(0x80 + i);
  const bool latin1 =
      (c < 0x18) || (c >= 0x20 && c < 0x80) || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
  if (latin1) return static_cast<char>(c);
  return std::nullopt;
}

// The typed text in PDFDocEncoding; nothing when it is not UTF-8 or has a character that
// encoding lacks.
std::optional<std::string> ToPdfDocEncoding(std::string_view typed) {
  const std::u16string text = ostrel::platform::BytesToEscapedUtf16(typed);
  std::string out;
  for (char16_t c : text) {
    const std::optional<char> byte = PdfDocByte(c);
    if (!byte) return std::nullopt;
    out += *byte;
  }
  return out;
}

}  // namespace

std::vector<std::string> PasswordCandidates(std::string_view typed, int revision) {
  if (revision >= 5) return {SaslprepPassword(typed)};
  std::vector<std::string> candidates;
  if (std::optional<std::string> converted = ToPdfDocEncoding(typed))
    candidates.push_back(*converted);
  if (candidates.empty() || candidates.front() != typed) candidates.emplace_back(typed);
  return candidates;
}

std::string PasswordBytes(std::string_view typed, int revision) {
  return PasswordCandidates(typed, revision).front();
}

}  // namespace pdf
