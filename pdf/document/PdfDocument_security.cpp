// The standard security handler on the document: reading the encryption dictionary, the
// password tests, decryption and encryption of the object table.
#include "pdf/document/PdfDocument.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "pdf/document/PasswordEncoding.h"
#include "pdf/document/StandardSecurity.h"
#include "pdf/document/Uuid.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"

namespace pdf {
namespace {

constexpr const char* kVerification = "Encryption data verification";
constexpr const char* kDecrypt = "CPdfDocument::Decrypt()";
constexpr const char* kEncrypt = "CPdfDocument::Encrypt()";

// Integers pass through and a real is cut toward zero, so 128.9 gives 128. A real that is not
// finite or lies outside the open range between the two int limits gives 0, because casting it
// would be undefined. For /V and /R that 0 then fails the checks of ReadEncryptionParameters.
int NumberValue(const CPdfNumeric& number) {
  if (number.IsInteger()) return number.GetInt();
  const double value = number.GetReal();
  if (!std::isfinite(value) || value >= 2147483647.0 || value <= -2147483648.0) return 0;
  return static_cast<int>(value);
}

// The 32 bytes of an /O or /U string.
void ReadDigest(const CPdfDictionary& dictionary, std::string_view key, const char* missing,
                const char* wrongLength, SecurityDigest& out) {
  auto* value = dynamic_cast<CPdfString*>(dictionary.Get(key));
  if (value == nullptr) throw PdfExcpt(kVerification, missing);
  // The length check and the copy both work on the decoded bytes, so this call has to come first.
  value->Decode();
  // The copy below takes exactly out.size() bytes, so a string of another length must stop here.
  if (value->GetLength() != static_cast<int>(out.size()))
    throw PdfExcpt(kVerification, wrongLength);
  std::memcpy(out.data(), value->GetData(), out.size());
}

}  // namespace

// Collects what the password tests need from the dictionary encryptRef_ leads to. A missing or
// unsupported entry throws instead of getting a default; the one exception is /Length. The order
// of the checks decides which message a file with several defects gets.
EncryptionParameters CPdfDocument::ReadEncryptionParameters() {
  auto* dictionary = dynamic_cast<CPdfDictionary*>(ResolveReference(encryptRef_));
  if (dictionary == nullptr)
    throw PdfExcpt(kVerification, "Failed to locate encryption dictionary");

  const auto* filter = dynamic_cast<const CPdfName*>(dictionary->Get("Filter"));
  if (filter == nullptr) throw PdfExcpt(kVerification, "No filter record in encryption dictionary");
  if (filter->GetName() != "Standard")
    throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification, "Unsupported encryption filter");

  // Later handlers (AES, 256-bit keys) have digests and key lengths of other sizes: name the
  // version they use before those checks fail with a message that says less.
  if (const auto* early = dynamic_cast<const CPdfNumeric*>(dictionary->Get("V"));
      early != nullptr && NumberValue(*early) != 1 && NumberValue(*early) != 2)
    throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification, "Unsupported version of encryption");

  EncryptionParameters params;
  ReadDigest(*dictionary, "O", "No owner digest record in encryption dictionary",
             "Incorrect owner digest", params.ownerValue);
  ReadDigest(*dictionary, "U", "No user digest record in encryption dictionary",
             "Incorrect user digest", params.userValue);

  // Without /Length the value stays 40. keyBitsGiven marks a length the file states itself, and
  // KeyLengthsToTry then tries no other.
  params.keyBits = 40;
  if (const auto* length = dynamic_cast<const CPdfNumeric*>(dictionary->Get("Length"))) {
    params.keyBits = NumberValue(*length);
    params.keyBitsGiven = true;
    if (params.keyBits < kMinKeyBits || params.keyBits > kMaxKeyBits)
      throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification,
                     "Incorrect or unsupported key length");
  }
  // The early look at /V lets a missing entry pass, so that is reported only here, after the
  // digests and the key length.
  const auto* version = dynamic_cast<const CPdfNumeric*>(dictionary->Get("V"));
  if (version == nullptr) throw PdfExcpt(kVerification, "Encryption version undefined");
  params.version = NumberValue(*version);
  if (params.version != 1 && params.version != 2)
    throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification, "Unsupported version of encryption");
  const auto* revision = dynamic_cast<const CPdfNumeric*>(dictionary->Get("R"));
  if (revision == nullptr) throw PdfExcpt(kVerification, "Encryption revision undefined");
  params.revision = NumberValue(*revision);
  if (params.revision != 2 && params.revision != 3)
    throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification, "Unsupported revision");
  // Only version 1 with revision 2 and version 2 with revision 3 get through. Version 1 with
  // revision 3 compares true with false and throws, as does version 2 with revision 2.
  if ((params.version == 1) != (params.revision == 2))
    throw PdfExcpt(kVerification, "Incompatible version/revision numbers");
  const auto* permissions = dynamic_cast<const CPdfNumeric*>(dictionary->Get("P"));
  if (permissions == nullptr) throw PdfExcpt(kVerification, "Permissions undefined");
  params.permissions = NumberValue(*permissions);

  // The file identifier is an input of the handler's key derivation, so it travels with the
  // dictionary's values.
  params.fileId = ReadFileId(kVerification);
  return params;
}

