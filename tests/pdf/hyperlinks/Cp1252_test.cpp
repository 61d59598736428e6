/*
 * Converts between code page 1252 bytes and UTF-16 units in both directions: each of the 256 bytes
 * must survive the round trip, and a unit that no byte stands for must give no result.
 */
#include "pdf/hyperlinks/Cp1252.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

TEST(Cp1252, EveryByteWidensToOneUnitAndNarrowsBack) {
  for (int b = 0; b < 256; ++b) {
    char16_t unit = WidenCp1252(static_cast<unsigned char>(b));
    auto back = NarrowCp1252(unit);
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, b);
  }
}

TEST(Cp1252, KnownCharacters) {
  struct Case {
    unsigned char byte;
    char16_t unit;
  } cases[] = {{'A', u'A'},    {0x80, u'\u20AC'}, {0x92, u'\u2019'}, {0x9F, u'\u0178'},
               {0x81, 0x0081}, {0xE9, u'\u00E9'}, {0xFF, u'\u00FF'}};
  for (const Case& c : cases) {
    EXPECT_EQ(WidenCp1252(c.byte), c.unit);
    EXPECT_EQ(NarrowCp1252(c.unit), c.byte);
  }
}

TEST(Cp1252, UnitsWithoutByteFailTheWholeText) {
  // U+0080 has no byte, since byte 80 is the euro sign, whereas byte 81 has no character of its
  // own and widens to U+0081.
  for (char16_t unit : {char16_t(0x0080), char16_t(0x0100), char16_t(0x4E2D), char16_t(0xD800)}) {
    EXPECT_FALSE(NarrowCp1252(unit).has_value()) << int(unit);
  }
  EXPECT_EQ(NarrowCp1252(std::u16string_view(u"caf\u00E9 \u20AC")), std::string("caf\xE9 \x80"));
  EXPECT_FALSE(NarrowCp1252(std::u16string_view(u"ab\u4E2Dc")).has_value());
}

}  // namespace
}  // namespace pdf
