// What the hyperlink subcommands share: opening a document the way the application does,
// its search, and saving a changed document protected as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"

namespace ostrel::tool {

struct COpenedDocument {
  std::unique_ptr<pdf::CPdfDocument> document;
  std::unique_ptr<pdf::CHyperlinkDocument> hyperlinks;  // over `document`
  std::string password;                                 // the password it was opened with
};

// Reads `path`, loads it with `password` as user or owner password (none: empty), checks that
// the streams of a decrypted one decode (CheckStreamsIfDecrypted) and reads its hyperlinks
// (character maps, link targets). Throws CToolError when the file cannot be read, the password does
// not open it or a progress report was refused, and PdfExcpt when it cannot be loaded or its
// hyperlinks not be read.
COpenedDocument OpenForHyperlinks(const std::u16string& path,
                                  const std::optional<std::string>& password,
                                  pdf::IPdfDocumentCallback* progress);

// The application's search: one request for hyperlinks on every page, without brackets.
pdf::CPdfSearchResultList SearchHyperlinks(pdf::CHyperlinkDocument& hyperlinks);

// "text" for an address typed in the page text, "link" for any other (a link annotation, a
// bookmark, a form field, the document's or a page's action).
const char* KindOf(const pdf::CPdfSearchResult& result);

// Deflates every stream, protects the document again as it was opened (ProtectAsLoaded: its
// user password opens the copy) and saves it to `path`. False when a
// progress report was refused.
bool SaveProtectedAsOpened(COpenedDocument& opened, const std::u16string& path);

}  // namespace ostrel::tool
