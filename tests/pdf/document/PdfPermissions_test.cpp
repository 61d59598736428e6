/*
 * Checks the conversion between the eight permission flags and the signed 32-bit /P value, in both
 * directions and for revisions 2, 3 and 4. Two tables compare each direction with fixed numbers,
 * and a last test sends one flag at a time through both functions. Bits are counted from 1, so bit
 * 3 has the value 4.
 */
#include "pdf/document/PdfPermissions.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

constexpr PdfPermissions kNone{};
// Filled by position: a field added to PdfPermissions keeps its default here until it is listed
// too.
constexpr PdfPermissions kAll{true, true, true, true, true, true, true, true};

// -3904 is 0xFFFFF0C0: bits 7, 8 and 13 upwards set, the permission bits clear. Printing at
// revision 3 adds bit 3, so -3904 + 4 = -3900.
TEST(PdfPermissions, Encode) {
  struct Case {
    const char* name;
    PdfPermissions permissions;
    int revision;
    std::int32_t p;
  } cases[] = {
      {"none, R2 (bits 9 to 12 set)", kNone, 2, -64},
      {"none, R3", kNone, 3, -3904},
      {"print only, R3", {.print = true}, 3, -3900},
      {"print only, R2 (no bit for it)", {.print = true}, 2, -64},
      {"high-quality print, R2 takes bit 3", {.printHighQuality = true}, 2, -60},
      {"high-quality print, R3 sets bits 3 and 12", {.printHighQuality = true}, 3, -3900 + 0x800},
      {"accessibility, R2 shares the copy bit", {.extractForAccessibility = true}, 2, -64 + 0x10},
      {"fill forms, R2 shares the annotate bit", {.fillForms = true}, 2, -64 + 0x20},
      {"fill forms, R3 sets bits 6 and 9", {.fillForms = true}, 3, -3904 + 0x120},
      {"all, R2", kAll, 2, -4},
      {"all, R3", kAll, 3, -4},
      {"all, other revision", kAll, 4, -3904 + 0x28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodePermissions(c.permissions, c.revision), c.p);
  }
}

// -3392 is -3904 + 512, which is bit 10 alone, hence accessibility without copying.
TEST(PdfPermissions, Decode) {
  struct Case {
    const char* name;
    std::int32_t p;
    int revision;
    PdfPermissions expected;
  } cases[] = {
      {"all bits, R2",
       -4,
       2,
       {.modify = true,
        .copy = true,
        .annotate = true,
        .printHighQuality = true,
        .fillForms = true,
        .extractForAccessibility = true}},
      {"all bits, R3", -4, 3, kAll},
      {"all bits, other revision", -1, 4, {.modify = true, .annotate = true, .fillForms = true}},
      {"none", -3904, 3, kNone},
      {"qpdf --print=none --modify=none --extract=n", -3392, 3, {.extractForAccessibility = true}},
      {"qpdf --print=n --modify=n, R2",
       -16,
       2,
       {.copy = true, .annotate = true, .fillForms = true, .extractForAccessibility = true}},
      {"form filling alone, R3", -3904 + 0x100, 3, {.fillForms = true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodePermissions(c.p, c.revision), c.expected);
  }
}

TEST(PdfPermissions, RevisionThreeRoundTripsEachPermission) {
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    PdfPermissions one;
    // Pointers into `one` let the loop index pick the single flag to set.
    bool* fields[] = {&one.modify,    &one.copy,     &one.annotate, &one.printHighQuality,
                      &one.fillForms, &one.assemble, &one.print,    &one.extractForAccessibility};
    *fields[i] = true;
    // Taken after the flag is set, then widened by what the shared bits bring back.
    PdfPermissions expected = one;
    if (one.printHighQuality) expected.print = true;  // high quality implies printing
    // Annotating and filling forms share a bit.
    if (one.annotate || one.fillForms) expected.annotate = expected.fillForms = true;
    EXPECT_EQ(DecodePermissions(EncodePermissions(one, 3), 3), expected);
  }
}

}  // namespace
}  // namespace pdf
