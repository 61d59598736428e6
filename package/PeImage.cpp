#include "package/PeImage.h"

#include <algorithm>

#include "package/PackageFormat.h"

namespace ostrel {
namespace {

constexpr uint32_t kCoffHeaderSize = 20;
constexpr uint32_t kSectionHeaderSize = 40;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;
constexpr uint32_t kChecksumOffset = 64;  // in the optional header, PE32 and PE32+ alike

uint32_t U16(std::span<const uint8_t> f, uint64_t at) {
  return static_cast<uint32_t>(f[at] | f[at + 1] << 8);
}
uint32_t U32(std::span<const uint8_t> f, uint64_t at) {
  return static_cast<uint32_t>(f[at]) | static_cast<uint32_t>(f[at + 1]) << 8 |
         static_cast<uint32_t>(f[at + 2]) << 16 | static_cast<uint32_t>(f[at + 3]) << 24;
}

}  // namespace

bool ReadPeLayout(std::span<const uint8_t> file, CPeLayout& layout, std::string& error) {
  namespace fmt = package_format;
  layout = {};
  const uint64_t size = file.size();
  if (size < fmt::kMinImageSize || file[0] != 'M' || file[1] != 'Z') {
    error = "not a PE image (no MZ header)";
    return false;
  }
  const uint64_t pe = U32(file, fmt::kNewHeaderOffsetField);
  if (pe + fmt::kPeHeadersSize > size || U32(file, pe) != fmt::kPeSignature) {
    error = "not a PE image (no PE signature)";
    return false;
  }
  layout.peOffset = static_cast<uint32_t>(pe);
  const uint64_t coff = pe + 4;
  const uint32_t sections = U16(file, coff + 2);
  const uint32_t optionalSize = U16(file, coff + 16);
  const uint64_t optional = coff + kCoffHeaderSize;
  const uint64_t sectionTable = optional + optionalSize;
  const uint64_t headersEnd = sectionTable + uint64_t{sections} * kSectionHeaderSize;
  if (headersEnd > size) {
    error = "inconsistent PE headers: the section table runs past the end of the file";
    return false;
  }
  uint64_t imageEnd = std::max<uint64_t>(headersEnd, pe + fmt::kPeHeadersSize);
  for (uint32_t i = 0; i < sections; ++i) {
    const uint64_t header = sectionTable + uint64_t{i} * kSectionHeaderSize;
    const uint64_t rawSize = U32(file, header + 16);
    const uint64_t rawOffset = U32(file, header + 20);
    if (rawSize == 0) continue;
    if (rawOffset + rawSize > size) {
      error = "inconsistent PE headers: a section's data lies past the end of the file";
      return false;
    }
    imageEnd = std::max(imageEnd, rawOffset + rawSize);
  }
  layout.imageEnd = static_cast<uint32_t>(imageEnd);

  const uint32_t magic = optionalSize >= 2 ? U16(file, optional) : 0;
  const uint64_t countField = magic == kPe32Magic ? 92 : magic == kPe32PlusMagic ? 108 : 0;
  if (countField != 0 && kChecksumOffset + 4 <= optionalSize)
    layout.checksumField = static_cast<uint32_t>(optional + kChecksumOffset);
  if (countField == 0 || countField + 4 > optionalSize) return true;
  const uint64_t directories = optional + countField + 4;
  const uint64_t security = directories + uint64_t{kSecurityDirectory} * 8;
  if (U32(file, optional + countField) <= kSecurityDirectory ||
      security + 8 > optional + optionalSize)
    return true;
  layout.securityField = static_cast<uint32_t>(security);
  layout.certOffset = U32(file, security);
  layout.certSize = U32(file, security + 4);
  if (layout.certOffset == 0 && layout.certSize == 0) return true;
  if (uint64_t{layout.certOffset} + layout.certSize > size || layout.certOffset < imageEnd) {
    error = "inconsistent PE headers: the certificate table lies outside the file";
    return false;
  }
  return true;
}

uint32_t ComputePeChecksum(std::span<const uint8_t> file, uint32_t checksumField) {
  const auto byte = [&](uint64_t at) -> uint32_t {
    const bool inField = checksumField != 0 && at >= checksumField && at < checksumField + 4ull;
    return at < file.size() && !inField ? file[at] : 0;
  };
  uint64_t sum = 0;
  for (uint64_t at = 0; at < file.size(); at += 2) {
    sum += byte(at) | byte(at + 1) << 8;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + file.size());
}

}  // namespace ostrel
