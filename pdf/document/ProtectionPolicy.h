// The one rule for protecting what is saved, shared by the program and the tool: a document
// that was opened protected is saved protected the same way (the same handler version,
// revision, key length and permissions), so that the user password it had opens the copy;
// one opened without protection is saved without.
//
// Opened with its user password, the copy takes that password and a fresh random owner
// password. Opened with its owner password, the copy must still open for its users: up to
// revision 4 the user password is recovered from /O and the owner password is again a fresh
// random one (the RC4 keys of the copy are then new too); for revisions 5 and 6, where the
// user password cannot be recovered, the copy keeps the file key and the values that wrap
// it, so both passwords open it, and only the IVs are new.
#pragma once

#include <optional>
#include <string_view>

#include "pdf/document/PdfProtection.h"

namespace pdf {

class CPdfDocument;

// The protection a saved copy of `document` gets: the one it was loaded with, or none.
std::optional<PdfProtection> ProtectionForSaving(const CPdfDocument& document);

// Encrypts `document` by the rule above: `openingPassword` is the password that opened it
// (used only when it was the user password); a random owner password is neither kept nor
// reported. Does nothing when ProtectionForSaving gives none. Call it once, right before
// saving. Errors of the document's encryption and of GenerateUuidText pass through.
void ProtectAsLoaded(CPdfDocument& document, std::string_view openingPassword);

}  // namespace pdf
