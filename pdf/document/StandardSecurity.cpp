#include "pdf/document/StandardSecurity.h"

#include <algorithm>
#include <cstring>

#include "pdf/objects/Md5.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/Rc4.h"

namespace pdf {
namespace {

constexpr int kRehashRounds = 50;
constexpr int kExtraRc4Rounds = 19;

using Md5Bytes = std::array<std::uint8_t, 16>;

// The digest is built in a local array and returned by value, so the rehash loops can pass the
// very array they assign the result to.
Md5Bytes Md5Of(const std::uint8_t* data, std::size_t length) {
  Md5Bytes out;
  const auto digest = Md5Digest(data, length);
  std::memcpy(out.data(), &digest[0], out.size());
  return out;
}

// n bytes as an RC4 key XORed with `round` (0 leaves the key as it is).
void Rc4WithKeyXor(const FileKey& key, int round, std::uint8_t* data, std::size_t length) {
  // Working on a copy keeps the caller's key intact for the next round, which XORs the original
  // key again and not the previous round's.
  std::array<std::uint8_t, 16> k = key.bytes;
  for (int i = 0; i < key.length; ++i)
    k[i] = static_cast<std::uint8_t>(k[i] ^ round);
  // RC4 XORs a keystream over the data, so the same call encrypts in ComputeOwnerValue and
  // decrypts in RecoverUserPassword.
  Rc4Crypt(k.data(), key.length, data, static_cast<int>(length));
}

int ClampKeyLength(int keyBits) {
  // 40 bits give 5 bytes, 47 still give 5, and 256 give 16. The bounds keep later copies inside
  // the 16-byte digest and key arrays.
  return std::clamp(keyBits / 8, 0, 16);
}

}  // namespace

FileKey ComputeOwnerKey(std::string_view ownerPassword, int revision, int keyBits) {
  const int n = ClampKeyLength(keyBits);
  const PaddedPassword padded = PadPassword(ownerPassword);
  Md5Bytes digest = Md5Of(padded.data(), padded.size());
  // Each round hashes all 16 digest bytes here, whereas ComputeFileKey feeds back only n. With a
  // 40-bit revision 3 key that is 16 bytes against 5, so the two loops can't be shared as they
  // stand.
  if (revision >= 3) {
    for (int i = 0; i < kRehashRounds; ++i)
      digest = Md5Of(digest.data(), digest.size());
  }
  FileKey key;
  key.length = n;
  std::copy(digest.begin(), digest.begin() + n, key.bytes.begin());
  return key;
}

int EncryptionParameters::KeyLength() const {
  return ClampKeyLength(keyBits);
}

// Bytes beyond `length` take no part in the comparison.
bool FileKey::operator==(const FileKey& other) const {
  return length == other.length &&
         std::equal(bytes.begin(), bytes.begin() + length, other.bytes.begin());
}

PaddedPassword PadPassword(std::string_view password) {
  PaddedPassword padded;
  // A 5-byte password takes 27 padding bytes; at 32 bytes or more the second copy has length zero.
  const std::size_t used = std::min(password.size(), padded.size());
  std::memcpy(padded.data(), password.data(), used);
  std::memcpy(padded.data() + used, kPasswordPadding.data(), padded.size() - used);
  return padded;
}

FileKey ComputeFileKey(const PaddedPassword& paddedUserPassword,
                       const EncryptionParameters& params) {
  CMd5 md5;
  md5.Update(paddedUserPassword.data(), paddedUserPassword.size());
  md5.Update(params.ownerValue.data(), params.ownerValue.size());
  // The unsigned copy makes the shifts well defined for negative permissions: -4 becomes
  // 0xFFFFFFFC and is hashed as FC FF FF FF.
  const std::uint32_t p = static_cast<std::uint32_t>(params.permissions);
  const std::uint8_t pBytes[4] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                  static_cast<std::uint8_t>(p >> 16),
                                  static_cast<std::uint8_t>(p >> 24)};
  md5.Update(pBytes, sizeof pBytes);
  md5.Update(params.fileId.data(), params.fileId.size());

  const int n = params.KeyLength();
  Md5Bytes digest = md5.Finish();
  if (params.revision >= 3) {
    for (int i = 0; i < kRehashRounds; ++i)
      digest = Md5Of(digest.data(), n);
  }
  FileKey key;
  key.length = n;
  std::copy(digest.begin(), digest.begin() + n, key.bytes.begin());
  return key;
}

SecurityDigest ComputeOwnerValue(std::string_view ownerPassword, std::string_view userPassword,
                                 int revision, int keyBits) {
  const FileKey key = ComputeOwnerKey(ownerPassword, revision, keyBits);
  SecurityDigest value = PadPassword(userPassword);
  Rc4WithKeyXor(key, 0, value.data(), value.size());
  // Round 0 above used the plain key, so revision 3 makes twenty passes in all.
  if (revision >= 3) {
    for (int round = 1; round <= kExtraRc4Rounds; ++round)
      Rc4WithKeyXor(key, round, value.data(), value.size());
  }
  return value;
}

SecurityDigest ComputeUserValue(const FileKey& fileKey, int revision, const FileId& fileId) {
  SecurityDigest value;
  // Revision 2 leaves the file identifier out of this value; it still counts through the file key.
  if (revision == 2) {
    value = kPasswordPadding;
    Rc4WithKeyXor(fileKey, 0, value.data(), value.size());
    return value;
  }
  CMd5 md5;
  md5.Update(kPasswordPadding.data(), kPasswordPadding.size());
  md5.Update(fileId.data(), fileId.size());
  Md5Bytes digest = md5.Finish();
  for (int round = 0; round <= kExtraRc4Rounds; ++round)
    Rc4WithKeyXor(fileKey, round, digest.data(), digest.size());
  std::copy(digest.begin(), digest.end(), value.begin());
  // The revision 3 user test compares only the first 16 bytes, so this filler never affects a
  // match.
  std::fill(value.begin() + 16, value.end(), 0x01);
  return value;
}

