/*
 * Turns the strings and stream data of one indirect object from stored to plain bytes and back,
 * replacing them in place. Decrypt and Encrypt both run Apply, which handles the strings under one
 * method, then asks StreamMethod which method governs the stream data, and gets a key for each
 * from ObjectKey. An empty key means the bytes stay as they are. Decrypting also changes state
 * that a later Encrypt relies on: it removes a stream's own /Crypt filter and stores the IV of
 * cleanly decrypted AES data.
 */
#include "pdf/document/ObjectCipher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pdf/objects/Md5.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/Rc4.h"
#include "platform/Crypto.h"
#include "platform/Random.h"

namespace pdf {
namespace {

namespace crypto = ostrel::platform;

constexpr const char* kDecrypt = "CPdfDocument::Decrypt()";
constexpr const char* kEncrypt = "CPdfDocument::Encrypt()";
constexpr std::size_t kBlock = crypto::kAesBlockSize;

// A malloc copy of the bytes, as strings and streams take them over.
uint8_t* MallocCopy(const std::vector<std::uint8_t>& bytes) {
  // Null stands for no bytes here, because malloc(0) may itself return null and would then pass
  // for a failed allocation.
  if (bytes.empty()) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(bytes.size()));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

// IV and ciphertext to plain bytes. An incomplete last block is dropped (some writers leave a
// line end after the data); padding that is not valid stays, as other readers keep it too.
// `exact` tells whether neither happened: encrypting the plain bytes again with this key and
// IV then gives `data` itself.
std::vector<std::uint8_t> AesDecryptBytes(const std::vector<std::uint8_t>& key,
                                          const std::uint8_t* data, std::size_t size, bool& exact) {
  std::vector<std::uint8_t> plain;
  exact = false;
  // The shortest usable data is an IV and one cipher block, 32 bytes. Anything shorter gives an
  // empty result with exact left false.
  if (size < 2 * kBlock) return plain;
  // Whole blocks after the IV: 53 bytes leave 37, of which 32 are decrypted and 5 dropped, so
  // exact stays false below.
  const std::size_t body = (size - kBlock) / kBlock * kBlock;
  if (!crypto::AesCbcDecrypt(key.data(), key.size(), data, data + kBlock, body,
                             crypto::CbcPadding::None, plain))
    throw PdfExcpt(kDecrypt, "Cryptography of the system failed");
  const std::uint8_t pad = plain.back();
  // The last byte gives the pad length, and that many final bytes must all equal it: an ending of
  // 03 03 03 loses three bytes, while 01 02 03 is left alone.
  if (pad >= 1 && pad <= kBlock &&
      std::all_of(plain.end() - pad, plain.end(), [pad](std::uint8_t b) { return b == pad; })) {
    plain.resize(plain.size() - pad);
    exact = body == size - kBlock;
  }
  return plain;
}

// The IV followed by the padded ciphertext: `keptIv` when given (the bytes are unchanged and
// the key the same, so that they come out as they were stored), else a fresh random one.
std::vector<std::uint8_t> AesEncryptBytes(const std::vector<std::uint8_t>& key,
                                          const std::uint8_t* data, std::size_t size,
                                          const std::uint8_t* keptIv) {
  std::uint8_t iv[kBlock];
  if (keptIv != nullptr)
    std::memcpy(iv, keptIv, sizeof iv);
  else if (!crypto::FillRandomBytes(iv, sizeof iv))
    throw PdfExcpt(kEncrypt, "Random number source unavailable");
  std::vector<std::uint8_t> cipher;
  // Pkcs7 adds 1 to 16 bytes, a full block when the size is already a multiple of 16. With the IV
  // in front, an empty input becomes 32 bytes and 100 bytes become 128.
  if (!crypto::AesCbcEncrypt(key.data(), key.size(), iv, data, size, crypto::CbcPadding::Pkcs7,
                             cipher))
    throw PdfExcpt(kEncrypt, "Cryptography of the system failed");
  std::vector<std::uint8_t> out(iv, iv + kBlock);
  out.insert(out.end(), cipher.begin(), cipher.end());
  return out;
}

// Walks nested arrays and dictionaries depth first. For a stream only its dictionary is visited,
// as the data takes a separate path in Apply. Null and other kinds of object fail every cast and
// are skipped.
template <typename Visit>
void ForEachString(IPdfObject* object, const Visit& visit) {
  if (auto* text = dynamic_cast<CPdfString*>(object)) {
    visit(*text);
  } else if (auto* array = dynamic_cast<CPdfArray*>(object)) {
    for (int i = 0; i < array->GetCount(); ++i)
      ForEachString(array->GetAt(i), visit);
  } else if (auto* dictionary = dynamic_cast<CPdfDictionary*>(object)) {
    for (int i = 0; i < dictionary->GetCount(); ++i)
      ForEachString(dictionary->GetEntryAt(i)->GetValue(), visit);
  } else if (auto* stream = dynamic_cast<CPdfStream*>(object)) {
    ForEachString(&stream->GetDictionary(), visit);
  }
}

bool HasType(const CPdfDictionary& dictionary, std::string_view type) {
  const auto* name = dynamic_cast<const CPdfName*>(dictionary.Get("Type"));
  return name != nullptr && name->GetName() == type;
}

void RemoveKey(CPdfDictionary& dictionary, std::string_view key) {
  const int index = dictionary.Find(key);
  if (index >= 0) dictionary.RemoveAt(index);
}

}  // namespace

CObjectCipher::CObjectCipher(const PdfProtection& settings, const std::uint8_t* fileKey,
                             int keyLength, bool keyAsDecrypted)
    : settings_(settings),
      fileKey_(fileKey, fileKey + std::max(keyLength, 0)),
      keyAsDecrypted_(keyAsDecrypted) {}

// RC4 example: object 258, generation 0 and a 5-byte file key append 02 01 00 00 00, so ten bytes
// are hashed and the first ten of the digest form the key. A 16-byte file key would give 21, which
// is capped at the 16 bytes MD5 yields. AES-128 takes all 16 whatever the file key's length.
std::vector<std::uint8_t> CObjectCipher::ObjectKey(const CPdfIndirect& object,
                                                   CryptMethod method) const {
  if (method == CryptMethod::kIdentity) return {};
  if (method == CryptMethod::kAesV3) return fileKey_;
  // The file key, the low three bytes of the object number and two of the generation, and for
  // AES the bytes "sAlT", hashed.
  std::vector<std::uint8_t> material(fileKey_);
  const auto number = static_cast<std::uint32_t>(object.GetObjNum());
  const auto generation = static_cast<std::uint32_t>(object.GetGenNum());
  material.push_back(static_cast<std::uint8_t>(number));
  material.push_back(static_cast<std::uint8_t>(number >> 8));
  material.push_back(static_cast<std::uint8_t>(number >> 16));
  material.push_back(static_cast<std::uint8_t>(generation));
  material.push_back(static_cast<std::uint8_t>(generation >> 8));
  if (method == CryptMethod::kAesV2) material.insert(material.end(), {'s', 'A', 'l', 'T'});
  const auto digest = Md5Digest(material.data(), material.size());
  const std::size_t length =
      method == CryptMethod::kAesV2 ? 16 : std::min<std::size_t>(fileKey_.size() + 5, 16);
  return std::vector<std::uint8_t>(digest.begin(), digest.begin() + length);
}

// The order of the tests decides: a cross-reference stream is left clear before anything else is
// looked at, and a stream's own /Crypt filter outranks the metadata and embedded file rules. With
// takeOwnFilter set the dictionary is modified, so a second call would no longer see that filter.
CryptMethod CObjectCipher::StreamMethod(CPdfStream& stream, bool takeOwnFilter) const {
  CPdfDictionary& dictionary = stream.GetDictionary();
  if (HasType(dictionary, "XRef")) return CryptMethod::kIdentity;

  // A stream may name its own crypt filter as the first of its filters.
  IPdfObject* filter = dictionary.Get("Filter");
  auto* filterArray = dynamic_cast<CPdfArray*>(filter);
  // An empty filter array falls through to the array itself, which is not a name, so first is null
  // and the general rules apply.
  const auto* first = dynamic_cast<const CPdfName*>(
      filterArray != nullptr && filterArray->GetCount() > 0 ? filterArray->GetAt(0) : filter);
  if (first != nullptr && first->GetName() == "Crypt") {
    IPdfObject* parms = dictionary.Get("DecodeParms");
    auto* parmsArray = dynamic_cast<CPdfArray*>(parms);
    // Filter and parameter arrays run in parallel, so the entry at 0 belongs to /Crypt. A single
    // dictionary is used as it stands.
    if (parmsArray != nullptr && filterArray != nullptr)
      parms = parmsArray->GetCount() > 0 ? parmsArray->GetAt(0) : nullptr;
    const auto* parmsDictionary = dynamic_cast<const CPdfDictionary*>(parms);
    const auto* name = parmsDictionary != nullptr
                           ? dynamic_cast<const CPdfName*>(parmsDictionary->Get("Name"))
                           : nullptr;
    // A /Crypt filter without parameters or without a /Name leaves the data clear, the same as
    // naming Identity.
    CryptMethod method = CryptMethod::kIdentity;
    if (name != nullptr && name->GetName() != "Identity") {
      const auto found = settings_.namedFilters.find(name->GetName());
      if (found == settings_.namedFilters.end())
        throw PdfExcpt(PdfErrorCode::kUnsupported, kDecrypt, "Unsupported crypt filter");
      method = found->second;
    }
    if (takeOwnFilter) {
      // Decrypted, the stream has no use for the filter; saved, it takes the document's.
      if (filterArray != nullptr && filterArray->GetCount() > 1) {
        // Both arrays lose their first entry together, so the remaining filters keep their own
        // parameters: [/Crypt /FlateDecode] with [a b] becomes [/FlateDecode] with [b].
        filterArray->RemoveAt(0);
        if (parmsArray != nullptr && parmsArray->GetCount() > 0) parmsArray->RemoveAt(0);
      } else {
        RemoveKey(dictionary, "Filter");
        RemoveKey(dictionary, "DecodeParms");
      }
    }
    return method;
  }
  if (!settings_.encryptMetadata && HasType(dictionary, "Metadata")) return CryptMethod::kIdentity;
  if (HasType(dictionary, "EmbeddedFile")) return settings_.embeddedFiles;
  return settings_.streams;
}

void CObjectCipher::Apply(CPdfIndirect& object, bool encrypt) const {
  IPdfObject* held = object.GetObject();
  if (held == nullptr) return;

  // Strings first: a stream's own crypt filter is taken out of its dictionary below.
  const std::vector<std::uint8_t> stringKey = ObjectKey(object, settings_.strings);
  // Empty when strings use kIdentity; the stream data below may still have a method of its own.
  if (!stringKey.empty()) {
    ForEachString(held, [&](CPdfString& text) {
      text.Decode();
      // RC4 is its own inverse, so one call serves both directions and the length does not change.
      if (settings_.strings == CryptMethod::kRc4) {
        text.Crypt(stringKey.data(), static_cast<int>(stringKey.size()));
        return;
      }
      const std::size_t size = static_cast<std::size_t>(text.GetLength());
      if (encrypt) {
        // A kept IV is only reused under the key it came with. CBC with the same key, IV and plain
        // bytes gives the same ciphertext; under a different key a fresh IV is drawn.
        const auto result = AesEncryptBytes(stringKey, text.GetData(), size,
                                            keyAsDecrypted_ ? text.GetKeptIv() : nullptr);
        text.SetData(MallocCopy(result), static_cast<int>(result.size()), true);
        return;
      }
      bool exact = false;
      const auto result = AesDecryptBytes(stringKey, text.GetData(), size, exact);
      std::uint8_t iv[kBlock];
      // The IV sits in the first 16 bytes of the stored data, so it is copied out before SetData
      // replaces them and attached to the plain text afterwards.
      if (exact) std::memcpy(iv, text.GetData(), sizeof iv);
      text.SetData(MallocCopy(result), static_cast<int>(result.size()), true);
      if (exact) text.KeepIv(iv);
    });
  }

  auto* stream = dynamic_cast<CPdfStream*>(held);
  if (stream == nullptr) return;
  // Only decryption takes the /Crypt filter out. This happens even if the method turns out to be
  // kIdentity, so such a stream is later encrypted by the document's general rules.
  const CryptMethod method = StreamMethod(*stream, !encrypt);
  const std::vector<std::uint8_t> key = ObjectKey(object, method);
  if (key.empty()) return;
  const std::size_t size = static_cast<std::size_t>(stream->GetLength());
  if (method == CryptMethod::kRc4) {
    // Works directly on the stream's buffer, since RC4 output is as long as its input.
    Rc4Crypt(key.data(), key.size(), stream->GetMutableData(), size);
    return;
  }
  if (encrypt) {
    const auto result = AesEncryptBytes(key, stream->GetData(), size,
                                        keyAsDecrypted_ ? stream->GetKeptIv() : nullptr);
    // The length passed on is that of the result, which has grown by the IV and the padding.
    stream->SetData(MallocCopy(result), static_cast<int>(result.size()));
    return;
  }
  bool exact = false;
  const auto result = AesDecryptBytes(key, stream->GetData(), size, exact);
  std::uint8_t iv[kBlock];
  // Same order as for strings: save the IV, replace the data, then keep the IV. Data that was cut
  // short or badly padded gets none, because encrypting it again could not reproduce the stored
  // bytes.
  if (exact) std::memcpy(iv, stream->GetData(), sizeof iv);
  stream->SetData(MallocCopy(result), static_cast<int>(result.size()));
  if (exact) stream->KeepIv(iv);
}

void CObjectCipher::Decrypt(CPdfIndirect& object) const {
  Apply(object, false);
}

void CObjectCipher::Encrypt(CPdfIndirect& object) const {
  Apply(object, true);
}

}  // namespace pdf
