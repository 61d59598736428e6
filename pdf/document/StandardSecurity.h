// The algorithms of the PDF standard security handler with RC4 (revision 2 with a 40-bit key,
// revision 3 with 40 to 128 bits): password padding, the file key, the /O and /U values and
// the two password tests. Pure functions of their arguments: no document, no state.
//
// Passwords are 8-bit byte strings; only their first 32 bytes count. Keys, digests and padded
// passwords live in fixed arrays on the caller's stack.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/document/PdfPermissions.h"
#include "pdf/document/PdfProtection.h"

namespace pdf {

inline constexpr int kMinKeyBits = 40;
inline constexpr int kMaxKeyBits = 128;

using PaddedPassword = std::array<std::uint8_t, 32>;
using SecurityDigest = std::array<std::uint8_t, 32>;  // an /O or /U value
// The first element of the document's /ID, hashed as it stands; empty for a file without one.
using FileId = std::vector<std::uint8_t>;

// The 32-byte padding string of the standard security handler.
inline constexpr PaddedPassword kPasswordPadding = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// The values read from an encryption dictionary, kept for one operation.
struct EncryptionParameters {
  std::int32_t revision = 0;     // /R
  std::int32_t version = 0;      // /V
  std::int32_t keyBits = 40;     // /Length, 40 when absent
  bool keyBitsGiven = false;     // /Length was there
  std::int32_t permissions = 0;  // /P
  SecurityDigest ownerValue{};   // /O
  SecurityDigest userValue{};    // /U
  FileId fileId{};

  // n, the key length in bytes: keyBits / 8 rounded down, never more than 16 (nor below 0).
  int KeyLength() const;
};

// A file key (or an RC4 key derived for the /O value): the first `length` bytes of `bytes`.
struct FileKey {
  std::array<std::uint8_t, 16> bytes{};
  int length = 0;

  const std::uint8_t* data() const { return bytes.data(); }
  int size() const { return length; }
  bool operator==(const FileKey& other) const;
};

// The first 32 bytes of the password, followed by as many leading bytes of kPasswordPadding
// as make 32. The empty password pads to kPasswordPadding itself.
PaddedPassword PadPassword(std::string_view password);

// The file key for a padded user password: MD5 over the padded password, O, P (least
// significant byte first) and the file identifier; for revision 3 and above re-hashed 50 times
// over its first n bytes. Uses ownerValue, permissions, fileId, revision and keyBits of `params`.
FileKey ComputeFileKey(const PaddedPassword& paddedUserPassword,
                       const EncryptionParameters& params);

// The RC4 key of the /O value: MD5 of Pad(ownerPassword), for revision 3 and above hashed 50
// more times; its first n bytes (n from keyBits as in KeyLength).
FileKey ComputeOwnerKey(std::string_view ownerPassword, int revision, int keyBits);

// The /O value for a new encryption dictionary: Pad(userPassword) RC4-encrypted with a key made
// from Pad(ownerPassword) (for revision 3 and above hashed 50 more times, and encrypted 19 more
// times with the key XOR 1 to 19). keyBits gives n; revision 2 or 3.
SecurityDigest ComputeOwnerValue(std::string_view ownerPassword, std::string_view userPassword,
                                 int revision, int keyBits);

// The /U value for a new encryption dictionary. Revision 2: kPasswordPadding RC4-encrypted with
// the file key. Revision 3: MD5(kPasswordPadding, fileId) encrypted with the file key and 19
// more times with the key XOR 1 to 19, followed by 16 bytes 0x01.
SecurityDigest ComputeUserValue(const FileKey& fileKey, int revision, const FileId& fileId);

// The user password test. Succeeds with the file key when the password's /U value matches U of
// `params` (all 32 bytes for revision 2, the first 16 for revision 3). Revision 2 accepts only
// keyBits 40 and revision 3 only 40 to 128; any other revision or length fails. Never throws.
std::optional<FileKey> AuthenticateUserPassword(std::string_view password,
                                                const EncryptionParameters& params);

// The padded user password that /O holds, recovered with a key made from `ownerPassword`
// (revision 2: one RC4 pass; revisions 3 and 4: twenty, the key XOR 19 down to 0). Only
// when the owner password is right is it the document's user password. Never throws.
PaddedPassword RecoverUserPassword(std::string_view ownerPassword,
                                   const EncryptionParameters& params);

// The shortest password whose padding gives `padded`: the leading bytes before a tail that
// is the start of kPasswordPadding (all 32 bytes when there is none). Every password that
// pads to `padded` opens what it opens.
std::string UnpadPassword(const PaddedPassword& padded);

// The owner password test: recovers the padded user password from O with a key made from the
// owner password, then runs the user test with it. keyBits above 128 fails. Never throws.
std::optional<FileKey> AuthenticateOwnerPassword(std::string_view password,
                                                 const EncryptionParameters& params);

// Everything a new encryption dictionary and the encryption of the objects need.
struct NewEncryption {
  EncryptionParameters params;  // revision, version, keyBits, permissions, O, U, fileId
  FileKey fileKey;
};

// The values for protecting a document again: revision 2 / version 1 when keyBits is 40, else
// revision 3 / version 2; P is EncodePermissions(permissions, revision); then O, the file key
// (from Pad(userPassword) and that O) and U. The user password may be empty; the caller refuses
// an empty owner password first.
// Throws PdfExcpt("CPdfDocument::Encrypt()", "Incorrect or unsupported key length") when keyBits
// is outside kMinKeyBits..kMaxKeyBits.
NewEncryption ComputeNewEncryption(std::string_view ownerPassword, std::string_view userPassword,
                                   int keyBits, const PdfPermissions& permissions,
                                   const FileId& fileId);

// The values for protecting a document exactly as `protection` says: its version, revision,
// key length and /P as they are; then O, the file key and U (ComputeEncryptionKeepingOwner). Throws
// PdfExcpt
// ("CPdfDocument::Encrypt()", code kUnsupported) for a key length outside
// kMinKeyBits..kMaxKeyBits, a revision other than 2 or 3, a revision 2 key other than 40
// bits, or a version that does not go with the revision.
NewEncryption ComputeNewEncryption(std::string_view ownerPassword, std::string_view userPassword,
                                   const PdfProtection& protection, const FileId& fileId);

// The same with `ownerValue` as O: the /O of a document protected with these values, which
// wraps its user password for its owner password, so that both passwords open the copy too.
// The file key comes from the user password, that O and `fileId`: a new identifier makes it
// new. Throws as ComputeNewEncryption.
NewEncryption ComputeEncryptionKeepingOwner(std::string_view userPassword,
                                            const SecurityDigest& ownerValue,
                                            const PdfProtection& protection, const FileId& fileId);

}  // namespace pdf
