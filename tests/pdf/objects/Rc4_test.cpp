/*
 * Checks the RC4 cipher against published results, both through the one-call Rc4Crypt and through
 * a CRc4 object fed in pieces. Both work in place, so the tests encrypt a copy and compare it.
 */
#include "pdf/objects/Rc4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pdf {
namespace {

// Reads two digits at a time and drops an odd last one. Adding to i, not subtracting from size(),
// keeps an empty text from wrapping round.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::vector<uint8_t> ToBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(CRc4, KnownVectors) {
  struct Case {
    std::vector<uint8_t> key;
    std::vector<uint8_t> plain;
    const char* cipher;
  } cases[] = {
      {ToBytes("Key"), ToBytes("Plaintext"), "bbf316e8d940af0ad3"},
      {ToBytes("Wiki"), ToBytes("pedia"), "1021bf0420"},
      {ToBytes("Secret"), ToBytes("Attack at dawn"), "4543cb48deea40ac797757fb1333"},
      // RFC 6229: the first 16 key-stream bytes of the 40-bit key 0102030405 and the 128-bit
      // key 0102...10 (encrypting zeros yields the key stream).
      {FromHex("0102030405"), std::vector<uint8_t>(16, 0), "b2396305f03dc027ccc3524a0a1118a8"},
      {FromHex("0102030405060708090a0b0c0d0e0f10"), std::vector<uint8_t>(16, 0),
       "9ac7cc9a609d1ef7b2932899cde41b97"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.cipher);
    std::vector<uint8_t> data = c.plain;
    Rc4Crypt(c.key.data(), c.key.size(), data.data(), data.size());
    EXPECT_EQ(data, FromHex(c.cipher));
    // RC4 XORs the data with the key stream, so the same call with the same key undoes it.
    Rc4Crypt(c.key.data(), c.key.size(), data.data(), data.size());
    EXPECT_EQ(data, c.plain);
  }
}

// The key stream continues across Process calls.
TEST(CRc4, ProcessIsStateful) {
  const std::vector<uint8_t> key = FromHex("0102030405");
  std::vector<uint8_t> whole(40, 0), pieces(40, 0);
  Rc4Crypt(key.data(), key.size(), whole.data(), whole.size());
  CRc4 rc4(key.data(), key.size());
  rc4.Process(pieces.data(), 7);
  // Goes on with key-stream byte 7; starting again at byte 0 would make pieces differ from whole.
  rc4.Process(pieces.data() + 7, 33);
  EXPECT_EQ(pieces, whole);
}

}  // namespace
}  // namespace pdf
