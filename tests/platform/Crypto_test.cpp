/*
 * Checks AES-CBC encryption and decryption and the SHA-2 digests against published answers, then
 * the padding and the refusal of lengths that do not fit. Expected values are held as hex text:
 * Hex turns keys and ciphertexts into bytes for the calls, and HexOf turns results back into text
 * so that a mismatch prints readably. The AES tests share one IV and one 64-byte plaintext, from
 * which the padding test takes prefixes.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::platform {
namespace {

std::vector<std::uint8_t> Hex(const std::string& text) {
  std::vector<std::uint8_t> bytes;
  // Two digits make one byte, so "2b7e" gives 0x2b, 0x7e. The i + 1 bound drops an unpaired last
  // digit and keeps an empty text from entering the loop.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::string HexOf(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    // High half first, to match the digit order Hex reads: 0x6b becomes "6b".
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 15];
  }
  return text;
}

const std::vector<std::uint8_t> kIv = Hex("000102030405060708090a0b0c0d0e0f");
const std::vector<std::uint8_t> kPlain =
    Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");

// SP 800-38A, F.2.1 to F.2.6: CBC-AES128 and CBC-AES256, four blocks each way.
TEST(Crypto, AesCbcKnownAnswers) {
  struct Case {
    const char* name;
    const char* key;
    const char* cipher;
  };
  const Case cases[] = {
      {"AES-128", "2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
       "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
      {"AES-256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
       "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto key = Hex(c.key);
    // Shared by both directions: it still holds the ciphertext when decryption starts, so the
    // comparison with kPlain also shows that old contents are replaced, not appended to.
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(AesCbcEncrypt(key.data(), key.size(), kIv.data(), kPlain.data(), kPlain.size(),
                              CbcPadding::None, out));
    EXPECT_EQ(HexOf(out.data(), out.size()), c.cipher);
    const auto cipher = Hex(c.cipher);
    ASSERT_TRUE(AesCbcDecrypt(key.data(), key.size(), kIv.data(), cipher.data(), cipher.size(),
                              CbcPadding::None, out));
    EXPECT_EQ(out, kPlain);
  }
}

// Padding adds 1 to 16 bytes of its own count, seen as they are when decrypted unpadded, and
// is taken off again; a last block whose padding is wrong is refused.
TEST(Crypto, AesCbcPadding) {
  const auto key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
  // Covers empty input, a partial block, an exact block and one byte short of two blocks.
  for (std::size_t size : {0u, 3u, 16u, 31u}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> plain(kPlain.begin(), kPlain.begin() + size);
    std::vector<std::uint8_t> cipher;
    ASSERT_TRUE(AesCbcEncrypt(key.data(), key.size(), kIv.data(), plain.data(), plain.size(),
                              CbcPadding::Pkcs7, cipher));
    // Ranges from 1 to 16 and is never 0: sizes 0 and 16 gain a whole block of 16, size 3 gains 13
    // and size 31 gains 1, so the ciphertext is always whole blocks.
    const std::size_t pad = 16 - size % 16;
    ASSERT_EQ(cipher.size(), size + pad);

    // Decrypting without padding removal leaves the added bytes visible; for size 3 they are
    // thirteen bytes of value 13.
    std::vector<std::uint8_t> raw;
    ASSERT_TRUE(AesCbcDecrypt(key.data(), key.size(), kIv.data(), cipher.data(), cipher.size(),
                              CbcPadding::None, raw));
    std::vector<std::uint8_t> expected = plain;
    expected.insert(expected.end(), pad, static_cast<std::uint8_t>(pad));
    EXPECT_EQ(raw, expected);

    std::vector<std::uint8_t> back;
    ASSERT_TRUE(AesCbcDecrypt(key.data(), key.size(), kIv.data(), cipher.data(), cipher.size(),
                              CbcPadding::Pkcs7, back));
    EXPECT_EQ(back, plain);
  }
  // The unpadded test blocks end in 0x10 bytes nowhere: as padded data they are refused.
  std::vector<std::uint8_t> cipher, out;
  // The first plaintext block ends in 0x2a, which is 42 and so more than the 16 bytes a padding
  // count can state.
  ASSERT_TRUE(AesCbcEncrypt(key.data(), key.size(), kIv.data(), kPlain.data(), 16, CbcPadding::None,
                            cipher));
  EXPECT_FALSE(AesCbcDecrypt(key.data(), key.size(), kIv.data(), cipher.data(), cipher.size(),
                             CbcPadding::Pkcs7, out));
}

TEST(Crypto, AesCbcRefusesWhatDoesNotFit) {
  const auto key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
  std::vector<std::uint8_t> out;
  // A 24-byte key length is refused, although AES itself defines one.
  EXPECT_FALSE(AesCbcEncrypt(key.data(), 24, kIv.data(), kPlain.data(), 16, CbcPadding::None, out));
  // Without padding, 15 bytes do not make a whole block.
  EXPECT_FALSE(AesCbcEncrypt(key.data(), 16, kIv.data(), kPlain.data(), 15, CbcPadding::None, out));
  // Ciphertext must be whole blocks even when padding is expected, so 17 bytes fail on length
  // alone.
  EXPECT_FALSE(
      AesCbcDecrypt(key.data(), 16, kIv.data(), kPlain.data(), 17, CbcPadding::Pkcs7, out));
}

// FIPS 180-4 examples: "abc", the two-block messages and the empty message.
TEST(Crypto, Sha2KnownAnswers) {
  const std::string abc = "abc";
  // At 56 bytes, the end marker byte and the 8-byte length bring it to 65, one more than a 64-byte
  // block holds.
  const std::string twoBlocks256 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const std::string twoBlocks512 =
      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
      "lmnopqrsmnopqrstnopqrstu";
  struct Case {
    Sha2 kind;
    const std::string* message;
    const char* digest;
  };
  // A named variable because Case stores a pointer to the message, which must stay alive through
  // the loop.
  const std::string empty;
  const Case cases[] = {
      {Sha2::Sha256, &abc, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {Sha2::Sha256, &twoBlocks256,
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {Sha2::Sha256, &empty, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {Sha2::Sha384, &abc,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
       "8086072ba1e7cc2358baeca134c825a7"},
      {Sha2::Sha384, &twoBlocks512,
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712"
       "fcc7c71a557e2db966c3e9fa91746039"},
      {Sha2::Sha512, &abc,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
       "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
      {Sha2::Sha512, &twoBlocks512,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
       "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digest);
    // Room for the longest digest, SHA-512; the comparison below reads just the first Sha2Size
    // bytes, as shorter digests leave the rest unset.
    std::uint8_t out[64];
    ASSERT_TRUE(Sha2Digest(c.kind, c.message->data(), c.message->size(), out));
    EXPECT_EQ(HexOf(out, Sha2Size(c.kind)), c.digest);
  }
}

}  // namespace
}  // namespace ostrel::platform
