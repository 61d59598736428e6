/*
 * Number text is parsed into an integer or a real, rendered back and compared, with the limits of
 * both kinds probed. Tables of inputs go through the shared helpers, which return the object and
 * the count of bytes read, or the function and message of the error. Value and kind are checked
 * together, because an object answers for one kind at a time and gives 0 when asked for the other.
 */
#include "pdf/objects/PdfNumeric.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "ObjectTestHelpers.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

TEST(CPdfNumeric, ParsesIntegersAndReals) {
  struct Case {
    const char* input;
    bool isInteger;
    double value;
    int consumed;
  } cases[] = {
      {"42", true, 42, 2},
      {"-17 ", true, -17, 3},
      {"+5/", true, 5, 2},
      {"1-2", true, 1, 3},  // read as far as the text is valid
      {"--5", true, 0, 3},  // no valid text at all
      {"+", true, 0, 1},
      {"-.5", false, -0.5, 3},
      {"5.", false, 5.0, 2},
      {"1.2.3]", false, 1.2, 5},
      {".", false, 0.0, 1},
      {"605.9", false, 605.9, 5},
      {"0000000017", true, 17, 10},
      // Widths do not depend on the platform's long: 2^31..2^32-1 wrap to 32 bits (an
      // unsigned /P), beyond that the value saturates.
      {"2147483647", true, 2147483647.0, 10},
      {"2147483648", true, -2147483648.0, 10},
      {"4294963392", true, -3904, 10},
      {"4294967295", true, -1, 10},
      {"4294967296", true, 2147483647.0, 10},
      {"99999999999999999999999", true, 2147483647.0, 23},
      {"-2147483648", true, -2147483648.0, 11},
      {"-99999999999", true, -2147483648.0, 12},
  };
  for (const Case& c : cases) {
    // The count and the value are separate results: "1-2" uses up three bytes but is worth 1, and
    // "1.2.3]" uses five, stopping at the bracket, but is worth 1.2. Wrapping is plain 32-bit
    // arithmetic: 4294963392 - 4294967296 = -3904.
    SCOPED_TRACE(c.input);
    int consumed = 0;
    auto number = Parse<CPdfNumeric>(c.input, &consumed);
    EXPECT_EQ(number->IsInteger(), c.isInteger);
    EXPECT_EQ(number->GetValue(), c.value);
    EXPECT_EQ(consumed, c.consumed);
    // The getter of the other kind must give 0, not a converted value: 605.9 has GetInt() 0, and
    // 42 has GetReal() 0.
    EXPECT_EQ(c.isInteger ? number->GetReal() : number->GetInt(), 0);
  }
}

