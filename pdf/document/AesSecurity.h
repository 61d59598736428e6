// The key algorithms of the standard security handler's later revisions, beside the RC4 ones
// of StandardSecurity.h: revision 4 (crypt filters, RC4 or AES-128 keys made as in revision 3,
// /EncryptMetadata folded into the key) and revisions 5 and 6 (AES-256: a random file key
// wrapped in /UE and /OE, SHA-2 password hashes, the /Perms check). Pure functions of their
// arguments, except that new AES-256 values draw their key and salts from the system's random
// source.
//
// Passwords are the bytes the revision takes: up to 32 bytes (revision 4) or 127 bytes of
// UTF-8 (revisions 5 and 6); longer ones count only that far.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pdf/document/StandardSecurity.h"

namespace pdf {

// ---- Revision 4 ----

// The file key of revision 4: as revision 3 (ComputeFileKey), with four 0xFF bytes hashed after
// the identifier when the metadata stays unencrypted.
FileKey ComputeFileKeyR4(const PaddedPassword& paddedUserPassword,
                         const EncryptionParameters& params, bool encryptMetadata);

// The user and owner password tests of revision 4 (params.revision is 4, keyBits 40..128).
std::optional<FileKey> AuthenticateUserPasswordR4(std::string_view password,
                                                  const EncryptionParameters& params,
                                                  bool encryptMetadata);
std::optional<FileKey> AuthenticateOwnerPasswordR4(std::string_view password,
                                                   const EncryptionParameters& params,
                                                   bool encryptMetadata);

// O, the file key and U for protecting a document with revision 4. `permissions` is the /P
// value as written. Throws PdfExcpt ("CPdfDocument::Encrypt()") for keyBits outside 40..128.
NewEncryption ComputeNewEncryptionR4(std::string_view ownerPassword, std::string_view userPassword,
                                     int keyBits, std::int32_t permissions, const FileId& fileId,
                                     bool encryptMetadata);
// The same with `ownerValue` as O (see ComputeEncryptionKeepingOwner).
NewEncryption ComputeEncryptionKeepingOwnerR4(std::string_view userPassword,
                                              const SecurityDigest& ownerValue, int keyBits,
                                              std::int32_t permissions, const FileId& fileId,
                                              bool encryptMetadata);

// ---- Revisions 5 and 6 (AES-256) ----

using Aes256Key = std::array<std::uint8_t, 32>;
inline constexpr std::size_t kMaxAes256PasswordBytes = 127;

// The values of an AES-256 encryption dictionary.
struct Aes256Values {
  std::array<std::uint8_t, 48> ownerValue{};  // /O: hash, validation salt, key salt
  std::array<std::uint8_t, 48> userValue{};   // /U: the same
  std::array<std::uint8_t, 32> ownerKey{};    // /OE: the file key wrapped for the owner
  std::array<std::uint8_t, 32> userKey{};     // /UE: the file key wrapped for the user
  std::array<std::uint8_t, 16> perms{};       // /Perms
};

// The password hash: SHA-256 over password, 8-byte salt and (for the owner) the 48 bytes of
// /U; revision 6 then runs the rounds of AES-128 and SHA-256/384/512 that make it costly.
// Throws PdfExcpt ("Encryption data verification") when the system's cryptography fails.
std::array<std::uint8_t, 32> HashAes256Password(std::string_view password, const std::uint8_t* salt,
                                                const std::uint8_t* userValue, int revision);

// The file key when `password` is the user (owner) password; nothing when it is not. The
// comparison takes the same time whatever the bytes. Throws as HashAes256Password.
std::optional<Aes256Key> AuthenticateUserPasswordAes256(std::string_view password,
                                                        const Aes256Values& values, int revision);
std::optional<Aes256Key> AuthenticateOwnerPasswordAes256(std::string_view password,
                                                         const Aes256Values& values, int revision);

// Whether /Perms, decrypted with the file key, holds "adb", these permissions and this
// /EncryptMetadata: a file whose /P was changed after protection fails.
bool CheckAes256Perms(const Aes256Key& fileKey, const Aes256Values& values,
                      std::int32_t permissions, bool encryptMetadata);

// A fresh random file key and salts, and the values that protect it with these passwords.
// Throws PdfExcpt ("CPdfDocument::Encrypt()") when the random source or the cryptography fails.
Aes256Values ComputeNewAes256(std::string_view ownerPassword, std::string_view userPassword,
                              int revision, std::int32_t permissions, bool encryptMetadata,
                              Aes256Key& fileKey);

// The first `size` bytes of a and b are equal, in time that does not depend on where they differ.
bool ConstantTimeEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t size);

}  // namespace pdf
