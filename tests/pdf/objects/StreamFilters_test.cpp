/*
 * Checks the decoders for PDF stream filters, first one by one and then joined by DecodeChain. A
 * chain feeds the output of each step to the next in the order given, and a flate step also undoes
 * the row predictor named in its parameters. The single decoders answer with a bool, while the
 * chain returns a status with an owned block and its size. That block is null in the failure
 * cases, so the tests check the status before they read the data.
 */
#include "pdf/objects/StreamFilters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdf::filters {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

const std::string kContent = "BT /F1 12 Tf 72 712 Td (Hello) Tj ET\n";
// kContent in zlib format (level 9), then as ASCII85 text as ReportLab writes page contents.
const std::string kContentZHex =
    "78da730a51d07733543034520849533037523007b15214343c527372f2351542b2145c43b800a05408db";
const std::string kContentZA85 = "GhR3G;:'MC<%p.,#Y@rK2c;=7Yu28m4Ap6@nhh.KZ4pP2\\,`1$#ho~>";

// Uses the hex decoder under test to get raw bytes, so a fault there also shows up in the chain
// tests that call this.
std::string FromHex(const std::string& hex) {
  Bytes out;
  EXPECT_TRUE(DecodeAsciiHex(reinterpret_cast<const std::uint8_t*>(hex.data()), hex.size(), out));
  return std::string(out.begin(), out.end());
}

