// The one rule for protecting what is saved, shared by the program and the tool: a document
// that was opened protected is saved protected the same way (the same handler version,
// revision, key length and permissions), under the password it was opened with as user
// password and a fresh random owner password; one opened without protection is saved
// without.
#pragma once

#include <optional>
#include <string_view>

#include "pdf/document/PdfProtection.h"

namespace pdf {

class CPdfDocument;

// The protection a saved copy of `document` gets: the one it was loaded with, or none.
std::optional<PdfProtection> ProtectionForSaving(const CPdfDocument& document);

// Encrypts `document` with ProtectionForSaving(document), `userPassword` and a random owner
// password that is neither kept nor reported; does nothing when it gives none. Call it once,
// right before saving. Errors of Encrypt and GenerateUuidText pass through.
void ProtectAsLoaded(CPdfDocument& document, std::string_view userPassword);

}  // namespace pdf
