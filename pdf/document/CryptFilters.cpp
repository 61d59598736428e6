/*
 * Translates between a PDF encryption dictionary and a settings structure for revisions 4 to 6.
 * Reading checks version and revision first, turns the named crypt filters into methods, resolves
 * the choices for streams, strings and embedded files through those names, and settles the key
 * length last, because the methods found can override it. Writing goes the other way with filter
 * names of its own, so the names a document used are not carried over. Reading throws on settings
 * it does not support, while writing takes the settings as given.
 */
#include "pdf/document/CryptFilters.h"

#include <cmath>
#include <vector>

#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

constexpr const char* kVerification = "Encryption data verification";

// A missing object, a non-number and a value outside the range of int all give the fallback; a
// fraction is cut towards zero, so 128.9 reads as 128.
int IntegerOf(const IPdfObject* object, int fallback) {
  const auto* number = dynamic_cast<const CPdfNumeric*>(object);
  if (number == nullptr) return fallback;
  if (number->IsInteger()) return number->GetInt();
  const double value = number->GetReal();
  // The range is tested before the cast because converting an unrepresentable double to int is
  // undefined.
  if (!std::isfinite(value) || value >= 2147483647.0 || value <= -2147483648.0) return fallback;
  return static_cast<int>(value);
}

// A method is accepted only with its own version: V2 and AESV2 with 4, AESV3 with 5. Since reading
// converts each filter in /CF, an unknown method throws even when no stream or string uses it.
CryptMethod MethodOfFilter(const IPdfObject* filter, int version) {
  const auto* dictionary = dynamic_cast<const CPdfDictionary*>(filter);
  const auto* cfm =
      dictionary != nullptr ? dynamic_cast<const CPdfName*>(dictionary->Get("CFM")) : nullptr;
  // A filter without a method decrypts nothing.
  if (cfm == nullptr || cfm->GetName() == "None") return CryptMethod::kIdentity;
  if (cfm->GetName() == "V2" && version == 4) return CryptMethod::kRc4;
  if (cfm->GetName() == "AESV2" && version == 4) return CryptMethod::kAesV2;
  if (cfm->GetName() == "AESV3" && version == 5) return CryptMethod::kAesV3;
  throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification, "Unsupported crypt filter");
}

CryptMethod MethodNamed(const PdfProtection& settings, const IPdfObject* name, CryptMethod absent) {
  if (name == nullptr) return absent;
  const auto* filter = dynamic_cast<const CPdfName*>(name);
  if (filter == nullptr)
    throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification, "Unsupported crypt filter");
  // Identity is a reserved name and is resolved before the lookup, so a /CF entry of that name has
  // no effect here.
  if (filter->GetName() == "Identity") return CryptMethod::kIdentity;
  const auto found = settings.namedFilters.find(filter->GetName());
  if (found == settings.namedFilters.end())
    throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification, "Unsupported crypt filter");
  return found->second;
}

const char* CfmName(CryptMethod method) {
  switch (method) {
    case CryptMethod::kRc4:
      return "V2";
    case CryptMethod::kAesV2:
      return "AESV2";
    case CryptMethod::kAesV3:
      return "AESV3";
    case CryptMethod::kIdentity:
      break;
  }
  return "None";
}

}  // namespace

