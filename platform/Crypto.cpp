/*
 * Checks sizes, applies and removes padding, and leaves the AES and SHA-2 computations to the
 * detail functions. Callers should use the output only when the result is true.
 */
#include "platform/Crypto.h"

#include <cstring>

#include "platform/CryptoBlocks.h"

namespace ostrel::platform {
namespace {

// AES-128 and AES-256 only; a 24-byte key is refused.
bool KeyFits(std::size_t keySize) {
  return keySize == 16 || keySize == 32;
}

}  // namespace

bool AesCbcEncrypt(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* iv,
                   const std::uint8_t* data, std::size_t size, CbcPadding padding,
                   std::vector<std::uint8_t>& out) {
  if (!KeyFits(keySize)) return false;
  if (padding == CbcPadding::None) {
    if (size % kAesBlockSize != 0) return false;
    out.resize(size);
    // Empty input succeeds with empty output, without calling the cipher.
    return size == 0 || detail::AesCbcBlocks(true, key, keySize, iv, data, size, out.data());
  }
  // Between 1 and a full block: 20 bytes get 12 more, and 32 bytes get 16 more, so that the last
  // byte always tells the padding's length.
  const std::size_t pad = kAesBlockSize - size % kAesBlockSize;
  std::vector<std::uint8_t> padded(size + pad, static_cast<std::uint8_t>(pad));
  if (size > 0) std::memcpy(padded.data(), data, size);
  out.resize(padded.size());
  return detail::AesCbcBlocks(true, key, keySize, iv, padded.data(), padded.size(), out.data());
}

bool AesCbcDecrypt(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* iv,
                   const std::uint8_t* data, std::size_t size, CbcPadding padding,
                   std::vector<std::uint8_t>& out) {
  if (!KeyFits(keySize) || size % kAesBlockSize != 0) return false;
  // Padded data has at least one block; this also keeps out.back() below off an empty vector.
  if (padding == CbcPadding::Pkcs7 && size == 0) return false;
  out.resize(size);
  if (size > 0 && !detail::AesCbcBlocks(false, key, keySize, iv, data, size, out.data()))
    return false;
  if (padding == CbcPadding::None) return true;
  const std::uint8_t pad = out.back();
  if (pad == 0 || pad > kAesBlockSize) return false;
  // With a last byte of 12, the last 12 bytes must all be 12; 32 bytes then shrink to 20.
  for (std::size_t i = size - pad; i < size; ++i) {
    if (out[i] != pad) return false;
  }
  out.resize(size - pad);
  return true;
}

std::size_t Sha2Size(Sha2 kind) {
  switch (kind) {
    case Sha2::Sha256:
      return 32;
    case Sha2::Sha384:
      return 48;
    case Sha2::Sha512:
      return 64;
  }
  // Reached for a value outside the enumerators; Sha2Digest takes 0 as failure.
  return 0;
}

// `out` needs room for Sha2Size(kind) bytes.
bool Sha2Digest(Sha2 kind, const void* data, std::size_t size, std::uint8_t* out) {
  const std::size_t digestSize = Sha2Size(kind);
  return digestSize != 0 && detail::Sha2System(static_cast<int>(kind), data, size, out, digestSize);
}

}  // namespace ostrel::platform
