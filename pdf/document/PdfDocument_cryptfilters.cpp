// The standard security handler's crypt filters on the document (/V 4 with RC4 or AES-128,
// /V 5 with AES-256): the password tests, decryption, and protecting the document again the
// way it came; and for every revision, protecting a copy that both passwords still open. The
// RC4 handler of /V 1 and /V 2 is in PdfDocument_security.cpp.
#include "pdf/document/PdfDocument.h"

#include <algorithm>
#include <cstring>

#include "pdf/document/AesSecurity.h"
#include "pdf/document/ObjectCipher.h"
#include "pdf/document/PasswordEncoding.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"
#include "platform/Random.h"

namespace pdf {
namespace {

// Two directions meet here. For opening, AuthenticateCryptFilters turns a password into the file
// key and DecryptCryptFilters uses that key to decrypt the objects in place, then records the
// settings, the key and the opening. For protecting, EncryptWithCryptFilters derives a new key and
// dictionary values from given passwords, while EncryptKeepingPasswords works from what an earlier
// decryption recorded; for crypt filters both end in ApplyCryptFilters, which swaps the encryption
// dictionary and encrypts the objects. The encrypted_ flag separates the two states, and
// encrypting is refused while it is set.
constexpr const char* kVerification = "Encryption data verification";
constexpr const char* kDecrypt = "CPdfDocument::Decrypt()";
constexpr const char* kEncrypt = "CPdfDocument::Encrypt()";

// The bytes of a string value of the dictionary, of at least `minimum` bytes; the first
// `out.size()` are copied (zeros where the string is shorter).
template <std::size_t N>
void ReadValue(const CPdfDictionary& dictionary, std::string_view key, std::size_t minimum,
               const char* missing, const char* wrongLength, std::array<std::uint8_t, N>& out) {
  // The cast yields null for an absent key and for a value of another type alike, so both are
  // reported with `missing`.
  auto* value = dynamic_cast<CPdfString*>(dictionary.Get(key));
  if (value == nullptr) throw PdfExcpt(kVerification, missing);
  // Length and data are read only after Decode, so that the check and the copy see the same form
  // of the string.
  value->Decode();
  const auto length = static_cast<std::size_t>(value->GetLength());
  if (length < minimum) throw PdfExcpt(kVerification, wrongLength);
  out.fill(0);
  // The smaller of the two sizes bounds the copy on both sides: 127 stored bytes read into a
  // 48-byte array give the first 48, and 16 read into a 32-byte array leave 16 zeros behind them.
  std::memcpy(out.data(), value->GetData(), std::min(length, N));
}

// The length comes from the array type, so zero bytes inside or at the end of the value are
// written too.
template <std::size_t N>
void SetBytes(CPdfDictionary& dictionary, std::string_view key,
              const std::array<std::uint8_t, N>& bytes) {
  dictionary.SetOwned(key, std::make_unique<CPdfString>(bytes.data(), static_cast<int>(N)));
}

void SetAes256Values(CPdfDictionary& dictionary, const Aes256Values& values) {
  SetBytes(dictionary, "O", values.ownerValue);
  SetBytes(dictionary, "U", values.userValue);
  SetBytes(dictionary, "OE", values.ownerKey);
  SetBytes(dictionary, "UE", values.userKey);
  SetBytes(dictionary, "Perms", values.perms);
}

}  // namespace

// Judges by the dictionary in the file, not by settings recorded earlier. A reference that leads
// to no dictionary, or a /V that is not an integer, gives false.
bool CPdfDocument::UsesCryptFilters() const {
  const auto* dictionary = dynamic_cast<const CPdfDictionary*>(ResolveReference(encryptRef_));
  if (dictionary == nullptr) return false;
  const auto* filter = dynamic_cast<const CPdfName*>(dictionary->Get("Filter"));
  const auto* version = dynamic_cast<const CPdfNumeric*>(dictionary->Get("V"));
  return filter != nullptr && filter->GetName() == "Standard" && version != nullptr &&
         version->IsInteger() && (version->GetInt() == 4 || version->GetInt() == 5);
}

// An empty result means one thing only, a password that does not fit; a malformed dictionary or
// identifier throws instead. `settings` is filled before the password is tested, so it is set even
// then. `opening` may be null when only the test is wanted, and is written only on success.
std::optional<std::vector<std::uint8_t>> CPdfDocument::AuthenticateCryptFilters(
    std::string_view password, bool asUser, PdfProtection& settings, OpenedSecurity* opening) {
  const auto* dictionary = dynamic_cast<const CPdfDictionary*>(ResolveReference(encryptRef_));
  if (dictionary == nullptr)
    throw PdfExcpt(kVerification, "Failed to locate encryption dictionary");
  settings = ReadCryptFilterSettings(*dictionary);
  if (settings.version == 4) {
    EncryptionParameters params;
    params.revision = 4;
    params.version = 4;
    params.keyBits = settings.keyBits;
    params.permissions = settings.permissions;
    ReadValue(*dictionary, "O", 32, "No owner digest record in encryption dictionary",
              "Incorrect owner digest", params.ownerValue);
    // Only the first 16 bytes of /U count from revision 3 on; some writers store no more.
    ReadValue(*dictionary, "U", 16, "No user digest record in encryption dictionary",
              "Incorrect user digest", params.userValue);
    // The identifier takes part in the key of version 4, so the password test needs the one the
    // file was protected with.
    params.fileId = ReadFileId(kVerification);
    // One typed password may have several byte forms; the first that authenticates wins, and only
    // when all have failed is the password refused.
    for (const std::string& bytes : PasswordCandidates(password, settings.revision)) {
      const std::optional<FileKey> key =
          asUser ? AuthenticateUserPasswordR4(bytes, params, settings.encryptMetadata)
                 : AuthenticateOwnerPasswordR4(bytes, params, settings.encryptMetadata);
      if (!key) continue;
      if (opening != nullptr) {
        // The owner password gives access to the user password held in /O. Recovering it here lets
        // EncryptKeepingPasswords find the user password whichever of the two opened the document.
        opening->userPassword = asUser ? bytes : UnpadPassword(RecoverUserPassword(bytes, params));
        opening->ownerValue = params.ownerValue;
      }
      return std::vector<std::uint8_t>(key->data(), key->data() + key->size());
    }
    return std::nullopt;
  }
  // Here the password has a single byte form, and the file identifier is not consulted at all: a
  // missing or odd /ID does not stop such a document from opening.
  const std::string bytes = PasswordBytes(password, settings.revision);

  Aes256Values values;
  ReadValue(*dictionary, "O", 48, "No owner digest record in encryption dictionary",
            "Incorrect owner digest", values.ownerValue);
  ReadValue(*dictionary, "U", 48, "No user digest record in encryption dictionary",
            "Incorrect user digest", values.userValue);
  ReadValue(*dictionary, "OE", 32, "No owner key record in encryption dictionary",
            "Incorrect owner key", values.ownerKey);
  ReadValue(*dictionary, "UE", 32, "No user key record in encryption dictionary",
            "Incorrect user key", values.userKey);
  ReadValue(*dictionary, "Perms", 16, "No permissions record in encryption dictionary",
            "Incorrect permissions record", values.perms);
  const std::optional<Aes256Key> key =
      asUser ? AuthenticateUserPasswordAes256(bytes, values, settings.revision)
             : AuthenticateOwnerPasswordAes256(bytes, values, settings.revision);
  // Leaves before the permissions check, which needs the key: a wrong password must not be
  // reported as changed permissions.
  if (!key) return std::nullopt;
  // The password is right; permissions that do not match their encrypted copy were changed
  // after the document was protected.
  if (!CheckAes256Perms(*key, values, settings.permissions, settings.encryptMetadata))
    throw PdfExcpt(kVerification, "Permissions do not match the encrypted permissions record");
  std::vector<std::uint8_t> fileKey(key->begin(), key->end());
  // No password is recovered in this case. The file key and the five stored values are enough to
  // write the same protection again.
  if (opening != nullptr) {
    opening->fileKey = fileKey;
    opening->values = values;
  }
  return fileKey;
}

// The document's own security fields are written only after the password has been accepted. A
// refused one throws kWrongPassword, the code on which AskForPasswordAndDecrypt goes on to its
// next attempt; other errors end the load.
void CPdfDocument::DecryptCryptFilters(std::string_view password, bool asUser) {
  PdfProtection settings;
  OpenedSecurity opening{};
  opening.typed = password;
  opening.byOwner = !asUser;
  const auto key = AuthenticateCryptFilters(password, asUser, settings, &opening);
  if (!key)
    throw PdfExcpt(PdfErrorCode::kWrongPassword, kDecrypt, "Failed to authenticate password");
  keyLength_ = settings.keyBits;

  const CObjectCipher cipher(settings, key->data(), static_cast<int>(key->size()));
  for (const auto& object : objects_) {
    // The encryption dictionary itself is not encrypted.
    if (object->GetObjNum() == encryptRef_.GetObjNum() &&
        object->GetGenNum() == encryptRef_.GetGenNum())
      continue;
    cipher.Decrypt(*object);
  }
  // ApplyCryptFilters later compares its key with decryptionKey_, and EncryptKeepingPasswords
  // needs both loadedProtection_ and opened_.
  loadedProtection_ = settings;
  decryptionKey_ = *key;
  opened_ = std::move(opening);
  encrypted_ = false;
}

// The passwords arrive as bytes already converted for the handler. An empty user password is
// accepted, an empty owner password is not. The checks and the key derivation come before
// ApplyCryptFilters, the step that changes the objects.
void CPdfDocument::EncryptWithCryptFilters(std::string_view ownerBytes, std::string_view userBytes,
                                           const PdfProtection& settings) {
  if (encrypted_) throw PdfExcpt(kEncrypt, "Document is already encrypted");
  if (settings.version != 4 && settings.version != 5)
    throw PdfExcpt(PdfErrorCode::kUnsupported, kEncrypt, "Unsupported version of encryption");
  if (ownerBytes.empty())
    throw PdfExcpt(kEncrypt, "Document cannot be encrypted without owner password");

  auto values = std::make_unique<CPdfDictionary>();
  std::vector<std::uint8_t> key;
  if (settings.version == 4) {
    // The key is bound to the identifier held now, so id_ must not change between this call and
    // the writing of the file.
    const NewEncryption fresh =
        ComputeNewEncryptionR4(ownerBytes, userBytes, settings.keyBits, settings.permissions,
                               ReadFileId(kEncrypt), settings.encryptMetadata);
    key.assign(fresh.fileKey.data(), fresh.fileKey.data() + fresh.fileKey.size());
    SetBytes(*values, "O", fresh.params.ownerValue);
    SetBytes(*values, "U", fresh.params.userValue);
  } else {
    // Filled by ComputeNewAes256 as its last argument, so it may be copied into `key` only after
    // that call.
    Aes256Key fileKey;
    const Aes256Values fresh =
        ComputeNewAes256(ownerBytes, userBytes, settings.revision, settings.permissions,
                         settings.encryptMetadata, fileKey);
    key.assign(fileKey.begin(), fileKey.end());
    SetAes256Values(*values, fresh);
  }
  ApplyCryptFilters(settings, key, std::move(values));
}

// Needs a document that was decrypted before and is not encrypted now. The way the old passwords
// are kept depends on the version: stored values are reused as they are for 5, and a new key is
// derived under a new identifier for the others.
void CPdfDocument::EncryptKeepingPasswords() {
  if (encrypted_) throw PdfExcpt(kEncrypt, "Document is already encrypted");
  if (!opened_ || !loadedProtection_)
    throw PdfExcpt(kEncrypt, "No passwords were kept for the document");
  const PdfProtection& protection = *loadedProtection_;
  if (protection.version == 5) {
    auto values = std::make_unique<CPdfDictionary>();
    // The identifier is left alone, since neither the key nor these values are computed from it
    // here.
    SetAes256Values(*values, opened_->values);
    ApplyCryptFilters(protection, opened_->fileKey, std::move(values));
    return;
  }
  // The user password is the handler's bytes already: it is not converted again.
  const std::string& user = opened_->userPassword;
  // Reused unchanged, because the owner password itself may be unknown when the document was
  // opened with the user password.
  const SecurityDigest& owner = opened_->ownerValue;
  if (protection.version == 4) {
    // Checked before the identifier changes: a failure leaves the document as it was.
    ComputeEncryptionKeepingOwnerR4(user, owner, protection.keyBits, protection.permissions, {},
                                    protection.encryptMetadata);
    // Has to stand between the two computations: the second one reads the new identifier, and a
    // key made from the old one would not match the /ID that is saved.
    RenewId();
    const NewEncryption fresh =
        ComputeEncryptionKeepingOwnerR4(user, owner, protection.keyBits, protection.permissions,
                                        ReadFileId(kEncrypt), protection.encryptMetadata);
    auto values = std::make_unique<CPdfDictionary>();
    SetBytes(*values, "O", fresh.params.ownerValue);
    SetBytes(*values, "U", fresh.params.userValue);
    const std::vector<std::uint8_t> key(fresh.fileKey.data(),
                                        fresh.fileKey.data() + fresh.fileKey.size());
    ApplyCryptFilters(protection, key, std::move(values));
    return;
  }
  // The same trial run as for version 4, with its result discarded; the real values are computed
  // after RenewId.
  ComputeEncryptionKeepingOwner(user, owner, protection, {});
  RenewId();
  ApplyEncryption(ComputeEncryptionKeepingOwner(user, owner, protection, ReadFileId(kEncrypt)));
}

void CPdfDocument::RenewId() {
  uint8_t bytes[2][16] = {};
  // One call fills both halves, 32 bytes. It comes before id_ is cleared, so a failing random
  // source leaves the old identifier in place.
  if (!ostrel::platform::FillRandomBytes(bytes, sizeof bytes))
    throw PdfExcpt(kEncrypt, "Random number source unavailable");
  // The two strings differ, unlike those of GenerateId. Each has the 16 bytes that ReadFileId
  // insists on.
  id_.Clear();
  for (const auto& half : bytes)
    id_.Add(std::make_unique<CPdfString>(half, 16));
}

// The order matters: the old dictionary leaves the table before the loop and the new one enters it
// after, so neither is run through the cipher. Takes ownership of `values`, which must already
// hold the password entries.
void CPdfDocument::ApplyCryptFilters(const PdfProtection& settings,
                                     const std::vector<std::uint8_t>& key,
                                     std::unique_ptr<CPdfDictionary> values) {
  values->SetOwned("Filter", std::make_unique<CPdfName>("Standard"));
  WriteCryptFilterSettings(settings, *values);
  DropEncryptionDictionary();
  // The key the document was decrypted with (kept by the owner's opening of revisions 5 and 6,
  // or made again from the same passwords and /ID): unchanged AES strings and streams come
  // out as the file stored them.
  const bool keyAsDecrypted = !decryptionKey_.empty() && key == decryptionKey_;
  const CObjectCipher cipher(settings, key.data(), static_cast<int>(key.size()), keyAsDecrypted);
  // With no objects the loop body never runs, so the division by `count` cannot meet zero. Three
  // objects report 0, 33 and 66; 100 is not reached here.
  const size_t count = objects_.size();
  for (size_t i = 0; i < count; ++i) {
    if (callback_ != nullptr) {
      // Encryption cannot be cancelled: the answer is not used.
      const double percent = static_cast<double>(i) / static_cast<double>(count) * 100.0;
      callback_->ReportProgress("Encrypting", static_cast<int>(percent));
    }
    cipher.Encrypt(*objects_[i]);
  }
  // Set as soon as the objects are encrypted, before the dictionary gets its number, so that a
  // failure in the remaining steps cannot lead to encrypting them twice.
  encrypted_ = true;
  const int number = NewObjectNumber(kEncrypt);
  AddObject(std::make_unique<CPdfIndirect>(number, 0, std::move(values)));
  encryptRef_ = CPdfIndirectRef(number, 0);
}

// Does nothing when no dictionary is referenced, as with a document that was never protected.
void CPdfDocument::DropEncryptionDictionary() {
  if (encryptRef_.GetObjNum() <= 0) return;
  const auto isDictionary = [this](const std::unique_ptr<CPdfIndirect>& object) {
    return object->GetObjNum() == encryptRef_.GetObjNum() &&
           object->GetGenNum() == encryptRef_.GetGenNum();
  };
  const auto end = std::remove_if(objects_.begin(), objects_.end(), isDictionary);
  if (end != objects_.end()) {
    objects_.erase(end, objects_.end());
    // Erasing shifts the objects behind the gap, so the indexes over the table have to be made
    // anew.
    RebuildIndexes();
  }
  // Cleared last, because the predicate above compares against it; cleared even if no object
  // matched.
  encryptRef_ = CPdfIndirectRef();
}

// Returns the first of the identifier's strings. `function` only names the running operation in
// the error message.
FileId CPdfDocument::ReadFileId(const char* function) {
  // An encrypted file that holds no /ID was keyed with an empty one, as readers take it.
  if (id_.GetCount() == 0) return {};
  auto* first = dynamic_cast<CPdfString*>(id_.GetAt(0));
  if (first == nullptr) throw PdfExcpt(function, "Document ID error");
  first->Decode();
  constexpr int kIdBytes = 16;
  // Another length is refused rather than cut or padded: a first string of 20 bytes throws,
  // although no /ID at all is accepted.
  if (first->GetLength() != kIdBytes) throw PdfExcpt(function, "Document ID error (wrong length)");
  return FileId(first->GetData(), first->GetData() + kIdBytes);
}

}  // namespace pdf
