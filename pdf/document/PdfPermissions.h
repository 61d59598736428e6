// What a protected document lets its user do, as recorded in the /P value of its
// encryption dictionary.
#pragma once

#include <cstdint>

namespace pdf {

struct PdfPermissions {
  bool modify = false;
  bool copy = false;
  bool annotate = false;
  bool printHighQuality = false;
  bool fillForms = false;
  bool assemble = false;
  bool print = false;
  bool extractForAccessibility = false;

  bool operator==(const PdfPermissions&) const = default;
};

// Reads a /P value written for revision `revision` (2, 3, or any other value, which knows
// only the modify, annotate and fill-forms bits). Bits the revision does not know are ignored.
PdfPermissions DecodePermissions(std::int32_t p, std::int32_t revision);

// The /P value for `permissions` under revision `revision`: all bits from 13 up and the two
// reserved bits 7 and 8 set, plus the bits the revision defines for the granted permissions.
// Always negative; all permissions off gives -3904.
std::int32_t EncodePermissions(const PdfPermissions& permissions, std::int32_t revision);

}  // namespace pdf
