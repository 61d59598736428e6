#pragma once

#include <string>

namespace ostrel {

// One thing the checks of a row's value found, with the text the hint line and the rebrand's
// refusal show. The row's mark is that of its worst finding.
struct CValueFinding {
  enum class Kind {
    kRefusal,  // the value cannot be saved: the rebrand refuses it
    kWarning,  // saved, but likely not what the user means
    kNote,     // saved, with something worth knowing
  };
  enum class Cause {
    kEmpty,         // refusal: no value at all
    kUnwritable,    // refusal: characters no font on the page has
    kNotAnAddress,  // warning: not an address of the row's kind
    kFallbackFont,  // note: written in the fallback font
    kLayout,        // note: condensed, or the rest of its line moved (a word off the page)
  };
  Kind kind;
  Cause cause;
  std::u16string text;
  // kUnwritable: the characters, each once, in the order met.
  std::u16string characters;

  bool operator==(const CValueFinding&) const = default;
};

}  // namespace ostrel
