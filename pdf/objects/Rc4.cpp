/*
 * Shuffles a 256-byte permutation with the key and XORs the data with bytes drawn from it, so a
 * second run with the same key restores the input.
 */
#include "pdf/objects/Rc4.h"

#include <utility>

namespace pdf {

CRc4::CRc4(const uint8_t* key, size_t keyLength) {
  for (int k = 0; k < 256; ++k)
    state_[k] = uint8_t(k);
  if (keyLength == 0) return;  // no key: the identity permutation, never read past `key`
  uint8_t j = 0;
  for (int k = 0; k < 256; ++k) {
    // The cast keeps the sum modulo 256, and a key shorter than 256 bytes repeats.
    j = uint8_t(j + state_[k] + key[k % keyLength]);
    std::swap(state_[k], state_[j]);
  }
}

void CRc4::Process(uint8_t* data, size_t length) {
  for (size_t n = 0; n < length; ++n) {
    i_ = uint8_t(i_ + 1);
    j_ = uint8_t(j_ + state_[i_]);
    std::swap(state_[i_], state_[j_]);
    data[n] ^= state_[uint8_t(state_[i_] + state_[j_])];
  }
}

void Rc4Crypt(const uint8_t* key, size_t keyLength, uint8_t* data, size_t length) {
  CRc4 rc4(key, keyLength);
  rc4.Process(data, length);
}

}  // namespace pdf
