// A first font model: ToUnicode maps, code page 1252 for simple fonts, declared widths.
#include "pdf/hyperlinks/PdfFont.h"

#include <algorithm>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/CMap.h"
#include "pdf/hyperlinks/Cp1252.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/FontWidths.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {

struct CPdfFont::CData {
  int codeBytes = 1;
  std::optional<CMap> toUnicode;
  std::optional<CFontWidths> widths;
  std::vector<std::u16string> cp1252;
  bool partial = false;
  std::vector<double> simpleWidths;  // a simple font's 256 codes, when known
};

std::shared_ptr<const CPdfFont> CPdfFont::Load(const CPdfDocument& document,
                                               const CPdfDictionary* font) {
  auto data = std::make_shared<CData>();
  data->cp1252.resize(256);
  for (int b = 0; b < 256; ++b)
    data->cp1252[b] = std::u16string(1, WidenCp1252(static_cast<unsigned char>(b)));
  if (font != nullptr) {
    auto* subtype = ResolveAs<CPdfName>(document, font->Get("Subtype"));
    if (subtype != nullptr && subtype->GetName() == "Type0") data->codeBytes = 2;
    auto* base = ResolveAs<CPdfName>(document, font->Get("BaseFont"));
    data->partial = base != nullptr && base->GetName().size() > 7 && base->GetName()[6] == '+';
    if (auto* stream = ResolveAs<CPdfStream>(document, font->Get("ToUnicode"))) {
      try {
        std::vector<uint8_t> text;
        stream->AppendPlainData(text);
        CMap map;
        map.LoadFromStream(text.data(), static_cast<int>(text.size()));
        data->toUnicode = std::move(map);
      } catch (const PdfExcpt&) {
      }
    }
    data->widths = CFontWidths::Of(document, *font);
    if (data->widths && data->codeBytes == 1) {
      for (int c = 0; c < 256; ++c) {
        const std::string code(1, static_cast<char>(c));
        data->simpleWidths.push_back(data->widths->Run(code).width / 1000);
      }
    }
  }
  auto made = std::make_shared<CPdfFont>();
  made->data_ = std::move(data);
  return made;
}

std::shared_ptr<const CPdfFont> CPdfFont::Standard(std::string_view, std::string_view) {
  auto made = std::make_shared<CPdfFont>();
  auto data = std::make_shared<CData>();
  data->cp1252.resize(256);
  for (int b = 0; b < 256; ++b)
    data->cp1252[b] = std::u16string(1, WidenCp1252(static_cast<unsigned char>(b)));
  made->data_ = std::move(data);
  return made;
}

std::size_t CPdfFont::NextCode(std::string_view bytes, std::size_t at, uint32_t& code) const {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (data_->codeBytes == 2 && at + 1 < bytes.size()) {
    code = byte(at) << 8 | byte(at + 1);
    return 2;
  }
  code = byte(at);
  return 1;
}

std::u16string_view CPdfFont::Text(uint32_t code) const {
  if (data_->toUnicode) {
    if (const std::optional<std::u16string_view> text =
            data_->toUnicode->Lookup(static_cast<uint16_t>(code)))
      return *text;
    return {};
  }
  if (data_->codeBytes == 1 && code < 256) return data_->cp1252[code];
  return {};
}

std::optional<double> CPdfFont::Advance(uint32_t code) const {
  if (!data_->widths) return std::nullopt;
  if (!data_->simpleWidths.empty() && code < 256) return data_->simpleWidths[code];
  std::string codes;
  if (data_->codeBytes == 2) codes.push_back(static_cast<char>(code >> 8));
  codes.push_back(static_cast<char>(code & 0xFF));
  return data_->widths->Run(codes).width / 1000;
}

bool CPdfFont::HasWidths() const {
  return data_->widths.has_value();
}
bool CPdfFont::DeclaresWidths() const {
  return data_->widths.has_value();
}
bool CPdfFont::IsVertical() const {
  return false;
}
bool CPdfFont::IsPartial() const {
  return data_->partial;
}

std::vector<CPdfFont::CWritable> CPdfFont::Writable(const std::vector<uint32_t>& shownCodes) const {
  std::vector<CWritable> out;
  std::u16string seen;
  const auto add = [&](uint32_t code) {
    const std::u16string_view text = Text(code);
    if (text.size() != 1 || seen.find(text[0]) != std::u16string::npos) return;
    seen.push_back(text[0]);
    std::string bytes;
    if (data_->codeBytes == 2) bytes.push_back(static_cast<char>(code >> 8));
    bytes.push_back(static_cast<char>(code & 0xFF));
    out.push_back({std::u16string(text), bytes, Advance(code)});
  };
  for (uint32_t code : shownCodes)
    add(code);
  if (!data_->partial && data_->codeBytes == 1)
    for (uint32_t code = 0; code < 256; ++code)
      add(code);
  return out;
}

std::optional<double> StandardFontAdvance(std::string_view, std::string_view) {
  return std::nullopt;
}

}  // namespace pdf
