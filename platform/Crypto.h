// The ciphers and digests of the AES security handlers, from the operating system: OpenSSL's
// libcrypto on Linux, CNG (bcrypt.dll) on Windows. MD5 and RC4 are the engine's own
// (pdf/objects).
//
// Every call is self-contained and thread-safe, throws nothing and returns false when its
// arguments do not fit (a key that is not 16 or 32 bytes, unpadded input that is not whole
// blocks, bad padding on decryption) or the system's implementation fails; `out` is then
// unspecified. Keys are not kept beyond the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrel::platform {

inline constexpr std::size_t kAesBlockSize = 16;

enum class CbcPadding {
  None,   // whole blocks in, whole blocks out
  Pkcs7,  // 1 to 16 bytes of value n appended on encryption, checked and removed on decryption
};

// AES in CBC mode with a 16-byte (AES-128) or 32-byte (AES-256) key and a 16-byte IV. `out`
// receives the result alone (the IV is not prepended).
bool AesCbcEncrypt(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* iv,
                   const std::uint8_t* data, std::size_t size, CbcPadding padding,
                   std::vector<std::uint8_t>& out);
bool AesCbcDecrypt(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* iv,
                   const std::uint8_t* data, std::size_t size, CbcPadding padding,
                   std::vector<std::uint8_t>& out);

enum class Sha2 { Sha256, Sha384, Sha512 };

// Bytes of a digest: 32, 48 or 64.
std::size_t Sha2Size(Sha2 kind);

// The digest of `size` bytes into `out`, which holds at least Sha2Size(kind) bytes.
bool Sha2Digest(Sha2 kind, const void* data, std::size_t size, std::uint8_t* out);

}  // namespace ostrel::platform
