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
  if (document.OpenedWithOwnerPassword() || document.OpenedWithPassword(openingPassword)) {
    document.EncryptKeepingPasswords();
  } else {
    // Another user password than the one that opened it: /O cannot wrap it without the owner
    // password, which is therefore a new random one.
    document.Encrypt(GenerateUuidText(), openingPassword, *protection);
  }
}

}  // namespace pdf
