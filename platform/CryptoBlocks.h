// What each system's cryptography provides to platform/Crypto.cpp: AES-CBC over whole
// blocks, without padding (Crypto.cpp pads and unpads the same way everywhere), and SHA-2.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ostrel::platform::detail {

// `size` is a multiple of 16 and `out` holds `size` bytes; keySize is 16 or 32.
bool AesCbcBlocks(bool encrypt, const std::uint8_t* key, std::size_t keySize,
                  const std::uint8_t* iv, const std::uint8_t* data, std::size_t size,
                  std::uint8_t* out);

// kind 0, 1, 2: SHA-256, SHA-384, SHA-512; `out` holds the digest's size.
bool Sha2System(int kind, const void* data, std::size_t size, std::uint8_t* out,
                std::size_t digestSize);

}  // namespace ostrel::platform::detail
