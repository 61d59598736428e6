// The parts of a PE image's headers the package needs: where the image proper ends, and the
// Authenticode certificate table a signer appends at the end of the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ostrel {

struct CPeLayout {
  uint32_t peOffset = 0;       // the "PE\0\0" signature
  uint32_t imageEnd = 0;       // end of the headers and of every section's raw data
  uint32_t checksumField = 0;  // file offset of the optional header's CheckSum; 0: none
  uint32_t securityField = 0;  // file offset of the security directory entry; 0: none
  uint32_t certOffset = 0;     // the certificate table (a file offset); 0: not signed
  uint32_t certSize = 0;
};

// Reads the layout of `file`. Lenient as the package reader is: an optional header that is
// not PE32/PE32+ (or none) has no directories, and no sections means the headers end the
// image. False when the signature is missing or a header, section or the certificate table
// lies outside the file; `error` then says which.
bool ReadPeLayout(std::span<const uint8_t> file, CPeLayout& layout, std::string& error);

// The image checksum the optional header's CheckSum field holds when it is right: the file's
// 16-bit little-endian words (an odd last byte padded with zero), the field itself counted as
// zero, summed with the carries folded back in, plus the file's length.
uint32_t ComputePeChecksum(std::span<const uint8_t> file, uint32_t checksumField);

}  // namespace ostrel
