#pragma once

#include <string>
#include <string_view>

#include "pdf/document/PdfDocumentCallback.h"
#include "session/SessionOwner.h"

namespace ostrel {

// The document callback of the session's jobs (worker thread): progress reports go to the
// owner thread through SendProgress and come back with its answer; password requests are
// refused, since a job always loads with a known password.
class CSessionDocumentCallback : public pdf::IPdfDocumentCallback {
 public:
  explicit CSessionDocumentCallback(ISessionOwner& owner) : owner_(owner) {}

  bool ReportProgress(std::string_view stage, int percent) override {
    return owner_.SendProgress(std::string(stage), percent);
  }
  bool RequestPassword(pdf::CPdfDocument& document, std::string& password) override {
    return false;
  }

 private:
  ISessionOwner& owner_;
};

}  // namespace ostrel