// A letter directly after digits is an error, so exponents are not read. Input that starts with no
// numeric character counts as zero-length, and a leading space is not skipped.
TEST(CPdfNumeric, ParseErrors) {
  struct Case {
    const char* input;
    const char* message;
  } cases[] = {
      {"12a", "Unexpected non-numeric character"}, {"1e5", "Unexpected non-numeric character"},
      {"", "Error - zero-length numeric value"},   {" 1", "Error - zero-length numeric value"},
      {"/", "Error - zero-length numeric value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfNumeric>(c.input); });
    EXPECT_EQ(error.function, "CPdfNumeric::ParseFromBuf()");
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(CPdfNumeric, ExtremeRealsSaturateOrVanish) {
  // 400 digits lie far beyond DBL_MAX (about 1.8e308), and the parser clamps to it instead of
  // giving infinity.
  const std::string huge = std::string(400, '9') + ".5";
  auto big = Parse<CPdfNumeric>(huge);
  EXPECT_EQ(big->GetReal(), DBL_MAX);
  const std::string tiny = "-0." + std::string(400, '0') + "1";
  // The value is too small even for a subnormal double. Since -0.0 == 0.0, the comparison accepts
  // a zero of either sign.
  EXPECT_EQ(Parse<CPdfNumeric>(tiny)->GetReal(), 0.0);
}

TEST(CPdfNumeric, Renders) {
  struct Case {
    CPdfNumeric number;
    const char* text;
  } cases[] = {
      {CPdfNumeric(-5), "-5"},
      {CPdfNumeric(0), "0"},
      {CPdfNumeric(INT32_MIN), "-2147483648"},
      {CPdfNumeric::MakeReal(0.5), "0.500000"},
      {CPdfNumeric::MakeReal(-0.0001), "-0.000100"},
      {CPdfNumeric::MakeReal(605.9), "605.900000"},
      {CPdfNumeric::MakeReal(356.0), "356.000000"},
      {CPdfNumeric::MakeReal(1e-7), "0.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RenderText(c.number), c.text);
    // The estimate is a flat 100 bytes whatever the value, even for the one-byte "0".
    EXPECT_EQ(c.number.GetRenderSize(), 100);
  }
}

// "%f" of 1e300 has 301 digits: more than the usual 100-byte block.
TEST(CPdfNumeric, HugeRealIsWrittenInFull) {
  for (double value : {1e100, -1e300, DBL_MAX}) {
    SCOPED_TRACE(value);
    const CPdfNumeric number = CPdfNumeric::MakeReal(value);
    const std::string text = RenderText(number);
    // This makes sure the case really exceeds the 100-byte estimate, so that rendering has to find
    // more room. Reading the text back then shows that no digit was cut off.
    ASSERT_GT(text.size(), 100u);
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
    EXPECT_EQ(Parse<CPdfNumeric>(text)->GetReal(), value);
  }
}

TEST(CPdfNumeric, EqualsComparesKindAndValue) {
  EXPECT_FALSE(CPdfNumeric(1).Equals(CPdfNumeric::MakeReal(1.0)));
  EXPECT_TRUE(CPdfNumeric(1).Equals(CPdfNumeric(1)));
  EXPECT_TRUE(CPdfNumeric::MakeReal(2.5).Equals(CPdfNumeric::MakeReal(2.5)));
  CPdfNumeric number = CPdfNumeric::MakeReal(3.5);
  // SetInt on a real changes the kind as well, and the old 3.5 must not stay readable through
  // GetReal().
  number.SetInt(7);
  EXPECT_TRUE(number.IsInteger());
  EXPECT_EQ(number.GetReal(), 0.0);
  EXPECT_TRUE(number.Equals(CPdfNumeric(7)));
}

// Both kinds share one word: no real, not even a NaN of any bit pattern, reads as an
// integer, and every integer keeps its kind and value.
TEST(CPdfNumeric, KindsNeverMix) {
  // Each pattern has all exponent bits set and a nonzero fraction, which makes it a NaN. They
  // differ in sign, quiet bit and low bits; the first carries 7 in its low half, a value that is
  // also tried as an integer below.
  for (const uint64_t bits : {0x7FF4000000000007ull, 0xFFF4000000000000ull, 0x7FF0000000000001ull,
                              0x7FF8000000000000ull, 0xFFFFFFFFFFFFFFFFull}) {
    SCOPED_TRACE(bits);
    const CPdfNumeric number = CPdfNumeric::MakeReal(std::bit_cast<double>(bits));
    EXPECT_FALSE(number.IsInteger());
    EXPECT_TRUE(std::isnan(number.GetReal()));
    EXPECT_EQ(number.GetInt(), 0);
    EXPECT_EQ(RenderText(number), "0.000000");
  }
  for (const int32_t value : {0, -1, 7, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(value);
    // Starting from -0.0, whose sign bit is set, shows that SetInt replaces the whole word and
    // leaves nothing of the real behind.
    CPdfNumeric number = CPdfNumeric::MakeReal(-0.0);
    number.SetInt(value);
    const CPdfNumeric copy = number;
    EXPECT_TRUE(copy.IsInteger());
    EXPECT_EQ(copy.GetInt(), value);
    EXPECT_EQ(copy.GetValue(), value);
    EXPECT_EQ(RenderText(copy), std::to_string(value));
  }
  // Only signbit can tell -0.0 from 0.0, as the two compare equal.
  EXPECT_TRUE(std::signbit(CPdfNumeric::MakeReal(-0.0).GetReal()));
  // Infinity has the exponent bits of a NaN but a zero fraction. MakeReal keeps it, whereas
  // parsing oversized text gives DBL_MAX.
  EXPECT_EQ(CPdfNumeric::MakeReal(std::numeric_limits<double>::infinity()).GetReal(),
            std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace pdf
