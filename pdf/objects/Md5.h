#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pdf {

// MD5 message digest (RFC 1321).
class CMd5 {
 public:
  CMd5();
  void Update(const uint8_t* data, size_t length);
  // The digest of everything passed to Update; the object must not be updated afterwards.
  std::array<uint8_t, 16> Finish();

 private:
  void Transform(const uint8_t* block);

  uint32_t state_[4];
  uint64_t totalLength_ = 0;
  uint8_t buffer_[64];
  size_t bufferLength_ = 0;
};

std::array<uint8_t, 16> Md5Digest(const uint8_t* data, size_t length);

}  // namespace pdf
