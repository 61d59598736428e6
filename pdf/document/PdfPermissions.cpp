#include "pdf/document/PdfPermissions.h"

namespace pdf {
namespace {

constexpr std::uint32_t kPrint = 0x4;
constexpr std::uint32_t kModify = 0x8;
constexpr std::uint32_t kCopy = 0x10;
constexpr std::uint32_t kAnnotate = 0x20;
constexpr std::uint32_t kFillForms = 0x100;
constexpr std::uint32_t kExtract = 0x200;
constexpr std::uint32_t kAssemble = 0x400;
constexpr std::uint32_t kPrintHighQuality = 0x800;

// Bits 13 to 32 and the reserved bits 7 and 8 are always set in a written /P.
constexpr std::uint32_t kAlwaysSet = 0xFFFFF000u | 0xC0u;
// Bits 9 to 12 mean nothing to revision 2, which has no way to withhold what they allow:
// written set, as other writers do, so that readers that look at them anyway see the same
// permissions as in the file that was protected.
constexpr std::uint32_t kRevision3Bits = 0xF00u;

}  // namespace

PdfPermissions DecodePermissions(std::int32_t p, std::int32_t revision) {
  const std::uint32_t bits = static_cast<std::uint32_t>(p);
  const auto has = [bits](std::uint32_t mask) { return (bits & mask) != 0; };
  PdfPermissions out;
  out.modify = has(kModify);
  if (has(kAnnotate)) out.annotate = out.fillForms = true;
  if (revision == 2) {
    out.printHighQuality = has(kPrint);
    if (has(kCopy)) out.copy = out.extractForAccessibility = true;
  } else if (revision == 3) {
    out.print = has(kPrint);
    out.copy = has(kCopy);
    if (has(kFillForms)) out.fillForms = true;
    out.extractForAccessibility = has(kExtract);
    out.assemble = has(kAssemble);
    out.printHighQuality = has(kPrintHighQuality);
  }
  return out;
}

std::int32_t EncodePermissions(const PdfPermissions& permissions, std::int32_t revision) {
  const PdfPermissions& g = permissions;
  std::uint32_t bits = kAlwaysSet;
  if (g.modify) bits |= kModify;
  if (g.annotate || g.fillForms) bits |= kAnnotate;
  if (revision == 2) {
    bits |= kRevision3Bits;
    if (g.printHighQuality) bits |= kPrint;
    if (g.copy || g.extractForAccessibility) bits |= kCopy;
  } else if (revision == 3) {
    if (g.print || g.printHighQuality) bits |= kPrint;
    if (g.copy) bits |= kCopy;
    if (g.fillForms) bits |= kFillForms;
    if (g.extractForAccessibility) bits |= kExtract;
    if (g.assemble) bits |= kAssemble;
    if (g.printHighQuality) bits |= kPrintHighQuality;
  }
  return static_cast<std::int32_t>(bits);
}

}  // namespace pdf
