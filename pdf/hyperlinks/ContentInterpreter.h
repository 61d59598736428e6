// Runs a page's content as a reader does, as far as text is concerned: the graphics state's
// CTM through q, Q and cm, the text state and matrices through BT, ET, Tm, Td, TD, T*, TL, Tc,
// Tw, Tz, Ts and Tf, the glyphs of Tj, TJ, ' and ", and form XObjects drawn by Do, each with
// its /Matrix and its own resources. Each operator has a small handler of its own; the state
// lives in one struct.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "pdf/hyperlinks/PageLayout.h"

namespace pdf {

class CPdfDictionary;

// What the interpreter asks of the document. Answers are borrowed and stay valid for as
// long as the layout made with them.
class IContentResources {
 public:
  virtual ~IContentResources() = default;

  // The font `name` names in `resources` (the page's or a form's resource dictionary; null
  // when it has none): never null, a name the resources lack gives a font without text.
  virtual const CPdfFont* Font(const CPdfDictionary* resources, std::string_view name) = 0;

  struct CForm {
    const CContentProgram* program = nullptr;
    CMatrix matrix = kIdentityMatrix;
    const CPdfDictionary* resources = nullptr;  // its own, or null: those of who draws it
    int32_t objectNumber = 0;
  };
  // The form XObject `name` names in `resources`; nullopt for an image, a name it lacks, or
  // a form whose content cannot be read.
  virtual std::optional<CForm> Form(const CPdfDictionary* resources, std::string_view name) = 0;
};

// Forms drawn inside forms are followed this deep; deeper ones (and a form that draws
// itself) are passed over, as readers stop at a depth of their own.
inline constexpr int kMaxFormDepth = 12;
// q without its Q nests this deep at most; further ones are counted, not saved.
inline constexpr int kMaxStateDepth = 256;

// Places the glyphs of `program` (the page's content, run with `resources`) and of the forms
// it draws into `layout`, which must be empty. Reads every operation once.
void LayOutPage(const CContentProgram& program, const CPdfDictionary* resources,
                IContentResources& fonts, CPageLayout& layout);

}  // namespace pdf
