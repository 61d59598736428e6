/*
 * Finds the fonts and forms that page content names and keeps what it has read. A name is looked
 * up in the resource dictionary passed in, but the caches are keyed by the object it leads to, so
 * one font under two names is kept once. Several threads may ask at the same time: the mutex
 * guards the maps, reading happens outside it, and the first entry stored stands. Forms that are
 * indirect objects are also recorded by number, and that record is what later lets a changed form
 * be written back.
 */
#include "pdf/hyperlinks/HyperlinkResources.h"

#include <string>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

// The entry `key` of the sub-dictionary `kind` (/Font, /XObject) of `resources`.
IPdfObject* ResourceEntry(const CPdfDocument& document, const CPdfDictionary* resources,
                          const char* kind, std::string_view key) {
  if (resources == nullptr) return nullptr;
  const auto* group = ResolveAs<CPdfDictionary>(document, resources->Get(kind));
  return group != nullptr ? group->Get(std::string(key)) : nullptr;
}

}  // namespace

CHyperlinkResources::CHyperlinkResources(const CPdfDocument& document)
    : document(document),
      // A name the resources lack is shown by readers in a standard font of their own.
      unknownFont(CPdfFont::Standard("Helvetica", "WinAnsiEncoding")),
      fallback(CPdfFont::Standard("Helvetica", "WinAnsiEncoding")) {}

const CPdfDictionary* CHyperlinkResources::FontDictionary(const CPdfDictionary* resources,
                                                          std::string_view name) const {
  return ResolveAs<CPdfDictionary>(document, ResourceEntry(document, resources, "Font", name));
}

const CPdfFont* CHyperlinkResources::Font(const CPdfDictionary* resources, std::string_view name) {
  const CPdfDictionary* dictionary = FontDictionary(resources, name);
  if (dictionary == nullptr) return unknownFont.get();
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto known = fonts.find(dictionary);
    if (known != fonts.end()) return known->second.get();
  }
  // Read outside the lock; a font two helpers read at once is kept once.
  std::shared_ptr<const CPdfFont> font = CPdfFont::Load(document, dictionary);
  std::lock_guard<std::mutex> lock(mutex);
  // If another thread stored the font meanwhile, emplace changes nothing and the copy read here is
  // dropped, so callers share one pointer.
  return fonts.emplace(dictionary, std::move(font)).first->second.get();
}

// Gives no form for a name that leads to no stream, for a stream of another subtype such as an
// image, and for content that cannot be parsed.
std::optional<IContentResources::CForm> CHyperlinkResources::Form(const CPdfDictionary* resources,
                                                                  std::string_view name) {
  IPdfObject* entry = ResourceEntry(document, resources, "XObject", name);
  auto* stream = ResolveAs<CPdfStream>(document, entry);
  if (stream == nullptr) return std::nullopt;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto known = forms.find(stream);
    if (known != forms.end()) {
      // An entry without a program records a stream that proved unusable, so it is not read and
      // parsed again.
      if (!known->second.program) return std::nullopt;
      return known->second.form;
    }
  }
  CFormEntry made;
  const CPdfDictionary& dictionary = stream->GetDictionary();
  const auto* subtype = ResolveAs<CPdfName>(document, dictionary.Get("Subtype"));
  if (subtype != nullptr && subtype->GetName() == "Form") {
    try {
      std::vector<uint8_t> data;
      stream->AppendPlainData(data);
      made.program = CContentProgram::Parse(std::move(data));
    } catch (const PdfExcpt&) {
      // A form whose content cannot be read draws nothing a reader can read here.
    }
  }
  if (made.program) {
    made.stream = stream;
    // Points into the object that made.program owns; moving the entry into the map leaves that
    // object where it is.
    made.form.program = made.program.get();
    if (const auto* ref = dynamic_cast<const CPdfIndirectRef*>(entry))
      made.form.objectNumber = ref->GetObjNum();
    made.form.resources = ResolveAs<CPdfDictionary>(document, dictionary.Get("Resources"));
    if (const auto* matrix = ResolveAs<CPdfArray>(document, dictionary.Get("Matrix"));
        matrix != nullptr && matrix->GetCount() == 6) {
      CMatrix m{};
      bool numbers = true;
      for (int i = 0; i < 6 && numbers; ++i) {
        const auto* n = ResolveAs<CPdfNumeric>(document, matrix->GetAt(i));
        numbers = n != nullptr;
        if (numbers) m[static_cast<std::size_t>(i)] = n->GetValue();
      }
      // The matrix is taken only when all six entries are numbers; otherwise the form keeps the
      // one it started with.
      if (numbers) made.form.matrix = m;
    }
  }
  std::lock_guard<std::mutex> lock(mutex);
  // From here on `kept` must be used, not `made`: the entry may come from another thread, and
  // `made` may have been moved from.
  CFormEntry& kept = forms.emplace(stream, std::move(made)).first->second;
  if (!kept.program) return std::nullopt;
  if (kept.form.objectNumber != 0) formStreams.emplace(kept.form.objectNumber, kept.stream);
  return kept.form;
}

// Null for a number that Form has not yet met as a readable form, so callers must check.
CPdfStream* CHyperlinkResources::FormStream(int32_t objectNumber) const {
  std::lock_guard<std::mutex> lock(mutex);
  const auto found = formStreams.find(objectNumber);
  return found != formStreams.end() ? found->second : nullptr;
}

}  // namespace pdf
