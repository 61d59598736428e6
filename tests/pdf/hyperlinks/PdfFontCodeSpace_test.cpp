#include "pdf/hyperlinks/PdfFontCodeSpace.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/pdf/hyperlinks/SplitCodes.h"

namespace pdf {
namespace {

TEST(CPdfFontCodeSpace, SplitsByTheRangeTheBytesLieIn) {
  // One-byte codes up to 0x80, two-byte ones from 0x8140 with a second byte 40 to FC, and
  // four-byte codes that start with 0x90 0x30 (as GB 18030 has them).
  CPdfFontCodeSpace space;
  space.Add(std::string("\x00", 1), "\x80");
  space.Add("\x81\x40", "\x8F\xFC");
  space.Add(std::string("\x90\x30\x81\x30", 4), "\x90\x39\xFE\x39");
  struct Case {
    const char* name;
    std::string bytes;
    const char* codes;
  } cases[] = {
      {"one- and two-byte codes",
       "A\x81\x40"
       "B",
       "1:41 2:8140 1:42"},
      {"a four-byte code", "\x90\x31\x82\x35Z", "4:90318235 1:5A"},
      // Bytes no range holds: as long as the range they begin best, never past the end.
      {"second byte outside its range",
       "\x81\x20"
       "A",
       "2:8120 1:41"},
      {"four-byte code cut short", "\x90\x31", "2:9031"},
      {"byte that begins no range", "\xFF\x41", "1:FF 1:41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitCodes(space, c.bytes), c.codes);
  }
  EXPECT_EQ(space.BytesOf(0x41), "A");
  EXPECT_EQ(space.BytesOf(0x8140), "\x81\x40");
  EXPECT_EQ(space.BytesOf(0x8120), "") << "no range holds it";
  EXPECT_EQ(space.BytesOf(0x90318235), "\x90\x31\x82\x35");
}

TEST(CPdfFontCodeSpace, TwoBytesEmptyAndMalformedRanges) {
  const CPdfFontCodeSpace identity = CPdfFontCodeSpace::TwoBytes();
  EXPECT_EQ(SplitCodes(identity, std::string("\x00\x41\x12", 3)), "2:41 1:12");
  EXPECT_EQ(identity.BytesOf(0x41), std::string("\x00\x41", 2));
  const CPdfFontCodeSpace empty;
  EXPECT_EQ(SplitCodes(empty, "ab"), "1:61 1:62");
  CPdfFontCodeSpace malformed;
  malformed.Add("\x01", "\x02\x03");
  malformed.Add("", "");
  malformed.Add("\x01\x01\x01\x01\x01", "\x02\x02\x02\x02\x02");
  EXPECT_TRUE(malformed.IsEmpty());
  CPdfFontCodeSpace full;
  for (std::size_t i = 0; i < CPdfFontCodeSpace::kMaxRanges + 10; ++i)
    full.Add("\x20", "\x20");
  full.Add("\x41", "\x41");  // past the limit
  EXPECT_EQ(full.BytesOf(0x41), "");
  EXPECT_EQ(full.BytesOf(0x20), " ");
}

}  // namespace
}  // namespace pdf