std::optional<FileKey> AuthenticateUserPassword(std::string_view password,
                                                const EncryptionParameters& params) {
  if (params.revision == 2) {
    if (params.keyBits != 40) return std::nullopt;
  } else if (params.revision == 3) {
    // Lengths that aren't whole bytes pass too: 45 bits work as a 5-byte key.
    if (params.keyBits < kMinKeyBits || params.keyBits > kMaxKeyBits) return std::nullopt;
  } else {
    return std::nullopt;
  }
  const FileKey key = ComputeFileKey(PadPassword(password), params);
  const SecurityDigest expected = ComputeUserValue(key, params.revision, params.fileId);
  const std::size_t compared = params.revision == 2 ? 32 : 16;
  if (!std::equal(expected.begin(), expected.begin() + compared, params.userValue.begin()))
    return std::nullopt;
  return key;
}

PaddedPassword RecoverUserPassword(std::string_view ownerPassword,
                                   const EncryptionParameters& params) {
  // Nothing here tells a right owner password from a wrong one, which merely yields 32 other
  // bytes; the user test that follows decides.
  const FileKey key = ComputeOwnerKey(ownerPassword, params.revision, params.keyBits);
  PaddedPassword userPassword = params.ownerValue;
  if (params.revision == 2) {
    Rc4WithKeyXor(key, 0, userPassword.data(), userPassword.size());
  } else {
    for (int round = kExtraRc4Rounds; round >= 0; --round)
      Rc4WithKeyXor(key, round, userPassword.data(), userPassword.size());
  }
  return userPassword;
}

std::string UnpadPassword(const PaddedPassword& padded) {
  std::size_t length = 0;
  // Tries ever shorter tails against the start of the padding. For "abc" plus 29 padding bytes,
  // lengths 0 to 2 fail and 3 matches; kPasswordPadding itself gives an empty string at once.
  while (length < padded.size() && !std::equal(padded.begin() + static_cast<std::ptrdiff_t>(length),
                                               padded.end(), kPasswordPadding.begin()))
    ++length;
  return std::string(reinterpret_cast<const char*>(padded.data()), length);
}

std::optional<FileKey> AuthenticateOwnerPassword(std::string_view password,
                                                 const EncryptionParameters& params) {
  if (params.keyBits > kMaxKeyBits) return std::nullopt;
  if (params.revision != 2 && params.revision != 3) return std::nullopt;
  const PaddedPassword userPassword = RecoverUserPassword(password, params);
  // The 32 recovered bytes are a padded password already; padding them again keeps them.
  return AuthenticateUserPassword(
      std::string_view(reinterpret_cast<const char*>(userPassword.data()), userPassword.size()),
      params);
}

NewEncryption ComputeNewEncryption(std::string_view ownerPassword, std::string_view userPassword,
                                   int keyBits, const PdfPermissions& permissions,
                                   const FileId& fileId) {
  if (keyBits < kMinKeyBits || keyBits > kMaxKeyBits)
    throw PdfExcpt(PdfErrorCode::kUnsupported, "CPdfDocument::Encrypt()",
                   "Incorrect or unsupported key length");
  PdfProtection protection;
  protection.revision = keyBits == 40 ? 2 : 3;
  protection.version = keyBits == 40 ? 1 : 2;
  protection.keyBits = keyBits;
  // The encoding depends on the revision, which therefore has to be set before this call.
  protection.permissions = EncodePermissions(permissions, protection.revision);
  return ComputeNewEncryption(ownerPassword, userPassword, protection, fileId);
}

NewEncryption ComputeNewEncryption(std::string_view ownerPassword, std::string_view userPassword,
                                   const PdfProtection& protection, const FileId& fileId) {
  return ComputeEncryptionKeepingOwner(
      userPassword,
      ComputeOwnerValue(ownerPassword, userPassword, protection.revision, protection.keyBits),
      protection, fileId);
}

NewEncryption ComputeEncryptionKeepingOwner(std::string_view userPassword,
                                            const SecurityDigest& ownerValue,
                                            const PdfProtection& protection, const FileId& fileId) {
  constexpr const char* kEncrypt = "CPdfDocument::Encrypt()";
  if (protection.keyBits < kMinKeyBits || protection.keyBits > kMaxKeyBits ||
      (protection.revision == 2 && protection.keyBits != 40))
    throw PdfExcpt(PdfErrorCode::kUnsupported, kEncrypt, "Incorrect or unsupported key length");
  if (protection.revision != 2 && protection.revision != 3)
    throw PdfExcpt(PdfErrorCode::kUnsupported, kEncrypt, "Unsupported revision");
  if ((protection.version == 1) != (protection.revision == 2) ||
      (protection.version != 1 && protection.version != 2))
    throw PdfExcpt(PdfErrorCode::kUnsupported, kEncrypt, "Incompatible version/revision numbers");
  NewEncryption out;
  EncryptionParameters& p = out.params;
  p.revision = protection.revision;
  p.version = protection.version;
  p.keyBits = protection.keyBits;
  p.permissions = protection.permissions;
  p.fileId = fileId;
  p.ownerValue = ownerValue;
  out.fileKey = ComputeFileKey(PadPassword(userPassword), p);
  p.userValue = ComputeUserValue(out.fileKey, p.revision, fileId);
  return out;
}

}  // namespace pdf
