// The fonts and forms a document's pages draw their text with, each read once for the whole
// document and then shared by the helper threads that lay out pages.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "pdf/hyperlinks/ContentInterpreter.h"
#include "pdf/hyperlinks/ContentProgram.h"
#include "pdf/hyperlinks/PdfFont.h"

namespace pdf {

class CPdfDocument;
class CPdfStream;

class CHyperlinkResources : public IContentResources {
 public:
  explicit CHyperlinkResources(const CPdfDocument& document);

  // Safe on several threads at once.
  const CPdfFont* Font(const CPdfDictionary* resources, std::string_view name) override;
  std::optional<CForm> Form(const CPdfDictionary* resources, std::string_view name) override;

  // The font dictionary `name` names in `resources`, or null.
  const CPdfDictionary* FontDictionary(const CPdfDictionary* resources,
                                       std::string_view name) const;
  // The stream of the form with that object number that Form gave, or null.
  CPdfStream* FormStream(int32_t objectNumber) const;
  // The fallback font a replacement writes with (Helvetica, WinAnsiEncoding).
  const CPdfFont& Fallback() const { return *fallback; }

 private:
  const CPdfDocument& document;
  mutable std::mutex mutex;
  std::map<const CPdfDictionary*, std::shared_ptr<const CPdfFont>> fonts;  // by dictionary
  std::shared_ptr<const CPdfFont> unknownFont;  // for a name the resources lack: Helvetica
  std::shared_ptr<const CPdfFont> fallback;
  struct CFormEntry {
    std::unique_ptr<CContentProgram> program;  // null: not a form, or one that cannot be read
    CForm form;
    CPdfStream* stream = nullptr;
  };
  std::map<const CPdfStream*, CFormEntry> forms;  // by stream
  std::map<int32_t, CPdfStream*> formStreams;     // by object number
};

}  // namespace pdf
