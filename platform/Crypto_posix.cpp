/*
 * Runs AES-CBC and SHA-2 through OpenSSL's EVP interface, with a fresh cipher context for each AES
 * call and no state shared between calls. The whole blocks pass through the context in order, and
 * a false result can leave part of the output already written.
 */
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "platform/CryptoBlocks.h"

namespace ostrel::platform::detail {
namespace {

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

}  // namespace

bool AesCbcBlocks(bool encrypt, const std::uint8_t* key, std::size_t keySize,
                  const std::uint8_t* iv, const std::uint8_t* data, std::size_t size,
                  std::uint8_t* out) {
  // Any size but 32 selects AES-128, so the caller must have checked the key size.
  const EVP_CIPHER* cipher = keySize == 32 ? EVP_aes_256_cbc() : EVP_aes_128_cbc();
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
  // Padding is turned off before the first update: with it on, decryption holds back the last
  // block and the count check below would fail.
  if (!context ||
      EVP_CipherInit_ex(context.get(), cipher, nullptr, key, iv, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
    return false;
  // Whole blocks go through in pieces EVP's int lengths can hold.
  constexpr std::size_t kPiece = static_cast<std::size_t>(INT_MAX) / 16 * 16;
  // The context carries the chaining block from piece to piece, so the split does not change the
  // result. A piece is at most 2147483632 bytes, INT_MAX rounded down to a multiple of 16.
  while (size > 0) {
    const std::size_t piece = size < kPiece ? size : kPiece;
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, data, static_cast<int>(piece)) != 1 ||
        static_cast<std::size_t>(written) != piece)
      return false;
    data += piece;
    out += piece;
    size -= piece;
  }
  int last = 0;
  return EVP_CipherFinal_ex(context.get(), out, &last) == 1 && last == 0;
}

bool Sha2System(int kind, const void* data, std::size_t size, std::uint8_t* out,
                std::size_t digestSize) {
  // Kinds other than 0 and 1 select SHA-512; a digestSize that does not match is noticed only
  // after `out` has been written.
  const EVP_MD* md = kind == 0 ? EVP_sha256() : kind == 1 ? EVP_sha384() : EVP_sha512();
  unsigned int length = 0;
  return EVP_Digest(data, size, out, &length, md, nullptr) == 1 && length == digestSize;
}

}  // namespace ostrel::platform::detail
