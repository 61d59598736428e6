// A font dictionary in a one-page document: the input is the dictionary's body (object 20),
// then a line "stream" and the data of object 21, a stream the dictionary may name (a
// ToUnicode map, an encoding CMap, a font program, a /W array through a reference ...). The
// font is loaded, which must never throw, and every kind of question is asked of it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/PdfFont.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirectRef.h"

namespace {
constexpr size_t kMaxInput = 1 << 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find("\nstream\n");
  const std::string_view body = input.substr(0, split);
  const std::string_view stream =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 8);
  const std::string file =
      "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
      "3 0 obj << /Type /Page /Parent 2 0 R /Resources << /Font << /F1 20 0 R >> >> >> endobj\n"
      "20 0 obj " +
      std::string(body) + "\nendobj\n21 0 obj << /Length " + std::to_string(stream.size()) +
      " >>\nstream\n" + std::string(stream) + "\nendstream\nendobj\ntrailer << /Root 1 0 R >>\n";
  pdf::CPdfDocument document;
  try {
    document.Load(reinterpret_cast<const uint8_t*>(file.data()), static_cast<int>(file.size()));
  } catch (const pdf::PdfExcpt&) {
    return 0;
  }
  const auto* dictionary = dynamic_cast<const pdf::CPdfDictionary*>(
      document.ResolveReference(pdf::CPdfIndirectRef(20, 0)));
  const auto font = pdf::CPdfFont::Load(document, dictionary);
  volatile double sum = 0;
  std::vector<uint32_t> shown;
  for (std::size_t at = 0; at < body.size();) {
    uint32_t code = 0;
    const std::size_t length = font->NextCode(body, at, code);
    if (length == 0 || length > body.size() - at) __builtin_trap();
    at += length;
    shown.push_back(code);
  }
  for (uint32_t code = 0; code < 0x10000; code += 0x3F) {
    sum = sum + static_cast<double>(font->Text(code).size()) + font->Advance(code).value_or(0);
  }
  for (const pdf::CPdfFont::CWritable& writable : font->Writable(shown))
    sum = sum + static_cast<double>(writable.codeBytes.size() + writable.character.size());
  sum = sum + font->HasWidths() + font->DeclaresWidths() + font->IsVertical() + font->IsPartial();
  return 0;
}