// An odd last digit fills the high half of its byte: 414 gives 0x41 and 0x40, which is A@.
TEST(StreamFilters, AsciiHexDecode) {
  struct Case {
    const char* name;
    std::string input;
    bool ok;
    std::string plain;
  } cases[] = {
      {"digits of both cases, white space", "48 65\r\n6c6C\t6f>", true, "Hello"},
      {"end marker optional", "4142", true, "AB"},
      {"odd last digit counts as followed by 0", "414>", true, "A@"},
      {"bytes after the end marker are ignored", "41>zz", true, "A"},
      {"empty", ">", true, ""},
      {"not a hex digit", "41G2>", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    const auto* in = reinterpret_cast<const std::uint8_t*>(c.input.data());
    EXPECT_EQ(DecodeAsciiHex(in, c.input.size(), out), c.ok);
    // After a failure the contents of out are left open, so they are not compared.
    if (c.ok) {
      EXPECT_EQ(out, ToBytes(c.plain));
    }
  }
}

// Five characters carry four bytes in base 85, counted from the exclamation mark. A short last
// group of n characters is filled up with u and gives n - 1 bytes: @/ has the digits 31 and 14,
// the filled group is 1627431249, and its top byte is 97, the letter a. Five u make 4437053124,
// which no longer fits in 32 bits.
TEST(StreamFilters, Ascii85Decode) {
  using namespace std::string_literals;
  // The plain text is a std::string, with the s suffix where it starts with NUL bytes. Each z
  // turns one character into four bytes, so the case with six of them puts out 28 bytes for 11
  // characters, far more than the usual four for five.
  struct Case {
    const char* name;
    std::string input;
    bool ok;
    std::string plain;
  } cases[] = {
      {"full groups and a partial group", "87cURD]j7BEbo7~>", true, "Hello world"},
      {"white space anywhere", "87cU RD]j\n7BEb\r\no7~>", true, "Hello world"},
      {"z for four zero bytes", "z@:E^~>", true, "\0\0\0\0abc"s},
      {"z groups beyond the room of five characters each", "zzzzzz@:E_W", true,
       std::string(24, '\0') + "abcd"},
      {"partial groups of 2, 3 and 4", "@/~>", true, "a"},
      {"three characters", "@:B~>", true, "ab"},
      {"four characters", "@:E^~>", true, "abc"},
      {"end marker optional", "@:E_W", true, "abcd"},
      {"opening bracket tolerated", "<~@:E_W~>", true, "abcd"},
      {"bytes after the end marker are ignored", "@:E_W~>@@", true, "abcd"},
      {"character outside ! to u", "@:E_v~>", false, ""},
      {"group above 2^32 - 1", "uuuuu~>", false, ""},
      {"z inside a group", "@:zE_W~>", false, ""},
      {"final group of one character", "@:E_W@~>", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    const auto* in = reinterpret_cast<const std::uint8_t*>(c.input.data());
    EXPECT_EQ(DecodeAscii85(in, c.input.size(), out), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, ToBytes(c.plain));
    }
  }
}

// Five rows of two RGB pixels (6 bytes, 3 bytes per pixel), encoded with the PNG row filters
// None, Sub, Up, Average and Paeth in turn by an independent encoder.
const Bytes kPngPlain = {0xa5, 0x4d, 0xca, 0x18, 0x25, 0x30, 0xbb, 0x1d, 0x6d, 0x13,
                         0x2c, 0xde, 0xd6, 0x23, 0x7b, 0x2e, 0xd9, 0x1e, 0x3f, 0x72,
                         0x1f, 0xcb, 0x19, 0x71, 0x17, 0x44, 0x94, 0xd6, 0x49, 0x3c};
// A row takes 7 bytes here, its filter tag and 6 data bytes. In the second row Sub adds the byte
// three places to the left, modulo 256: 0x58 + 0xbb gives 0x13.
const Bytes kPngEncoded = {0x00, 0xa5, 0x4d, 0xca, 0x18, 0x25, 0x30, 0x01, 0xbb, 0x1d, 0x6d, 0x58,
                           0x0f, 0x71, 0x02, 0x1b, 0x06, 0x0e, 0x1b, 0xad, 0x40, 0x03, 0xd4, 0x61,
                           0xe2, 0x95, 0x74, 0x53, 0x04, 0xd8, 0xd2, 0x75, 0x0b, 0x30, 0xa8};

// The four parameters are predictor, colors, bits per component and columns. With the PNG
// predictors the tag of each row picks the filter, so 12 and 15 give the same result. With TIFF
// each sample adds the one of the same color to its left, and the sum starts again in each row:
// the 4-bit samples 1, 2, 3, 15 become 1, 3, 6, 5.
TEST(StreamFilters, UndoPredictor) {
  // Of the last row only the tag and two data bytes remain; they are still decoded, and the plain
  // data is 4 bytes shorter too.
  Bytes pngCut(kPngEncoded.begin(), kPngEncoded.end() - 4);  // last row cut to 2 bytes
  Bytes pngBadTag = kPngEncoded;
  // Index 14 is the tag of the third row; the known tags run from 0 to 4.
  pngBadTag[14] = 5;
  struct Case {
    const char* name;
    PredictorParams params;
    Bytes input;
    bool ok;
    Bytes plain;
  } cases[] = {
      {"PNG, each row filter once", {12, 3, 8, 2}, kPngEncoded, true, kPngPlain},
      {"PNG, any predictor 10 to 15", {15, 3, 8, 2}, kPngEncoded, true, kPngPlain},
      {"PNG, last row cut short",
       {12, 3, 8, 2},
       pngCut,
       true,
       Bytes(kPngPlain.begin(), kPngPlain.end() - 4)},
      {"PNG, unknown row tag", {12, 3, 8, 2}, pngBadTag, false, {}},
      {"PNG, 1-bit samples take the left byte",
       {10, 1, 1, 16},
       {1, 0x0f, 0x01},
       true,
       {0x0f, 0x10}},
      {"TIFF, 8-bit RGB",
       {2, 3, 8, 2},
       {10, 20, 30, 1, 2, 3, 5, 5, 5, 250, 0, 1},
       true,
       {10, 20, 30, 11, 22, 33, 5, 5, 5, 255, 5, 6}},
      {"TIFF, 16-bit carries into the high byte",
       {2, 1, 16, 2},
       {0x01, 0xff, 0x00, 0x02},
       true,
       {0x01, 0xff, 0x02, 0x01}},
      {"TIFF, 4-bit samples wrap modulo 16", {2, 1, 4, 4}, {0x12, 0x3f}, true, {0x13, 0x65}},
      {"TIFF, 2-bit, each row on its own", {2, 1, 2, 4}, {0x55, 0x55}, true, {0x6c, 0x6c}},
      {"none", {1, 1, 8, 1}, {1, 2, 3}, true, {1, 2, 3}},
      {"unknown predictor", {3, 1, 8, 1}, {1, 2, 3}, false, {}},
      {"bits per component 3", {2, 1, 3, 8}, {1, 2, 3}, false, {}},
      {"no colors", {12, 0, 8, 1}, {0, 1}, false, {}},
      {"most columns", {2, 1, 8, kMaxPredictorColumns}, {1, 2, 3}, true, {1, 3, 6}},
      {"too many columns", {12, 1, 8, kMaxPredictorColumns + 1}, {0, 1}, false, {}},
      {"most colors", {2, kMaxPredictorColors, 8, 2}, {1, 2, 3}, true, {1, 2, 3}},
      {"too many colors", {2, kMaxPredictorColors + 1, 8, 1}, {1, 2, 3}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.input;
    // The work is done in place and size is updated: the PNG data shrinks from 35 to 30 bytes as
    // the five tags go, while TIFF data keeps its size.
    std::size_t size = data.size();
    EXPECT_EQ(UndoPredictor(data.data(), size, c.params), c.ok);
    if (c.ok) {
      EXPECT_EQ(Bytes(data.begin(), data.begin() + size), c.plain);
    }
  }
}

// The default bound of 1 MiB is far above the outputs here, so the size limit matters just where a
// test passes its own.
DecodeResult Decode(const std::string& stored, std::vector<FilterStep> steps,
                    std::size_t maxSize = 1 << 20) {
  return DecodeChain(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size(), steps,
                     maxSize);
}

// Copies the result out of the block it owns; r must have status ok, since a failed result has no
// data.
Bytes Plain(const DecodeResult& r) {
  return Bytes(r.data.get(), r.data.get() + r.size);
}

TEST(StreamFilters, DecodeChainOfAsciiAndFlateSteps) {
  const FilterStep a85{FilterKind::ascii85, {}};
  const FilterStep hex{FilterKind::asciiHex, {}};
  const FilterStep flate{FilterKind::flate, {}};

  DecodeResult reportLab = Decode(kContentZA85, {a85, flate});
  ASSERT_EQ(reportLab.status, DecodeStatus::ok);
  EXPECT_EQ(Plain(reportLab), ToBytes(kContent));

  DecodeResult hexFlate = Decode(kContentZHex + ">", {hex, flate});
  ASSERT_EQ(hexFlate.status, DecodeStatus::ok);
  EXPECT_EQ(Plain(hexFlate), ToBytes(kContent));

  // Flate in a chain accepts data cut before its end marker, as a single Flate filter does.
  DecodeResult cut = Decode(kContentZHex.substr(0, kContentZHex.size() - 8), {hex, flate});
  // The eight digits cut off are the four checksum bytes that close zlib data, so the whole
  // content comes out before the input ends.
  ASSERT_EQ(cut.status, DecodeStatus::ok);
  EXPECT_EQ(Plain(cut), ToBytes(kContent));

  // Filters apply in array order: the outer encoding comes first.
  DecodeResult twice = Decode("3438363536433643364633>", {hex, hex});
  ASSERT_EQ(twice.status, DecodeStatus::ok);
  // The first pass gives the text 48656C6C6F3; in the second the odd 3 reads as 0x30, the digit 0.
  EXPECT_EQ(Plain(twice), ToBytes("Hello0"));
  // In the wrong order flate gets ASCII85 text, which is not zlib data.
  EXPECT_EQ(Decode(kContentZA85, {flate, a85}).status, DecodeStatus::failed);
}

TEST(StreamFilters, DecodeChainAppliesThePredictorOfItsFlateStep) {
  // kPngEncoded in zlib format (level 9), as ASCII hex.
  const std::string stored =
      "78da6358ea7b4a42d58071b76c6e047f2193341b9ff45a07e62b898fa69604b3dcb854ca6db00200c0a30bfd>";
  FilterStep flate{FilterKind::flate, {12, 3, 8, 2}};
  DecodeResult r = Decode(stored, {{FilterKind::asciiHex, {}}, flate});
  ASSERT_EQ(r.status, DecodeStatus::ok);
  EXPECT_EQ(Plain(r), kPngPlain);

  // The data still inflates, but 9 is no known predictor, and that fails the whole chain.
  flate.params.predictor = 9;
  EXPECT_EQ(Decode(stored, {{FilterKind::asciiHex, {}}, flate}).status, DecodeStatus::failed);
}

// Tells bad data from output that is too large. An empty result counts as failed in a chain,
// although the hex decoder alone accepts it. Four z make 16 bytes, one more than the bound of 15,
// so the limit holds for the ASCII filters as well as for flate.
TEST(StreamFilters, DecodeChainFailures) {
  const FilterStep a85{FilterKind::ascii85, {}};
  const FilterStep hex{FilterKind::asciiHex, {}};
  const FilterStep flate{FilterKind::flate, {}};
  struct Case {
    const char* name;
    std::string stored;
    std::vector<FilterStep> steps;
    std::size_t maxSize;
    DecodeStatus status;
  } cases[] = {
      {"bad ASCII85", "@:E_v~>", {a85, flate}, 1 << 20, DecodeStatus::failed},
      {"bad hex", "4G>", {hex}, 1 << 20, DecodeStatus::failed},
      {"not zlib after the hex step", "41424344>", {hex, flate}, 1 << 20, DecodeStatus::failed},
      {"nothing decoded", ">", {hex}, 1 << 20, DecodeStatus::failed},
      {"flate output above the bound",
       FromHex(kContentZHex),
       {flate},
       kContent.size() - 1,
       DecodeStatus::tooLarge},
      {"ASCII output above the bound", "zzzz~>", {a85}, 15, DecodeStatus::tooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeResult r = Decode(c.stored, c.steps, c.maxSize);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.data, nullptr);
  }
  // The bound is inclusive: output of exactly that size passes, while one byte less of room was
  // refused above.
  EXPECT_EQ(Decode(FromHex(kContentZHex), {flate}, kContent.size()).status, DecodeStatus::ok);
}

}  // namespace
}  // namespace pdf::filters