PdfProtection ReadCryptFilterSettings(const CPdfDictionary& encrypt) {
  PdfProtection settings;
  settings.version = IntegerOf(encrypt.Get("V"), 0);
  const IPdfObject* revision = encrypt.Get("R");
  if (revision == nullptr) throw PdfExcpt(kVerification, "Encryption revision undefined");
  // A revision that is not a number becomes 0 and is refused by the range test.
  settings.revision = IntegerOf(revision, 0);
  if (settings.revision < 4 || settings.revision > 6)
    throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification, "Unsupported revision");
  // Either both are 4 or neither is: V 4 with R 6 and V 5 with R 4 are refused.
  if ((settings.version == 4) != (settings.revision == 4))
    throw PdfExcpt(kVerification, "Incompatible version/revision numbers");
  const IPdfObject* permissions = encrypt.Get("P");
  if (dynamic_cast<const CPdfNumeric*>(permissions) == nullptr)
    throw PdfExcpt(kVerification, "Permissions undefined");
  // /P is a 32-bit field; writers that give it as an unsigned number mean the same bits.
  const auto* p = dynamic_cast<const CPdfNumeric*>(permissions);
  // An unsigned 4294967292 read as a real passes through 64 bits to 0xFFFFFFFC and becomes -4. A
  // direct cast from double to a 32-bit integer would be undefined for it.
  settings.permissions = p->IsInteger() ? p->GetInt()
                                        : static_cast<std::int32_t>(static_cast<std::uint32_t>(
                                              static_cast<std::int64_t>(p->GetReal())));
  if (const auto* clear = dynamic_cast<const CPdfBoolean*>(encrypt.Get("EncryptMetadata")))
    settings.encryptMetadata = clear->GetValue();

  if (const auto* filters = dynamic_cast<const CPdfDictionary*>(encrypt.Get("CF"))) {
    // The table must be filled before StmF, StrF and EFF are resolved, as they refer to filters by
    // name.
    for (int i = 0; i < filters->GetCount(); ++i) {
      const CPdfDictionaryEntry* entry = filters->GetEntryAt(i);
      settings.namedFilters[entry->GetKey()->GetName()] =
          MethodOfFilter(entry->GetValue(), settings.version);
    }
  }
  settings.streams = MethodNamed(settings, encrypt.Get("StmF"), CryptMethod::kIdentity);
  settings.strings = MethodNamed(settings, encrypt.Get("StrF"), CryptMethod::kIdentity);
  // Without /EFF, embedded files follow the streams, so the stream method has to be known first.
  settings.embeddedFiles = MethodNamed(settings, encrypt.Get("EFF"), settings.streams);
  if (const auto* filters = dynamic_cast<const CPdfDictionary*>(encrypt.Get("CF"))) {
    const auto* eff = dynamic_cast<const CPdfName*>(encrypt.Get("EFF"));
    const auto* stmf = dynamic_cast<const CPdfName*>(encrypt.Get("StmF"));
    // The event comes from the filter that governs embedded files, chosen by the same fallback
    // from /EFF to /StmF. Other values than EFOpen leave the default.
    const CPdfName* used = eff != nullptr ? eff : stmf;
    const auto* filter = used != nullptr
                             ? dynamic_cast<const CPdfDictionary*>(filters->Get(used->GetName()))
                             : nullptr;
    const auto* event =
        filter != nullptr ? dynamic_cast<const CPdfName*>(filter->Get("AuthEvent")) : nullptr;
    if (event != nullptr && event->GetName() == "EFOpen") settings.authEvent = "EFOpen";
  }

  if (settings.version == 5) {
    settings.keyBits = 256;
  } else {
    settings.keyBits = IntegerOf(encrypt.Get("Length"), 128);
    // AES-128 has a key of 128 bits, whatever the dictionary says.
    for (const auto& [name, method] : settings.namedFilters)
      if (method == CryptMethod::kAesV2) settings.keyBits = 128;
    // Keys are whole bytes: 40 and 128 pass, 44 does not.
    if (settings.keyBits < 40 || settings.keyBits > 128 || settings.keyBits % 8 != 0)
      throw PdfExcpt(PdfErrorCode::kUnsupported, kVerification,
                     "Incorrect or unsupported key length");
  }
  return settings;
}

void WriteCryptFilterSettings(const PdfProtection& settings, CPdfDictionary& encrypt) {
  encrypt.SetOwned("V", std::make_unique<CPdfNumeric>(settings.version));
  encrypt.SetOwned("R", std::make_unique<CPdfNumeric>(settings.revision));
  encrypt.SetOwned("Length", std::make_unique<CPdfNumeric>(settings.keyBits));
  encrypt.SetOwned("P", std::make_unique<CPdfNumeric>(settings.permissions));

  std::vector<CryptMethod> methods;
  // Gives each distinct method one filter name and records it in `methods` on first use. AES-128
  // streams, RC4 strings and AES-128 embedded files yield StdCF, StdCF2 and StdCF, so two filters
  // are written. Identity is predefined and gets no entry.
  auto nameOf = [&methods](CryptMethod method) -> std::string {
    if (method == CryptMethod::kIdentity) return "Identity";
    std::size_t index = 0;
    while (index < methods.size() && methods[index] != method)
      ++index;
    if (index == methods.size()) methods.push_back(method);
    return index == 0 ? "StdCF" : "StdCF" + std::to_string(index + 1);
  };
  const std::string streams = nameOf(settings.streams);
  const std::string strings = nameOf(settings.strings);
  const std::string embedded = nameOf(settings.embeddedFiles);

  auto filters = std::make_unique<CPdfDictionary>();
  // This runs after the three nameOf calls, which fill `methods`, and must number the names as
  // nameOf does or the references below would point nowhere. If everything is Identity, /CF is
  // written empty.
  for (std::size_t i = 0; i < methods.size(); ++i) {
    auto filter = std::make_unique<CPdfDictionary>();
    filter->SetOwned("Type", std::make_unique<CPdfName>("CryptFilter"));
    filter->SetOwned("CFM", std::make_unique<CPdfName>(CfmName(methods[i])));
    filter->SetOwned("AuthEvent", std::make_unique<CPdfName>(settings.authEvent));
    // The key length of a crypt filter counts bytes.
    const int bytes = methods[i] == CryptMethod::kAesV3   ? 32
                      : methods[i] == CryptMethod::kAesV2 ? 16
                                                          : settings.keyBits / 8;
    filter->SetOwned("Length", std::make_unique<CPdfNumeric>(bytes));
    filters->SetOwned(i == 0 ? "StdCF" : "StdCF" + std::to_string(i + 1), std::move(filter));
  }
  encrypt.SetOwned("CF", std::move(filters));
  encrypt.SetOwned("StmF", std::make_unique<CPdfName>(streams));
  encrypt.SetOwned("StrF", std::make_unique<CPdfName>(strings));
  // An absent /EFF means the same method as the streams, which is also how reading treats it.
  if (settings.embeddedFiles != settings.streams)
    encrypt.SetOwned("EFF", std::make_unique<CPdfName>(embedded));
  // Metadata counts as encrypted when the entry is absent, so only false needs writing.
  if (!settings.encryptMetadata)
    encrypt.SetOwned("EncryptMetadata", std::make_unique<CPdfBoolean>(false));
}

}  // namespace pdf
