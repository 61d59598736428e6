#pragma once

#include <cstdint>

// The byte format of the package appended to the executable and how it is located.
namespace ostrel::package_format {

// Size of one COFF symbol record: the unit of the package length, and its alignment.
inline constexpr uint32_t kUnit = 18;
inline constexpr uint32_t kMagic = 0x11EEDD11;
// Tag ("LSRP") under which the entries' rebrand masks are accepted.
inline constexpr uint32_t kRebrandTag = 0x5052534C;

// Smallest file that can hold the DOS header; offset of e_lfanew in it.
inline constexpr uint32_t kMinImageSize = 64;
inline constexpr uint32_t kNewHeaderOffsetField = 60;
// Signature, COFF file header and PE32 optional header, counted from e_lfanew.
inline constexpr uint32_t kPeHeadersSize = 4 + 20 + 224;
inline constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
// COFF header fields that locate the package, as offsets from the signature.
inline constexpr uint32_t kPointerToSymbolTableField = 12;
inline constexpr uint32_t kNumberOfSymbolsField = 16;

// Initial sort modes a mask may carry; other values are kept but order nothing.
inline constexpr uint8_t kMaxSortMode = 5;

}  // namespace ostrel::package_format
