// How a document is protected: the values of its standard security handler that a copy must
// repeat to be protected the same way. Read from the encryption dictionary when a document
// is decrypted; written into a new one when it is encrypted.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace pdf {

// How strings, streams and embedded files are encrypted (/V 4 and /V 5 crypt filters; the
// RC4 handlers of /V 1 and /V 2 use kRc4 throughout).
enum class CryptMethod {
  kIdentity,  // not encrypted
  kRc4,       // RC4 with the object key of revisions 2 to 4
  kAesV2,     // AES-128 in CBC mode, object key with "sAlT"
  kAesV3,     // AES-256 in CBC mode with the file key itself
};

struct PdfProtection {
  std::int32_t version = 0;   // /V
  std::int32_t revision = 0;  // /R
  std::int32_t keyBits = 0;   // /Length (40 when the dictionary has none)
  // /P as the file has it, every bit kept: a copy grants exactly what the original granted.
  std::int32_t permissions = 0;

  // Crypt filters (/V 4 and /V 5 only).
  bool encryptMetadata = true;                    // /EncryptMetadata
  CryptMethod strings = CryptMethod::kRc4;        // /StrF
  CryptMethod streams = CryptMethod::kRc4;        // /StmF
  CryptMethod embeddedFiles = CryptMethod::kRc4;  // /EFF, /StmF when absent
  // /AuthEvent of the filters: DocOpen, or EFOpen when only embedded files are protected.
  std::string authEvent = "DocOpen";
  // Every /CF entry by name, for streams whose first filter is /Crypt.
  std::map<std::string, CryptMethod> namedFilters;

  bool operator==(const PdfProtection&) const = default;
};

}  // namespace pdf
