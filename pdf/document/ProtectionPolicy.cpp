/*
 * Protects a document again the way it was when loaded, choosing the encryption call by which
 * password opened it and by the revision.
 */
#include "pdf/document/ProtectionPolicy.h"

#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/document/Uuid.h"

namespace pdf {

std::optional<PdfProtection> ProtectionForSaving(const CPdfDocument& document) {
  return document.GetLoadedProtection();
}

void ProtectAsLoaded(CPdfDocument& document, std::string_view openingPassword) {
  const std::optional<PdfProtection> protection = ProtectionForSaving(document);
  if (!protection) return;
  if (!document.OpenedWithOwnerPassword()) {
    document.Encrypt(GenerateUuidText(), openingPassword, *protection);
  } else if (protection->revision >= 5) {
    // EncryptForRecoveredUser refuses version 5, so the loaded key is reused here.
    document.EncryptWithLoadedKey();
  } else {
    document.EncryptForRecoveredUser(GenerateUuidText());
  }
}

}  // namespace pdf
