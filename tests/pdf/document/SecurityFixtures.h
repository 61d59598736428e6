// The protected fixtures of tests/pdf/document/fixtures (made by make-fixtures with qpdf) and
// what the tests compare them by.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "pdf/document/PdfDocument.h"
#include "tests/pdf/document/DocumentTestSupport.h"

namespace pdf::testing {

// Every object's text, by number and generation, the encryption dictionary left out.
inline std::map<std::pair<int, int>, std::string> ObjectTexts(const CPdfDocument& document) {
  std::map<std::pair<int, int>, std::string> texts;
  for (const auto& object : document.GetObjects()) {
    if (object->GetObjNum() == document.GetEncryptRef().GetObjNum()) continue;
    texts.emplace(std::make_pair(object->GetObjNum(), object->GetGenNum()),
                  RenderText(object->GetObject()));
  }
  return texts;
}

}  // namespace pdf::testing
