#pragma once

#include <cstdint>

namespace pdf {

// Objects that hold encryptable bytes (strings, containers of strings, stream data).
class IPdfCryptable {
 public:
  // Applies RC4 with `key` (keyLength bytes); the same call encrypts and decrypts.
  // Every call sets up its own key schedule.
  virtual void Crypt(const uint8_t* key, int keyLength) = 0;
  virtual ~IPdfCryptable() = default;
};

}  // namespace pdf
