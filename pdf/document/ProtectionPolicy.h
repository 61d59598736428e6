// The one rule for protecting what is saved, shared by the program and the tool: a document
// that was opened protected is saved protected the same way (the same handler version,
// revision, key length and permissions), so that the passwords it had open the copy; one
// opened without protection is saved without.
//
// Both passwords open the copy, whichever of them opened the document
// (CPdfDocument::EncryptKeepingPasswords): up to revision 4 with a new identifier and so a new
// file key, for revisions 5 and 6 with the file key and the values that wrap it as they were.
// Only a copy asked for with another user password than the one that opened the document
// gets a new random owner password.
#pragma once

#include <optional>
#include <string_view>

#include "pdf/document/PdfProtection.h"

namespace pdf {

class CPdfDocument;

// The protection a saved copy of `document` gets: the one it was loaded with, or none.
std::optional<PdfProtection> ProtectionForSaving(const CPdfDocument& document);

// Encrypts `document` by the rule above: `openingPassword` is the user password the copy
// takes when the user password opened it (the password that opened it, or another one); a
// random owner password is neither kept nor reported. Does nothing when ProtectionForSaving gives
// none. Call it once, right before saving. Errors of the document's encryption and of
// GenerateUuidText pass through.
void ProtectAsLoaded(CPdfDocument& document, std::string_view openingPassword);

}  // namespace pdf