namespace {

// The key lengths a dictionary may have been made with: its /Length, or without one the
// default of 40 bits and then the 128 that revision 3 writers use and some leave unsaid.
std::vector<int> KeyLengthsToTry(const EncryptionParameters& params) {
  if (params.keyBitsGiven || params.revision != 3) return {params.keyBits};
  return {params.keyBits, kMaxKeyBits};
}

// The file key for a typed password, trying each form of it the revision may hold and each
// key length the dictionary allows; `params` keeps the length that opened it, `matched` (may be
// null) the form.
std::optional<FileKey> AuthenticateTyped(std::string_view typed, bool asUser,
                                         EncryptionParameters& params,
                                         std::string* matched = nullptr) {
  // The loop writes each length into `params`, where the password tests read it. The declared
  // length is kept aside so that a failed search leaves `params` as it came.
  const int declared = params.keyBits;
  for (const int keyBits : KeyLengthsToTry(params)) {
    params.keyBits = keyBits;
    // The first form that authenticates ends both loops. A revision 3 dictionary without /Length
    // has its candidates tried at 40 bits and then again at 128.
    for (const std::string& bytes : PasswordCandidates(typed, params.revision)) {
      std::optional<FileKey> key = asUser ? AuthenticateUserPassword(bytes, params)
                                          : AuthenticateOwnerPassword(bytes, params);
      if (!key) continue;
      // Decrypt needs these exact bytes, since the user password can be recovered from /O only
      // with the form of the owner password that matched.
      if (matched != nullptr) *matched = bytes;
      return key;
    }
  }
  params.keyBits = declared;
  return std::nullopt;
}

}  // namespace

// A wrong password gives false, but a dictionary that ReadEncryptionParameters rejects throws. The
// key length found stays in the local `params`, so keyLength_ is not changed on this path.
bool CPdfDocument::CheckUserPassword(std::string_view password) {
  PdfProtection protection;
  if (UsesCryptFilters()) return AuthenticateCryptFilters(password, true, protection).has_value();
  EncryptionParameters params = ReadEncryptionParameters();
  return AuthenticateTyped(password, true, params).has_value();
}

bool CPdfDocument::CheckOwnerPassword(std::string_view password) {
  PdfProtection protection;
  if (UsesCryptFilters()) return AuthenticateCryptFilters(password, false, protection).has_value();
  EncryptionParameters params = ReadEncryptionParameters();
  return AuthenticateTyped(password, false, params).has_value();
}

void CPdfDocument::Decrypt(std::string_view password, bool asUser) {
  if (!encrypted_) throw PdfExcpt(kDecrypt, "Document is not currently encrypted");
  if (UsesCryptFilters()) {
    DecryptCryptFilters(password, password.empty() || asUser);
    return;
  }
  EncryptionParameters params = ReadEncryptionParameters();
  keyLength_ = params.keyBits;

  const bool asOwner = !password.empty() && !asUser;
  std::string matched;
  const std::optional<FileKey> key = AuthenticateTyped(password, !asOwner, params, &matched);
  if (!key)
    throw PdfExcpt(PdfErrorCode::kWrongPassword, kDecrypt, "Failed to authenticate password");
  keyLength_ = params.keyBits;

  // The encryption dictionary itself is not encrypted.
  for (const auto& object : objects_) {
    if (object->GetObjNum() == encryptRef_.GetObjNum() &&
        object->GetGenNum() == encryptRef_.GetGenNum())
      continue;
    object->Crypt(key->data(), key->size());
  }
  encrypted_ = false;
  loadedProtection_ =
      PdfProtection{params.version, params.revision, params.keyBits, params.permissions};
  opened_.emplace();
  opened_->typed = password;
  opened_->byOwner = asOwner;
  opened_->userPassword =
      asOwner ? UnpadPassword(RecoverUserPassword(matched, params)) : std::move(matched);
  opened_->ownerValue = params.ownerValue;
}

void CPdfDocument::Encrypt(std::string_view ownerPassword, std::string_view userPassword,
                           int keyBits, const PdfPermissions& permissions) {
  CheckEncryptable(ownerPassword);
  // A key of 40 bits gives revision 2 and a longer one, such as 128, gives revision 3. The
  // revision is settled first because the conversion of both passwords depends on it.
  const int revision = keyBits > 40 ? 3 : 2;
  ApplyEncryption(ComputeNewEncryption(PasswordBytes(ownerPassword, revision),
                                       PasswordBytes(userPassword, revision), keyBits, permissions,
                                       ReadFileId(kEncrypt)));
}

