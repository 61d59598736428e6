/*
 * Answers a document's password request with one fixed password and relays progress to the
 * callback it displaced. Each constructor saves the current callback and the destructor restores
 * it, so nested instances must end in reverse order. A refused report makes later password
 * requests fail untested.
 */
#include "pdf/document/PasswordCallback.h"

#include "pdf/document/PdfDocument.h"

namespace pdf {

CPasswordCallback::CPasswordCallback(CPdfDocument& document, const std::string& password,
                                     bool asUser)
    : document_(&document),
      password_(&password),
      next_(document.GetCallback()),
      role_(asUser ? Role::kUser : Role::kOwner) {
  document.SetCallback(this);
}

CPasswordCallback::CPasswordCallback(CPdfDocument& document, const std::string& password)
    : document_(&document),
      password_(&password),
      next_(document.GetCallback()),
      role_(Role::kEither) {
  document.SetCallback(this);
}

CPasswordCallback::~CPasswordCallback() {
  document_->SetCallback(next_);
}

bool CPasswordCallback::ReportProgress(std::string_view stage, int percent) {
  if (next_ == nullptr) return true;
  if (!next_->ReportProgress(stage, percent)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool CPasswordCallback::RequestPassword(CPdfDocument& document, std::string& out) {
  if (failed_) return false;
  out = *password_;
  // kEither satisfies both role checks; the owner test then runs only if the user test fails.
  const bool opens = (role_ != Role::kOwner && document.CheckUserPassword(out)) ||
                     (role_ != Role::kUser && document.CheckOwnerPassword(out));
  if (!opens) refused_ = true;
  return opens;
}

}  // namespace pdf
