// How a document reports progress and asks for passwords while it works.
#pragma once

#include <string>
#include <string_view>

namespace pdf {

class CPdfDocument;

// Implemented by whoever drives a document. Called synchronously on the document's thread.
class IPdfDocumentCallback {
 public:
  // The current stage ("Initial parsing", "Saving document", "Encrypting", ...) and a
  // percentage from 0 to 100. Returning false asks the operation to stop; a stopped load or
  // save clears the document and returns normally.
  virtual bool ReportProgress(std::string_view stage, int percent) = 0;
  // Asked when an encrypted document is loaded: write a password into `out` and return true,
  // or return false to give up (the load then ends as a cancellation).
  virtual bool RequestPassword(CPdfDocument& document, std::string& out) = 0;
  virtual ~IPdfDocumentCallback() = default;
};

}  // namespace pdf
