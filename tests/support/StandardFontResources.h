// Resources for laying out content without a document: every font name shows one of the
// standard 14 fonts (Helvetica with WinAnsiEncoding unless told otherwise), and forms are
// the programs given by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/hyperlinks/ContentInterpreter.h"
#include "pdf/hyperlinks/ContentProgram.h"
#include "pdf/hyperlinks/PdfFont.h"

namespace ostrel::test {

class CStandardFontResources : public pdf::IContentResources {
 public:
  explicit CStandardFontResources(std::string_view baseFont = "Helvetica")
      : font(pdf::CPdfFont::Standard(baseFont, "WinAnsiEncoding")) {}

  const pdf::CPdfFont* Font(const pdf::CPdfDictionary*, std::string_view) override {
    return font.get();
  }
  std::optional<CForm> Form(const pdf::CPdfDictionary*, std::string_view name) override {
    const auto found = forms.find(std::string(name));
    if (found == forms.end()) return std::nullopt;
    return found->second;
  }
  const pdf::CPdfFont& Fallback() const { return *font; }
  // Makes `name` draw `content` with `matrix`, as object `objectNumber`.
  void AddForm(const std::string& name, const std::string& content, pdf::CMatrix matrix,
               int32_t objectNumber) {
    programs.push_back(
        pdf::CContentProgram::Parse(std::vector<uint8_t>(content.begin(), content.end())));
    forms[name] = CForm{programs.back().get(), matrix, nullptr, objectNumber};
  }

 private:
  std::shared_ptr<const pdf::CPdfFont> font;
  std::vector<std::unique_ptr<pdf::CContentProgram>> programs;
  std::map<std::string, CForm> forms;
};

}  // namespace ostrel::test
