#include "pdf/document/AesSecurity.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "pdf/objects/Md5.h"
#include "pdf/objects/PdfExcpt.h"
#include "platform/Crypto.h"
#include "platform/Random.h"

namespace pdf {
namespace {

namespace crypto = ostrel::platform;

constexpr const char* kVerification = "Encryption data verification";
constexpr const char* kEncrypt = "CPdfDocument::Encrypt()";
constexpr int kRehashRounds = 50;
// Revision 6 runs at least this many rounds; from then on the ciphertext itself decides when to
// stop.
constexpr int kMinHashRounds = 64;
constexpr std::size_t kSaltSize = 8;
constexpr std::uint8_t kZeroIv[16] = {};

// The cut counts bytes, not characters, so it may split a multi-byte UTF-8 sequence. Hashing must
// cut at the same place when protecting and when opening a document.
std::string_view Truncated(std::string_view password) {
  return password.substr(0, std::min(password.size(), kMaxAes256PasswordBytes));
}

// The 32-byte file key wrapped (or unwrapped) with AES-256 under a password hash, zero IV.
bool WrapKey(bool wrap, const std::array<std::uint8_t, 32>& hash, const std::uint8_t* in,
             std::uint8_t* out) {
  // Without padding, 32 bytes in give 32 bytes out; the size test guards the fixed-size copy.
  std::vector<std::uint8_t> result;
  const bool ok = wrap ? crypto::AesCbcEncrypt(hash.data(), hash.size(), kZeroIv, in, 32,
                                               crypto::CbcPadding::None, result)
                       : crypto::AesCbcDecrypt(hash.data(), hash.size(), kZeroIv, in, 32,
                                               crypto::CbcPadding::None, result);
  if (!ok || result.size() != 32) return false;
  std::memcpy(out, result.data(), 32);
  return true;
}

// The 16 plain bytes of /Perms: P (least significant byte first), four 0xFF, T or F, "adb",
// four bytes of `tail`.
std::array<std::uint8_t, 16> PermsBlock(std::int32_t permissions, bool encryptMetadata,
                                        const std::uint8_t* tail) {
  std::array<std::uint8_t, 16> block{};
  // The bytes are taken from the unsigned form: permissions of -4 become FC FF FF FF.
  const auto p = static_cast<std::uint32_t>(permissions);
  for (int i = 0; i < 4; ++i)
    block[i] = static_cast<std::uint8_t>(p >> (8 * i));
  for (int i = 4; i < 8; ++i)
    block[i] = 0xFF;
  block[8] = encryptMetadata ? 'T' : 'F';
  block[9] = 'a';
  block[10] = 'd';
  block[11] = 'b';
  std::memcpy(block.data() + 12, tail, 4);
  return block;
}

}  // namespace

// Differences are gathered with OR and judged after the loop, since an early exit would reveal the
// position of the first mismatch.
bool ConstantTimeEqual(const std::uint8_t* a, const std::uint8_t* b, std::size_t size) {
  std::uint8_t difference = 0;
  for (std::size_t i = 0; i < size; ++i)
    difference |= static_cast<std::uint8_t>(a[i] ^ b[i]);
  return difference == 0;
}

// ---- Revision 4 ----

FileKey ComputeFileKeyR4(const PaddedPassword& paddedUserPassword,
                         const EncryptionParameters& params, bool encryptMetadata) {
  // The order of the hashed parts is part of the format: password, O, P, identifier, then the
  // optional marker. Any other order gives a key that opens nothing.
  CMd5 md5;
  md5.Update(paddedUserPassword.data(), paddedUserPassword.size());
  md5.Update(params.ownerValue.data(), params.ownerValue.size());
  const auto p = static_cast<std::uint32_t>(params.permissions);
  const std::uint8_t pBytes[4] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                  static_cast<std::uint8_t>(p >> 16),
                                  static_cast<std::uint8_t>(p >> 24)};
  md5.Update(pBytes, sizeof pBytes);
  md5.Update(params.fileId.data(), params.fileId.size());
  if (!encryptMetadata) {
    const std::uint8_t clear[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    md5.Update(clear, sizeof clear);
  }
  std::array<std::uint8_t, 16> digest = md5.Finish();
  const int n = params.KeyLength();
  // Only the first n bytes of each digest feed the next round and finally become the key, so n
  // must not exceed the 16 bytes of an MD5 digest. The callers here check keyBits beforehand.
  for (int i = 0; i < kRehashRounds; ++i)
    digest = Md5Digest(digest.data(), n);
  FileKey key;
  key.length = n;
  std::copy(digest.begin(), digest.begin() + n, key.bytes.begin());
  return key;
}

std::optional<FileKey> AuthenticateUserPasswordR4(std::string_view password,
                                                  const EncryptionParameters& params,
                                                  bool encryptMetadata) {
  // A key length out of range counts as a failed password here, whereas ComputeNewEncryptionR4
  // throws for it.
  if (params.keyBits < kMinKeyBits || params.keyBits > kMaxKeyBits) return std::nullopt;
  const FileKey key = ComputeFileKeyR4(PadPassword(password), params, encryptMetadata);
  // U is made as in revision 3; its first 16 bytes count.
  const SecurityDigest expected = ComputeUserValue(key, 3, params.fileId);
  // The remaining 16 bytes of U are arbitrary filler, so comparing them could reject a correct
  // password.
  if (!ConstantTimeEqual(expected.data(), params.userValue.data(), 16)) return std::nullopt;
  return key;
}

std::optional<FileKey> AuthenticateOwnerPasswordR4(std::string_view password,
                                                   const EncryptionParameters& params,
                                                   bool encryptMetadata) {
  if (params.keyBits < kMinKeyBits || params.keyBits > kMaxKeyBits) return std::nullopt;
  // No verdict falls here: a wrong owner password shows only when the recovered bytes fail the
  // user password test.
  const PaddedPassword userPassword = RecoverUserPassword(password, params);
  // The 32 recovered bytes are a padded password already; padding them again keeps them.
  return AuthenticateUserPasswordR4(
      std::string_view(reinterpret_cast<const char*>(userPassword.data()), userPassword.size()),
      params, encryptMetadata);
}

NewEncryption ComputeNewEncryptionR4(std::string_view ownerPassword, std::string_view userPassword,
                                     int keyBits, std::int32_t permissions, const FileId& fileId,
                                     bool encryptMetadata) {
  return ComputeEncryptionKeepingOwnerR4(userPassword,
                                         ComputeOwnerValue(ownerPassword, userPassword, 4, keyBits),
                                         keyBits, permissions, fileId, encryptMetadata);
}

NewEncryption ComputeEncryptionKeepingOwnerR4(std::string_view userPassword,
                                              const SecurityDigest& ownerValue, int keyBits,
                                              std::int32_t permissions, const FileId& fileId,
                                              bool encryptMetadata) {
  if (keyBits < kMinKeyBits || keyBits > kMaxKeyBits)
    throw PdfExcpt(PdfErrorCode::kUnsupported, kEncrypt, "Incorrect or unsupported key length");
  NewEncryption out;
  EncryptionParameters& p = out.params;
  p.revision = 4;
  p.version = 4;
  p.keyBits = keyBits;
  p.permissions = permissions;
  p.fileId = fileId;
  p.ownerValue = ownerValue;
  out.fileKey = ComputeFileKeyR4(PadPassword(userPassword), p, encryptMetadata);
  p.userValue = ComputeUserValue(out.fileKey, 4, fileId);
  return out;
}

// ---- Revisions 5 and 6 ----

std::array<std::uint8_t, 32> HashAes256Password(std::string_view password, const std::uint8_t* salt,
                                                const std::uint8_t* userValue, int revision) {
  password = Truncated(password);
  // A null `userValue` selects the user password's hash; otherwise all 48 bytes of /U take part,
  // which ties the owner's values to that exact /U.
  const std::size_t extra = userValue != nullptr ? 48 : 0;
  std::vector<std::uint8_t> input(password.begin(), password.end());
  input.insert(input.end(), salt, salt + kSaltSize);
  if (userValue != nullptr) input.insert(input.end(), userValue, userValue + extra);

  // Room for the longest digest, SHA-512; kSize says how many bytes are valid. At least 32 are, as
  // SHA-256 is the shortest used.
  std::uint8_t k[64];
  std::size_t kSize = 32;
  if (!crypto::Sha2Digest(crypto::Sha2::Sha256, input.data(), input.size(), k))
    throw PdfExcpt(kVerification, "Cryptography of the system failed");
  if (revision >= 6) {
    std::vector<std::uint8_t> k1;
    std::vector<std::uint8_t> e;
    for (int round = 0;; ++round) {
      // K1: password, K and the user value, 64 times over.
      const std::size_t unit = password.size() + kSize + extra;
      k1.resize(unit * 64);
      std::uint8_t* at = k1.data();
      std::memcpy(at, password.data(), password.size());
      std::memcpy(at + password.size(), k, kSize);
      if (extra != 0) std::memcpy(at + password.size() + kSize, userValue, extra);
      for (int copy = 1; copy < 64; ++copy)
        std::memcpy(at + unit * copy, at, unit);
      // The first 16 bytes of K are the key and the next 16 the initialization vector. Both are
      // used up before the digest below overwrites K.
      if (!crypto::AesCbcEncrypt(k, 16, k + 16, k1.data(), k1.size(), crypto::CbcPadding::None, e))
        throw PdfExcpt(kVerification, "Cryptography of the system failed");
      // The first 16 bytes of E as a number modulo 3 is the sum of those bytes modulo 3.
      unsigned sum = 0;
      // This holds because 256 leaves remainder 1 modulo 3, so each byte position weighs the same:
      // a sum of 2041 leaves 1 and picks SHA-384.
      for (int i = 0; i < 16; ++i)
        sum += e[i];
      const crypto::Sha2 next = sum % 3 == 0   ? crypto::Sha2::Sha256
                                : sum % 3 == 1 ? crypto::Sha2::Sha384
                                               : crypto::Sha2::Sha512;
      kSize = crypto::Sha2Size(next);
      if (!crypto::Sha2Digest(next, e.data(), e.size(), k))
        throw PdfExcpt(kVerification, "Cryptography of the system failed");
      // After round 64 the limit for the last byte of E is 32, and it rises by one each round. At
      // round 287 it reaches 255, which a byte cannot exceed, so the loop ends there at the
      // latest.
      if (round + 1 >= kMinHashRounds && e.back() <= round + 1 - 32) break;
    }
  }
  std::array<std::uint8_t, 32> out;
  // Even when the last digest has 48 or 64 bytes, its first 32 are the result.
  std::memcpy(out.data(), k, out.size());
  return out;
}

std::optional<Aes256Key> AuthenticateUserPasswordAes256(std::string_view password,
                                                        const Aes256Values& values, int revision) {
  const std::uint8_t* u = values.userValue.data();
  // /U holds the hash in bytes 0 to 31, the validation salt from 32 and the key salt from 40.
  const auto check = HashAes256Password(password, u + 32, nullptr, revision);
  if (!ConstantTimeEqual(check.data(), u, 32)) return std::nullopt;
  // The validation hash stands readable in the file, so the wrapping key needs its own hash under
  // the second salt.
  const auto wrapping = HashAes256Password(password, u + 40, nullptr, revision);
  Aes256Key key;
  if (!WrapKey(false, wrapping, values.userKey.data(), key.data()))
    throw PdfExcpt(kVerification, "Cryptography of the system failed");
  return key;
}

std::optional<Aes256Key> AuthenticateOwnerPasswordAes256(std::string_view password,
                                                         const Aes256Values& values, int revision) {
  const std::uint8_t* o = values.ownerValue.data();
  const std::uint8_t* u = values.userValue.data();
  // The owner hash takes in /U as well, so a changed /U makes the owner password fail too.
  const auto check = HashAes256Password(password, o + 32, u, revision);
  if (!ConstantTimeEqual(check.data(), o, 32)) return std::nullopt;
  const auto wrapping = HashAes256Password(password, o + 40, u, revision);
  Aes256Key key;
  if (!WrapKey(false, wrapping, values.ownerKey.data(), key.data()))
    throw PdfExcpt(kVerification, "Cryptography of the system failed");
  return key;
}

bool CheckAes256Perms(const Aes256Key& fileKey, const Aes256Values& values,
                      std::int32_t permissions, bool encryptMetadata) {
  std::vector<std::uint8_t> plain;
  // For a single block, CBC with a zero vector equals ECB, the mode /Perms is defined with.
  if (!crypto::AesCbcDecrypt(fileKey.data(), fileKey.size(), kZeroIv, values.perms.data(), 16,
                             crypto::CbcPadding::None, plain))
    return false;
  // The last four bytes are random filler. They are copied from the decrypted block and left out
  // of the comparison, which covers the first 12 bytes.
  const auto expected = PermsBlock(permissions, encryptMetadata, plain.data() + 12);
  return ConstantTimeEqual(expected.data(), plain.data(), 12);
}

Aes256Values ComputeNewAes256(std::string_view ownerPassword, std::string_view userPassword,
                              int revision, std::int32_t permissions, bool encryptMetadata,
                              Aes256Key& fileKey) {
  // The file key, four salts and the four free bytes of /Perms.
  std::uint8_t random[32 + 4 * kSaltSize + 4];
  if (!crypto::FillRandomBytes(random, sizeof random))
    throw PdfExcpt(kEncrypt, "Random number source unavailable");
  std::memcpy(fileKey.data(), random, 32);
  const std::uint8_t* salts = random + 32;

  Aes256Values values;
  std::uint8_t* u = values.userValue.data();
  // Both salts must be in place before hashing, because the calls below read them from /U itself.
  std::memcpy(u + 32, salts, 2 * kSaltSize);
  const auto userHash = HashAes256Password(userPassword, u + 32, nullptr, revision);
  std::memcpy(u, userHash.data(), 32);
  const auto userWrap = HashAes256Password(userPassword, u + 40, nullptr, revision);

  std::uint8_t* o = values.ownerValue.data();
  std::memcpy(o + 32, salts + 2 * kSaltSize, 2 * kSaltSize);
  // /U has to be complete by now, hash and salts, since authentication hashes the finished 48
  // bytes. Making the owner's values first would leave them unverifiable.
  const auto ownerHash = HashAes256Password(ownerPassword, o + 32, u, revision);
  std::memcpy(o, ownerHash.data(), 32);
  const auto ownerWrap = HashAes256Password(ownerPassword, o + 40, u, revision);

  const auto block = PermsBlock(permissions, encryptMetadata, salts + 4 * kSaltSize);
  std::vector<std::uint8_t> perms;
  // `fileKey` was filled at the start, so after a throw the caller holds a key without matching
  // values.
  if (!WrapKey(true, userWrap, fileKey.data(), values.userKey.data()) ||
      !WrapKey(true, ownerWrap, fileKey.data(), values.ownerKey.data()) ||
      !crypto::AesCbcEncrypt(fileKey.data(), fileKey.size(), kZeroIv, block.data(), block.size(),
                             crypto::CbcPadding::None, perms))
    throw PdfExcpt(kEncrypt, "Cryptography of the system failed");
  std::memcpy(values.perms.data(), perms.data(), 16);
  return values;
}

}  // namespace pdf
