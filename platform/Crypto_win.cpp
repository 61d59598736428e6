#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <climits>
#include <cstring>

#include "platform/CryptoBlocks.h"

namespace ostrel::platform::detail {
namespace {

// Algorithm providers are costly to open and may be shared between threads: each is opened
// once, on first use, and stays open for the life of the process. A null handle means the
// system has no such provider.
class Providers {
 public:
  static const Providers& Get() {
    static const Providers providers;
    return providers;
  }
  BCRYPT_ALG_HANDLE aesCbc = nullptr;
  BCRYPT_ALG_HANDLE sha[3] = {nullptr, nullptr, nullptr};

 private:
  Providers() {
    if (::BCryptOpenAlgorithmProvider(&aesCbc, BCRYPT_AES_ALGORITHM, nullptr, 0) != 0) {
      aesCbc = nullptr;
    } else if (::BCryptSetProperty(
                   aesCbc, BCRYPT_CHAINING_MODE,
                   reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                   sizeof(BCRYPT_CHAIN_MODE_CBC), 0) != 0) {
      ::BCryptCloseAlgorithmProvider(aesCbc, 0);
      aesCbc = nullptr;
    }
    const wchar_t* const names[3] = {BCRYPT_SHA256_ALGORITHM, BCRYPT_SHA384_ALGORITHM,
                                     BCRYPT_SHA512_ALGORITHM};
    for (int i = 0; i < 3; ++i) {
      if (::BCryptOpenAlgorithmProvider(&sha[i], names[i], nullptr, 0) != 0) sha[i] = nullptr;
    }
  }
};

struct ScopedKey {
  ~ScopedKey() {
    if (handle != nullptr) ::BCryptDestroyKey(handle);
  }
  BCRYPT_KEY_HANDLE handle = nullptr;
};

struct ScopedHash {
  ~ScopedHash() {
    if (handle != nullptr) ::BCryptDestroyHash(handle);
  }
  BCRYPT_HASH_HANDLE handle = nullptr;
};

}  // namespace

bool AesCbcBlocks(bool encrypt, const std::uint8_t* key, std::size_t keySize,
                  const std::uint8_t* iv, const std::uint8_t* data, std::size_t size,
                  std::uint8_t* out) {
  const BCRYPT_ALG_HANDLE algorithm = Providers::Get().aesCbc;
  if (algorithm == nullptr || size > ULONG_MAX) return false;
  ScopedKey scopedKey;
  // CNG allocates the key object itself when it is given none.
  if (::BCryptGenerateSymmetricKey(algorithm, &scopedKey.handle, nullptr, 0,
                                   const_cast<PUCHAR>(key), static_cast<ULONG>(keySize), 0) != 0)
    return false;
  // The call updates the IV it is given: it works on a copy.
  UCHAR chain[16];
  std::memcpy(chain, iv, sizeof(chain));
  ULONG written = 0;
  auto* input = const_cast<PUCHAR>(data);
  const ULONG length = static_cast<ULONG>(size);
  const NTSTATUS status = encrypt ? ::BCryptEncrypt(scopedKey.handle, input, length, nullptr, chain,
                                                    sizeof(chain), out, length, &written, 0)
                                  : ::BCryptDecrypt(scopedKey.handle, input, length, nullptr, chain,
                                                    sizeof(chain), out, length, &written, 0);
  return status == 0 && written == length;
}

bool Sha2System(int kind, const void* data, std::size_t size, std::uint8_t* out,
                std::size_t digestSize) {
  const BCRYPT_ALG_HANDLE algorithm = Providers::Get().sha[kind];
  if (algorithm == nullptr || size > ULONG_MAX) return false;
  ScopedHash hash;
  if (::BCryptCreateHash(algorithm, &hash.handle, nullptr, 0, nullptr, 0, 0) != 0) return false;
  // CNG wants a buffer to point at even for no bytes.
  UCHAR empty = 0;
  auto* input = size == 0 ? &empty : static_cast<PUCHAR>(const_cast<void*>(data));
  return ::BCryptHashData(hash.handle, input, static_cast<ULONG>(size), 0) == 0 &&
         ::BCryptFinishHash(hash.handle, out, static_cast<ULONG>(digestSize), 0) == 0;
}

}  // namespace ostrel::platform::detail
