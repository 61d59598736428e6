// The fonts of real producers' documents (tests/fixtures/producers): every code their pages
// show reads as the text PyMuPDF extracts for it and moves the pen as far as in PyMuPDF's
// trace (font_texts.txt, written by make-font-texts beside the fixtures).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/PdfFont.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfIndirectRef.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;

fs::path FixtureFolder() {
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  return fs::path(root ? root : ".") / "tests/fixtures/producers";
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// UTF-16BE hex digits as text.
std::u16string Units(const std::string& hex) {
  std::u16string units;
  for (std::size_t at = 0; at + 4 <= hex.size(); at += 4)
    units.push_back(static_cast<char16_t>(std::stoul(hex.substr(at, 4), nullptr, 16)));
  return units;
}

struct CExpectedCode {
  int number = 0;
  int generation = 0;
  uint32_t code = 0;
  std::optional<std::u16string> text;  // none where PyMuPDF gives no text
  std::optional<double> advance;       // none where the trace tells none
};

TEST(CPdfFontProducers, EveryShownCodeReadsAndAdvancesAsInPyMuPdf) {
  std::ifstream lines(FixtureFolder() / "font_texts.txt");
  ASSERT_TRUE(lines) << "font_texts.txt is missing";
  std::map<std::string, std::vector<CExpectedCode>> byFile;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string file, code, text, advance;
    CExpectedCode expected;
    fields >> file >> expected.number >> expected.generation >> code >> text >> advance;
    expected.code = static_cast<uint32_t>(std::stoul(code, nullptr, 16));
    if (text != "-") expected.text = Units(text);
    if (advance != "-") expected.advance = std::stod(advance);
    byFile[file].push_back(expected);
  }
  ASSERT_FALSE(byFile.empty());
  for (const auto& [file, texts] : byFile) {
    SCOPED_TRACE(file);
    const std::string bytes = ReadFile(FixtureFolder() / file);
    ASSERT_FALSE(bytes.empty());
    pdf::CPdfDocument document;
    document.Load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    std::map<int, std::shared_ptr<const pdf::CPdfFont>> fonts;
    for (const CExpectedCode& expected : texts) {
      std::shared_ptr<const pdf::CPdfFont>& font = fonts[expected.number];
      if (!font) {
        const auto* dictionary = dynamic_cast<const pdf::CPdfDictionary*>(
            document.ResolveReference(pdf::CPdfIndirectRef(expected.number, expected.generation)));
        ASSERT_NE(dictionary, nullptr) << "font " << expected.number;
        font = pdf::CPdfFont::Load(document, dictionary);
      }
      SCOPED_TRACE("font " + std::to_string(expected.number) + ", code " +
                   std::to_string(expected.code));
      if (expected.text) {
        EXPECT_EQ(font->Text(expected.code), *expected.text);
      }
      // Where the font leaves the advance to its program, PyMuPDF's cannot be compared.
      const std::optional<double> advance = font->Advance(expected.code);
      if (expected.advance && advance) {
        EXPECT_NEAR(*advance, *expected.advance, 0.0015);
      }
    }
  }
}

}  // namespace
}  // namespace ostrel::test
