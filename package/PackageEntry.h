#pragma once

#include <cstdint>
#include <string>

namespace ostrel {

// One document of an embedded package. The entry owns its name and password; its data and
// its rebrand mask blob stay in the package file and are described by file offsets
// (positions relative to the start of the file).
class CPackageEntry {
 public:
  std::u16string name;   // UTF-16 file name of the document
  std::string password;  // 8-bit password, may be empty
  uint32_t dataOffset = 0;
  uint32_t dataLength = 0;
  uint32_t maskOffset = 0;
  uint32_t maskLength = 0;
  bool encrypted = false;  // the document is encrypted and the password applies
};

}  // namespace ostrel
