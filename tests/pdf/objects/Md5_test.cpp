/*
 * Checks MD5 digests against published values and then checks that hashing in pieces gives the
 * same digest as hashing at once. The first test compares hexadecimal text, the second the raw
 * digests.
 */
#include "pdf/objects/Md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace pdf {
namespace {

std::string Hex(const std::array<uint8_t, 16>& digest) {
  std::string text;
  // Two digits and the terminating zero. The width in "%02x" keeps leading zeros, so 0x0c is
  // written as "0c".
  char pair[3];
  for (uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// The pointer refers to the string's own memory, so the string must outlive its use.
const uint8_t* Bytes(const std::string& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// The test suite of RFC 1321, appendix A.5.
TEST(CMd5, Rfc1321TestSuite) {
  struct Case {
    const char* input;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string input = c.input;
    EXPECT_EQ(Hex(Md5Digest(Bytes(input), input.size())), c.digest);
  }
}

// Updates in pieces that straddle the 64-byte blocks give the one-shot digest.
TEST(CMd5, PiecewiseUpdatesMatchOneShot) {
  // 300 bytes make four full blocks of 64 and a remainder of 44, so Finish has a partial block to
  // handle.
  std::string input;
  for (int i = 0; i < 300; ++i)
    input += static_cast<char>(i * 7);
  // Sizes below, at and above 64 make pieces end inside a block, on its edge and beyond it. The
  // last piece is shortened to what is left: with 128 it has 44 bytes.
  for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 128u}) {
    SCOPED_TRACE(piece);
    CMd5 md5;
    for (size_t at = 0; at < input.size(); at += piece)
      md5.Update(Bytes(input) + at, std::min(piece, input.size() - at));
    EXPECT_EQ(md5.Finish(), Md5Digest(Bytes(input), input.size()));
  }
}

}  // namespace
}  // namespace pdf
