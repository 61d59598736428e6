// Decryption and encryption of the strings and stream data of indirect objects under crypt
// filters (/V 4 and /V 5): RC4 or AES-128 with a key per object, AES-256 with the file key.
// Every AES string and stream carries its own IV in its first 16 bytes; new ones come from the
// system's random source. The RC4-only handlers of /V 1 and /V 2 go through
// IPdfCryptable::Crypt instead.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/document/CryptFilters.h"

namespace pdf {

class CPdfIndirect;
class CPdfStream;
class IPdfObject;

class CObjectCipher {
 public:
  // `fileKey` is 5 to 16 bytes (RC4, AES-128) or 32 (AES-256); copied. `keyAsDecrypted`: the
  // document was decrypted with this very key, so Encrypt gives an unchanged AES string or
  // stream the IV it was decrypted with (GetKeptIv), which writes it as the file stored it.
  CObjectCipher(const PdfProtection& settings, const std::uint8_t* fileKey, int keyLength,
                bool keyAsDecrypted = false);

  // Decrypts the strings of the object and, for a stream, its data with the method that
  // applies to it: its own /Crypt filter (which is then taken out of /Filter), none for
  // cross-reference streams and for metadata left clear, /EFF for embedded files, else /StmF.
  // AES data whose length is not whole blocks loses the incomplete block; padding that is not
  // valid is kept. AES data that has neither flaw keeps its IV (KeepIv). RC4 needs nothing
  // kept: the same key encrypts unchanged bytes to what the file stored. Throws PdfExcpt
  // ("CPdfDocument::Decrypt()") for a /Crypt filter the dictionary does not name.
  void Decrypt(CPdfIndirect& object) const;
  // Encrypts the object the same way (no stream has a /Crypt filter of its own by then).
  // Throws PdfExcpt ("CPdfDocument::Encrypt()") when the random source or the cipher fails.
  void Encrypt(CPdfIndirect& object) const;

 private:
  // The key for one object and method; empty for kIdentity.
  std::vector<std::uint8_t> ObjectKey(const CPdfIndirect& object, CryptMethod method) const;
  CryptMethod StreamMethod(CPdfStream& stream, bool takeOwnFilter) const;
  void Apply(CPdfIndirect& object, bool encrypt) const;

  PdfProtection settings_;
  std::vector<std::uint8_t> fileKey_;
  bool keyAsDecrypted_ = false;
};

}  // namespace pdf
