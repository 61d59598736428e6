#pragma once

#include <string>
#include <string_view>

#include "pdf/document/PdfDocumentCallback.h"

namespace pdf {

// Supplies one known password while a document loads. Construction installs the callback on
// the document (keeping the one it replaces, to which progress reports are forwarded);
// destruction puts the previous callback back. The password is borrowed and must outlive
// the callback.
class CPasswordCallback : public IPdfDocumentCallback {
 public:
  // asUser: the password is tested as the user password, otherwise as the owner password.
  CPasswordCallback(CPdfDocument& document, const std::string& password, bool asUser);
  // The password is tested as the user password and as the owner password: either passes.
  CPasswordCallback(CPdfDocument& document, const std::string& password);
  ~CPasswordCallback() override;
  CPasswordCallback(const CPasswordCallback&) = delete;
  CPasswordCallback& operator=(const CPasswordCallback&) = delete;

  // True when the previous callback refused a progress report.
  bool Failed() const { return failed_; }
  // True when the password was asked for and did not pass the test.
  bool Refused() const { return refused_; }

  // Forwards to the previous callback (true when there is none); a refusal sets Failed().
  bool ReportProgress(std::string_view stage, int percent) override;
  // Copies the password into `out` and returns whether it passes the document's user or
  // owner password test (the one chosen at construction, or either); false at once after a refused
  // progress report. A password that fails the test sets Refused() and ends the load
  // (LoadWithPassword then reports it).
  bool RequestPassword(CPdfDocument& document, std::string& out) override;

 private:
  CPdfDocument* document_;
  const std::string* password_;
  IPdfDocumentCallback* next_;
  bool failed_ = false;
  bool refused_ = false;
  enum class Role { kUser, kOwner, kEither } role_;
};

}  // namespace pdf
