#include "pdf/document/ProtectionPolicy.h"

#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/document/Uuid.h"

namespace pdf {

std::optional<PdfProtection> ProtectionForSaving(const CPdfDocument& document) {
  return document.GetLoadedProtection();
}

void ProtectAsLoaded(CPdfDocument& document, std::string_view userPassword) {
  const std::optional<PdfProtection> protection = ProtectionForSaving(document);
  if (!protection) return;
  const std::string owner = GenerateUuidText();
  document.Encrypt(owner, userPassword, *protection);
}

}  // namespace pdf
