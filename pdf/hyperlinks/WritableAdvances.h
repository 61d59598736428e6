// The characters a font can write with the advance of each, for telling how wide a new value
// will be before it is written.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/hyperlinks/PdfFont.h"

namespace pdf {

class CWritableAdvances {
 public:
  CWritableAdvances() = default;
  explicit CWritableAdvances(const std::vector<CPdfFont::CWritable>& writable);
  // The fallback font's (Helvetica with WinAnsiEncoding), made once.
  static std::shared_ptr<const CWritableAdvances> Fallback();

  // Each character's advance per unit of font size, and which take word spacing; nullopt
  // when a character cannot be written or its advance is not known.
  struct CMeasure {
    std::vector<double> advances;
    std::vector<bool> wordSpaces;
  };
  std::optional<CMeasure> Measure(std::u16string_view value) const;

 private:
  struct CEntry {
    std::optional<double> advance;
    bool wordSpace = false;
  };
  std::map<std::u16string, CEntry, std::less<>> characters;
};

}  // namespace pdf
