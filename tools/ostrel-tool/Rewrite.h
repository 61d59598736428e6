// The rewrite operation: load a PDF, protect it again as it was protected, and save a full
// rewrite with its streams as loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/document/PdfDocumentCallback.h"

namespace ostrel::tool {

enum class RewriteOutcome {
  kRewritten,
  kWrongPassword,  // the document is protected and the password does not open it
  kCancelled,      // a progress report was refused
};

struct RewriteResult {
  RewriteOutcome outcome = RewriteOutcome::kCancelled;
  bool encrypted = false;  // the input was protected, and so is the output
  int keyBits = 0;         // key length of the protection (0 when not protected)
  int pageCount = 0;       // the input's /Count
};

// Loads `input` with `password` as its user or owner password (empty for none), checks that
// the streams of a decrypted one decode (Save refuses it otherwise), protects a protected input
// again as it was (ProtectAsLoaded: its user password opens the copy, whichever password opened
// it), and saves to `outputPath`, replacing a file there only when the new one is complete.
// `progress` may be null. Throws pdf::PdfExcpt with the engine's message when the document cannot
// be loaded, protected or saved.
RewriteResult RewriteDocument(const std::vector<uint8_t>& input, const std::string& password,
                              const std::u16string& outputPath,
                              pdf::IPdfDocumentCallback* progress);
// The same in `document` (empty; its callback reports the progress), which the caller keeps;
// `input` is freed once loaded, so that it and the saved copy are not in memory at once.
RewriteResult RewriteDocument(pdf::CPdfDocument& document, std::vector<uint8_t> input,
                              const std::string& password, const std::u16string& outputPath);

}  // namespace ostrel::tool
