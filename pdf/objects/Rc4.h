#pragma once

#include <cstddef>
#include <cstdint>

namespace pdf {

// RC4 stream cipher. Process encrypts or decrypts in place and continues the key stream
// across calls.
class CRc4 {
 public:
  CRc4(const uint8_t* key, size_t keyLength);
  void Process(uint8_t* data, size_t length);

 private:
  uint8_t state_[256];
  uint8_t i_ = 0;
  uint8_t j_ = 0;
};

// RC4 over `data` in place with a fresh key schedule from `key`.
void Rc4Crypt(const uint8_t* key, size_t keyLength, uint8_t* data, size_t length);

}  // namespace pdf