void CPdfDocument::Encrypt(std::string_view ownerPassword, std::string_view userPassword,
                           const PdfProtection& protection) {
  // Versions 4 and 5 choose a method for strings, streams and embedded files separately, which the
  // single RC4 pass of ApplyEncryption cannot express.
  if (protection.version == 4 || protection.version == 5) {
    EncryptWithCryptFilters(PasswordBytes(ownerPassword, protection.revision),
                            PasswordBytes(userPassword, protection.revision), protection);
    return;
  }
  CheckEncryptable(ownerPassword);
  ApplyEncryption(ComputeNewEncryption(PasswordBytes(ownerPassword, protection.revision),
                                       PasswordBytes(userPassword, protection.revision), protection,
                                       ReadFileId(kEncrypt)));
}

// Runs before any object is changed, so a refused document stays as it was. The identifier read
// here is dropped, and the callers read it again for the key computation.
void CPdfDocument::CheckEncryptable(std::string_view ownerPassword) {
  if (encrypted_) throw PdfExcpt(kEncrypt, "Document is already encrypted");
  ReadFileId(kEncrypt);
  if (ownerPassword.empty())
    throw PdfExcpt(kEncrypt, "Document cannot be encrypted without owner password");
}

// The order matters: the old dictionary goes, the objects are encrypted, and only then is the new
// dictionary added. Added earlier, it would be encrypted by the loop and no reader could get the
// digests out.
void CPdfDocument::ApplyEncryption(const NewEncryption& fresh) {
  const EncryptionParameters& params = fresh.params;

  // The loaded dictionary goes: the file keeps only the one that protects it now.
  DropEncryptionDictionary();
  const size_t count = objects_.size();
  for (size_t i = 0; i < count; ++i) {
    // The percentage counts the objects already done, so four objects report 0, 25, 50 and 75. An
    // empty table never enters the loop, so there is no division by zero.
    if (callback_ != nullptr) {
      // Encryption cannot be cancelled: the answer is not used.
      const double percent = static_cast<double>(i) / static_cast<double>(count) * 100.0;
      callback_->ReportProgress("Encrypting", static_cast<int>(percent));
    }
    CPdfIndirect& object = *objects_[i];
    // Object number 0 means that no encryption dictionary is referenced, and then no object is
    // skipped.
    if (encryptRef_.GetObjNum() > 0 && object.GetObjNum() == encryptRef_.GetObjNum() &&
        object.GetGenNum() == encryptRef_.GetGenNum())
      continue;
    object.Crypt(fresh.fileKey.data(), fresh.fileKey.size());
  }
  encrypted_ = true;

  auto dictionary = std::make_unique<CPdfDictionary>();
  dictionary->SetOwned("Filter", std::make_unique<CPdfName>("Standard"));
  dictionary->SetOwned("O",
                       std::make_unique<CPdfString>(params.ownerValue.data(),
                                                    static_cast<int>(params.ownerValue.size())));
  dictionary->SetOwned("U",
                       std::make_unique<CPdfString>(params.userValue.data(),
                                                    static_cast<int>(params.userValue.size())));
  dictionary->SetOwned("Length", std::make_unique<CPdfNumeric>(params.keyBits));
  dictionary->SetOwned("P", std::make_unique<CPdfNumeric>(params.permissions));
  dictionary->SetOwned("V", std::make_unique<CPdfNumeric>(params.version));
  dictionary->SetOwned("R", std::make_unique<CPdfNumeric>(params.revision));
  // The number is taken after the loop, and encryptRef_ is set once the object is in the table.
  // RenderFile writes that reference as the trailer's /Encrypt while encrypted_ is true.
  const int number = NewObjectNumber(kEncrypt);
  AddObject(std::make_unique<CPdfIndirect>(number, 0, std::move(dictionary)));
  encryptRef_ = CPdfIndirectRef(number, 0);
}

// False means there is no encryption dictionary. True with a missing or non-numeric /P or /R
// leaves `out` untouched, so the caller's initial values stand. As an example, /P -44 with /R 2
// grants high quality printing, copying and extraction, but not modifying or annotating.
bool CPdfDocument::GetPermissions(PdfPermissions& out) {
  const auto* dictionary = dynamic_cast<const CPdfDictionary*>(ResolveReference(encryptRef_));
  if (dictionary == nullptr) return false;
  const auto* p = dynamic_cast<const CPdfNumeric*>(dictionary->Get("P"));
  const auto* r = dynamic_cast<const CPdfNumeric*>(dictionary->Get("R"));
  if (p == nullptr || r == nullptr) return true;
  out = DecodePermissions(NumberValue(*p), NumberValue(*r));
  return true;
}

void EncryptWithRandomOwnerPassword(CPdfDocument& document, std::string_view userPassword,
                                    int keyBits, const PdfPermissions& permissions) {
  // The generated password is not returned, so the caller cannot open the file as owner later.
  const std::string owner = GenerateUuidText();
  document.Encrypt(owner, userPassword, keyBits, permissions);
}

}  // namespace pdf
