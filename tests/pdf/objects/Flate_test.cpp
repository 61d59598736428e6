/*
 * Compresses and expands small buffers and checks both the status and the bytes that come back.
 * Known zlib data fixes the exact results, including input that is cut, damaged or not zlib at
 * all. Other tests set the output bound at, just below and far below the needed size. Truncated
 * input keeps what could be decoded, whereas data errors and exceeded bounds give no output.
 */
#include "pdf/objects/Flate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdf::flate {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}
// An empty result has a null data pointer, so it is handled apart from the pointer range.
Bytes ToBytes(const Result& r) {
  return r.size == 0 ? Bytes() : Bytes(r.data.get(), r.data.get() + r.size);
}

// zlib format, level 9, of "BT /F1 12 Tf 72 712 Td (Hello) Tj ET\n" (42 bytes; the last four
// are the Adler-32 check that follows the end-of-block code).
const Bytes kContentZ = {0x78, 0xda, 0x73, 0x0a, 0x51, 0xd0, 0x77, 0x33, 0x54, 0x30, 0x34,
                         0x52, 0x08, 0x49, 0x53, 0x30, 0x37, 0x52, 0x30, 0x07, 0xb1, 0x52,
                         0x14, 0x34, 0x3c, 0x52, 0x73, 0x72, 0xf2, 0x35, 0x15, 0x42, 0xb2,
                         0x14, 0x5c, 0x43, 0xb8, 0x00, 0xa0, 0x54, 0x08, 0xdb};
const std::string kContent = "BT /F1 12 Tf 72 712 Td (Hello) Tj ET\n";

TEST(Flate, InflateKnownAnswers) {
  Bytes truncated(kContentZ.begin(), kContentZ.end() - 4);  // cut before the end marker
  // Two header bytes and ten bytes of compressed data, enough for the first nine characters.
  Bytes cutEarly(kContentZ.begin(), kContentZ.begin() + 12);
  Bytes trailing = kContentZ;
  trailing.insert(trailing.end(), {'\r', '\n', 'x'});
  Bytes badCheck = kContentZ;
  // One flipped bit in the check value leaves the compressed data intact, yet the decoded text
  // must be withheld.
  badCheck.back() ^= 1;
  struct Case {
    const char* name;
    Bytes input;
    Status status;
    std::string plain;
  } cases[] = {
      {"complete", kContentZ, Status::complete, kContent},
      {"empty stream", {0x78, 0xda, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}, Status::complete, ""},
      {"bytes after the end are ignored", trailing, Status::complete, kContent},
      {"cut before the check value", truncated, Status::truncated, kContent},
      {"cut inside the data", cutEarly, Status::truncated, "BT /F1 12"},
      {"header only", {0x78, 0xda}, Status::truncated, ""},
      {"no input", {}, Status::truncated, ""},
      {"wrong check value", badCheck, Status::dataError, ""},
      {"not zlib (JPEG start)", {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10}, Status::dataError, ""},
      {"preset dictionary asked",
       {0x78, 0xbb, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00},
       Status::dataError,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result r = Inflate(c.input.data(), c.input.size(), 1 << 20);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(ToBytes(r), ToBytes(c.plain));
    // Data is null exactly when the size is 0, whatever the status.
    EXPECT_EQ(r.data == nullptr, r.size == 0);
  }
}

TEST(Flate, InflateGrowsFarBeyondAHundredTimesTheInput) {
  Bytes plain(3 << 20, 'A');  // about a thousand times its compressed size
  // Every 4099th byte is changed to the low byte of its index, so the data is not one uniform run
  // and a block lost or misplaced while the output grows would show.
  for (std::size_t i = 0; i < plain.size(); i += 4099)
    plain[i] = static_cast<std::uint8_t>(i);
  Result packed = Deflate(plain.data(), plain.size(), plain.size());
  ASSERT_EQ(packed.status, Status::complete);
  // Makes sure that the input really has the ratio this test is about.
  ASSERT_LT(packed.size * 100, plain.size());

  Result r = Inflate(packed.data.get(), packed.size, plain.size());
  ASSERT_EQ(r.status, Status::complete);
  EXPECT_EQ(ToBytes(r), plain);
}

TEST(Flate, InflateRefusesOutputAboveTheBound) {
  const Bytes plain(100000, 0);
  Result packed = Deflate(plain.data(), plain.size(), plain.size());
  ASSERT_EQ(packed.status, Status::complete);
  struct Case {
    std::size_t bound;
    Status status;
  } cases[] = {{plain.size(), Status::complete},
               {plain.size() - 1, Status::tooLarge},
               {0, Status::tooLarge}};
  // The bound is inclusive: 100000 bytes fit a bound of 100000 and are refused at 99999.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    Result r = Inflate(packed.data.get(), packed.size, c.bound);
    EXPECT_EQ(r.status, c.status);
    if (c.status == Status::tooLarge) {
      EXPECT_EQ(r.data, nullptr);
    }
  }
  // A cut stream whose decoded part is already too large is refused as well.
  Result cut = Inflate(packed.data.get(), packed.size - 4, plain.size() - 1);
  // Just the check value is cut off, so 100000 bytes can still be decoded, one more than allowed.
  // Being too large takes precedence over being truncated.
  EXPECT_EQ(cut.status, Status::tooLarge);
}

TEST(Flate, DeflateWritesLevelNineZlibThatInflatesBack) {
  const Bytes plain = ToBytes(kContent);
  // Short text can grow: these 37 bytes become 42, so a bound equal to the input size would fail.
  Result r = Deflate(plain.data(), plain.size(), plain.size() * 2);
  ASSERT_EQ(r.status, Status::complete);
  // Compares exact bytes, so a compressor that writes different but equally valid data fails here
  // even if the round trip below works.
  EXPECT_EQ(ToBytes(r), kContentZ);  // zlib header 78 DA: maximum compression

  Result back = Inflate(r.data.get(), r.size, 1 << 20);
  EXPECT_EQ(back.status, Status::complete);
  EXPECT_EQ(ToBytes(back), plain);
}

TEST(Flate, DeflateFailsWhenTheOutputDoesNotFit) {
  const Bytes plain = ToBytes(kContent);
  // The bound counts the whole zlib output, header and check value included: 42 bytes fit and 41
  // do not.
  Result exact = Deflate(plain.data(), plain.size(), kContentZ.size());
  EXPECT_EQ(exact.status, Status::complete);
  Result tooSmall = Deflate(plain.data(), plain.size(), kContentZ.size() - 1);
  EXPECT_EQ(tooSmall.status, Status::tooLarge);
  EXPECT_EQ(tooSmall.data, nullptr);
  const Bytes tiny = ToBytes("q");  // zlib's own framing is larger than one byte
  // The two-byte header and four-byte check alone exceed a bound of 1.
  EXPECT_EQ(Deflate(tiny.data(), tiny.size(), tiny.size()).status, Status::tooLarge);
}

}  // namespace
}  // namespace pdf::flate
