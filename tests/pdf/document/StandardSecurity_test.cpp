/*
 * Checks the password algorithms of the standard security handler for RC4 documents against values
 * produced by qpdf. Each fixture row is turned into the parameters a reader would find in a file;
 * the tests derive /O, /U and the file key from the passwords, authenticate with them, and go back
 * from /O to the user password. Later tests alter single parameters to show what is refused, then
 * create new encryption values and feed them back into authentication, so that writing and reading
 * are held to the same rules.
 */
#include "pdf/document/StandardSecurity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/objects/Md5.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/Rc4.h"

namespace pdf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes two digits at a time; an odd last digit is dropped, so "0a1" gives the single byte 0x0a.
// std::stoi throws when a pair does not start with a hex digit.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// A constant of the wrong length is reported but does not stop the test: the copy takes at most N
// bytes, and a short input leaves zeros at the end.
template <std::size_t N>
std::array<std::uint8_t, N> HexArray(const std::string& hex) {
  const Bytes bytes = FromHex(hex);
  EXPECT_EQ(bytes.size(), N);
  std::array<std::uint8_t, N> out{};
  std::copy_n(bytes.begin(), std::min(N, bytes.size()), out.begin());
  return out;
}

// Copies size() bytes, so comparing the result with FromHex checks the key's length as well as its
// content.
Bytes KeyBytes(const FileKey& key) {
  return Bytes(key.data(), key.data() + key.size());
}

// Documents protected by qpdf 11.3 with RC4, from a file with the first /ID element
// 00112233445566778899aabbccddeeff and the information dictionary << /Title (Ostrel test) >>
// as object 2 0:
//   qpdf --allow-weak-crypto --object-streams=disable --encrypt USER OWNER BITS [--use-aes=n]
//        [restrictions] -- in.pdf out.pdf
// /O, /U, /P and the encrypted title are read off the output; the file key is what
// `qpdf --show-encryption-key` prints for it.
struct QpdfFixture {
  const char* name;
  int revision;
  int version;
  // The length of fileKey follows from this: 40 bits are 5 bytes, or 10 hex digits.
  int keyBits;
  // Signed, as /P is written in the file; it is an input of the file key, so rows with the same
  // passwords but another value have another key.
  std::int32_t p;
  const char* o;
  const char* u;
  const char* user;
  const char* owner;
  const char* fileKey;
  // RC4 keeps the length, so these 11 bytes stand for the 11 characters of "Ostrel test".
  const char* encryptedTitle;
};

const char* kFileId = "00112233445566778899aabbccddeeff";

// Tests pick rows 0, 1 and 3 by index, so new rows belong at the end.
const QpdfFixture kFixtures[] = {
    {"40 bits", 2, 1, 40, -4, "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f",
     "b1f625689bca1356d125453c43cfa750c0296b5c271c03f1cc359fa658a4fa21", "user", "owner",
     "77867d7fae", "f4d782f0029dd69cc02627"},
    {"40 bits, empty user password", 2, 1, 40, -4,
     "c92422687facee686e373f10b5c7d04738053152f7e2ee30e11c69ec442576ab",
     "adb43c8d5c0a904ecd6878928abf0a1ef65fa75e1632b2134005fa3b1d844c68", "", "owner", "2111f192e0",
     "9315abaf8b63c27dc8dbe3"},
    {"40 bits, --print=n --modify=n", 2, 1, 40, -16,
     "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f",
     "8c11ffa10446a358d18378fe67365d9dcbc0e4ca29f540ec6dbd9506bd103ecf", "user", "owner",
     "e760b70620", "0755ef8af67cedad15b87b"},
    {"128 bits", 3, 2, 128, -4, "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "d798239dd347dc3afe3dd10515bb58430122456a91bae5134273a6db134c87c4", "user", "owner",
     "2e76247e4b9d5c6aa46d224a2e740d27", "7991d20db73a72f4ca9a86"},
    {"128 bits, empty user password", 3, 2, 128, -4,
     "566fa873ee33c797cd3b904fdadf814afa34df9a38f6ed41b984e2c6da2aa6f5",
     "60cb14e897d58381f951427876a780410122456a91bae5134273a6db134c87c4", "", "owner",
     "8307780609c4a1fb1c5420a245859290", "7c922e6f676fc73fc10139"},
    {"128 bits, --print=none --modify=none --extract=n", 3, 2, 128, -3392,
     "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
     "676fdf1ef812f254bad617a9047a31d20122456a91bae5134273a6db134c87c4", "user", "owner",
     "2d87c106c95608d30d806e3c28622d76", "31477bde10459123210817"},
};

// Leaves out the passwords and the expected file key, so the functions under test have to derive
// the key themselves.
EncryptionParameters ParamsOf(const QpdfFixture& f) {
  EncryptionParameters p;
  p.revision = f.revision;
  p.version = f.version;
  p.keyBits = f.keyBits;
  p.permissions = f.p;
  p.ownerValue = HexArray<32>(f.o);
  p.userValue = HexArray<32>(f.u);
  p.fileId = FromHex(kFileId);
  return p;
}

// Decrypts a string of object 2 0 the way every object is keyed: MD5 of the file key, three
// bytes of the object number and two of the generation, cut to n + 5 bytes (at most 16).
std::string DecryptObjectTwoString(const FileKey& key, const std::string& hex) {
  Bytes seed = KeyBytes(key);
  // Object number 2 in three bytes, low byte first, then generation 0 in two.
  seed.insert(seed.end(), {2, 0, 0, 0, 0});
  const auto digest = Md5Digest(seed.data(), static_cast<int>(seed.size()));
  Bytes data = FromHex(hex);
  // A 5-byte key gives 10 bytes of the digest, a 16-byte key gives min(21, 16) = 16. RC4 is its
  // own inverse, so the same call encrypts and decrypts, here in place.
  Rc4Crypt(&digest[0], std::min(key.size() + 5, 16), data.data(), static_cast<int>(data.size()));
  return std::string(data.begin(), data.end());
}

TEST(StandardSecurity, PadPassword) {
  const PaddedPassword padding = kPasswordPadding;
  PaddedPassword abc = padding;
  std::copy_n("abc", 3, abc.begin());
  // 3 password bytes and the first 29 of the padding make 32.
  std::copy_n(padding.begin(), 29, abc.begin() + 3);
  const std::string long40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  PaddedPassword first32{};
  std::copy_n(long40.begin(), 32, first32.begin());
  EXPECT_EQ(PadPassword(""), padding);
  EXPECT_EQ(PadPassword("abc"), abc);
  EXPECT_EQ(PadPassword(long40), first32);
  // Exactly 32 bytes leave no room for padding, so this equals the cut 40-character password.
  EXPECT_EQ(PadPassword(long40.substr(0, 32)), first32);
}

TEST(StandardSecurity, ReproducesQpdfValuesAndFileKeys) {
  for (const QpdfFixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const EncryptionParameters params = ParamsOf(f);
    // /O depends on neither /P nor the file identifier: the rows that differ only in restrictions
    // share it.
    EXPECT_EQ(ComputeOwnerValue(f.owner, f.user, f.revision, f.keyBits), params.ownerValue);

    const FileKey key = ComputeFileKey(PadPassword(f.user), params);
    EXPECT_EQ(KeyBytes(key), FromHex(f.fileKey));
    // Decrypting real data shows that the key works, beyond matching the printed one.
    EXPECT_EQ(DecryptObjectTwoString(key, f.encryptedTitle), "Ostrel test");

    // Revision 3 leaves the last 16 bytes of /U free: qpdf writes its own, we write 0x01.
    const SecurityDigest u = ComputeUserValue(key, f.revision, params.fileId);
    const std::size_t defined = f.revision == 2 ? 32 : 16;
    EXPECT_TRUE(std::equal(u.begin(), u.begin() + defined, params.userValue.begin()));
  }
}

TEST(StandardSecurity, AuthenticatesUserAndOwnerPasswords) {
  for (const QpdfFixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const EncryptionParameters params = ParamsOf(f);
    const Bytes fileKey = FromHex(f.fileKey);

    const auto asUser = AuthenticateUserPassword(f.user, params);
    // Stops the test here, because dereferencing an empty optional below would be undefined.
    ASSERT_TRUE(asUser.has_value());
    EXPECT_EQ(KeyBytes(*asUser), fileKey);
    const auto asOwner = AuthenticateOwnerPassword(f.owner, params);
    ASSERT_TRUE(asOwner.has_value());
    EXPECT_EQ(KeyBytes(*asOwner), fileKey);

    EXPECT_FALSE(AuthenticateUserPassword(f.owner, params).has_value());
    // In the rows without a user password this also shows that an empty owner password is refused.
    EXPECT_FALSE(AuthenticateOwnerPassword(f.user, params).has_value());
    EXPECT_FALSE(AuthenticateUserPassword("wrong", params).has_value());
    EXPECT_FALSE(AuthenticateOwnerPassword("wrong", params).has_value());
    // Bytes beyond the 32nd do not count.
    const PaddedPassword padded = PadPassword(f.user);
    // The padded form is itself a password that pads to the same 32 bytes; with "tail" it has 36,
    // and the last four are ignored.
    const std::string longUser = std::string(padded.begin(), padded.end()) + "tail";
    EXPECT_TRUE(AuthenticateUserPassword(longUser, params).has_value());
  }
}

// The owner password gives back the user password /O was made from, in the shortest form
// that pads the same; a wrong owner password gives bytes that open nothing.
TEST(StandardSecurity, RecoversTheUserPasswordFromTheOwnerValue) {
  for (const QpdfFixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const EncryptionParameters params = ParamsOf(f);
    EXPECT_EQ(RecoverUserPassword(f.owner, params), PadPassword(f.user));
    EXPECT_EQ(UnpadPassword(RecoverUserPassword(f.owner, params)), f.user);
    // Decrypting /O with the wrong key still yields 32 bytes, without an error; only
    // authenticating with them tells that they are wrong.
    const std::string wrong = UnpadPassword(RecoverUserPassword("wrong", params));
    EXPECT_FALSE(AuthenticateUserPassword(wrong, params).has_value());
  }
  struct Case {
    const char* name;
    std::string password;
    std::string unpadded;
  };
  const std::string full(32, 'x');
  // A full-length password ending in the padding's first two bytes pads to itself, as its
  // first 30 bytes do: either opens what the other opens.
  const std::string endsLikePadding = std::string(30, 'y') + "\x28\xBF";
  // "ab\x28" pads to 61 62 28 28 BF and so on. Cutting it to "ab" would put BF in fourth place
  // instead of 28, so the third byte has to stay.
  const Case cases[] = {
      {"empty", "", ""},
      {"ordinary", "user", "user"},
      {"ends in the padding's first byte", "ab\x28", "ab\x28"},
      {"32 bytes", full, full},
      {"longer than 32 bytes", full + "tail", full},
      {"32 bytes ending like the padding", endsLikePadding, std::string(30, 'y')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UnpadPassword(PadPassword(c.password)), c.unpadded);
    // Unpadding may return a shorter password than the one typed; what must hold is that both pad
    // to the same bytes and so give the same key.
    EXPECT_EQ(PadPassword(UnpadPassword(PadPassword(c.password))), PadPassword(c.password));
  }
  // Revision 4 recovers as revision 3 does.
  for (const int revision : {2, 3, 4}) {
    SCOPED_TRACE(revision);
    EncryptionParameters params;
    // Revision, key length and /O are enough for recovery; the user value and the file identifier
    // stay unset.
    params.revision = revision;
    params.keyBits = revision == 2 ? 40 : 128;
    params.ownerValue = ComputeOwnerValue("owner", "Us3r!", revision, params.keyBits);
    EXPECT_EQ(UnpadPassword(RecoverUserPassword("owner", params)), "Us3r!");
  }
}

TEST(StandardSecurity, RefusesKeyLengthsTheRevisionDoesNotAllow) {
  // The password and the other values are right, so the key length alone causes the refusal.
  EncryptionParameters r2 = ParamsOf(kFixtures[0]);
  r2.keyBits = 128;  // a revision 2 dictionary with /Length 128 opens with no password
  EXPECT_FALSE(AuthenticateUserPassword("user", r2).has_value());
  EXPECT_FALSE(AuthenticateOwnerPassword("owner", r2).has_value());

  EncryptionParameters r3 = ParamsOf(kFixtures[3]);
  // One byte below the shortest key of 40 bits and one byte above the longest of 128.
  for (int bits : {32, 136}) {
    SCOPED_TRACE(bits);
    r3.keyBits = bits;
    EXPECT_FALSE(AuthenticateUserPassword("user", r3).has_value());
    EXPECT_FALSE(AuthenticateOwnerPassword("owner", r3).has_value());
  }
  EncryptionParameters r4 = ParamsOf(kFixtures[3]);
  // Only the revision differs from a row that opens as revision 3.
  r4.revision = 4;
  EXPECT_FALSE(AuthenticateUserPassword("user", r4).has_value());
}

TEST(StandardSecurity, RevisionThreeComparesOnlyTheFirstSixteenBytesOfU) {
  EncryptionParameters params = ParamsOf(kFixtures[3]);
  for (int i = 16; i < 32; ++i)
    params.userValue[i] = 0x01;
  EXPECT_TRUE(AuthenticateUserPassword("user", params).has_value());
  // Byte 15 is the last one compared, so a single flipped bit there must be noticed, while the
  // sixteen bytes replaced above were not.
  params.userValue[15] ^= 0x80;
  EXPECT_FALSE(AuthenticateUserPassword("user", params).has_value());

  EncryptionParameters r2 = ParamsOf(kFixtures[0]);
  r2.userValue[31] ^= 0x01;  // revision 2 compares all 32 bytes
  EXPECT_FALSE(AuthenticateUserPassword("user", r2).has_value());
}

// Filled by position, in the field order of PdfPermissions.
PdfPermissions AllPermissions() {
  return {true, true, true, true, true, true, true, true};
}

TEST(StandardSecurity, NewEncryptionMatchesQpdfAndAuthenticatesBack) {
  // Protecting the fixture file's identifier with qpdf's passwords and all permissions gives
  // qpdf's own values.
  const FileId id = FromHex(kFileId);
  // Same passwords, key length, permissions and identifier as row 3, so /O and the file key must
  // match. /U is not compared, since its last 16 bytes differ from qpdf's.
  const NewEncryption r3 = ComputeNewEncryption("owner", "user", 128, AllPermissions(), id);
  const EncryptionParameters expected = ParamsOf(kFixtures[3]);
  EXPECT_EQ(r3.params.permissions, -4);
  EXPECT_EQ(r3.params.ownerValue, expected.ownerValue);
  EXPECT_EQ(KeyBytes(r3.fileKey), FromHex(kFixtures[3].fileKey));
  // Revision 2 writes bits 9 to 12 set, as qpdf does: all permissions are -4 there too.
  const NewEncryption r2 = ComputeNewEncryption("owner", "", 40, AllPermissions(), id);
  EXPECT_EQ(r2.params.ownerValue, ParamsOf(kFixtures[1]).ownerValue);
  EXPECT_EQ(r2.params.permissions, -4);

  struct Case {
    int keyBits;
    int revision;
    int version;
    int keyBytes;
    const char* user;
  } cases[] = {
      {40, 2, 1, 5, "user"}, {56, 3, 2, 7, "user"}, {128, 3, 2, 16, "user"},
      {44, 3, 2, 5, "user"}, {128, 3, 2, 16, ""},   {40, 2, 1, 5, ""},
  };
  const PdfPermissions printOnly = {.print = true};
  // Only 40 bits select revision 2. A length that is no multiple of 8 is accepted and rounded down
  // for the key: 44 bits give 5 bytes, while keyBits still says 44.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keyBits << " bits, user '" << c.user << "'");
    const NewEncryption e = ComputeNewEncryption("secret", c.user, c.keyBits, printOnly, id);
    EXPECT_EQ(e.params.revision, c.revision);
    EXPECT_EQ(e.params.version, c.version);
    EXPECT_EQ(e.params.keyBits, c.keyBits);
    EXPECT_EQ(e.fileKey.size(), c.keyBytes);
    // Revision 2 has no bit for plain printing, so the value stays at -64; revision 3 adds bit 3
    // to -3904.
    EXPECT_EQ(e.params.permissions, c.revision == 2 ? -64 : -3900);
    EXPECT_EQ(e.params.fileId, id);
    if (c.revision == 3) {
      for (int i = 16; i < 32; ++i)
        EXPECT_EQ(e.params.userValue[i], 0x01) << i;
    }
    // The new parameters go through the reading side, and both passwords must lead back to the key
    // that was just made.
    const auto asUser = AuthenticateUserPassword(c.user, e.params);
    const auto asOwner = AuthenticateOwnerPassword("secret", e.params);
    ASSERT_TRUE(asUser.has_value());
    ASSERT_TRUE(asOwner.has_value());
    EXPECT_EQ(*asUser, e.fileKey);
    EXPECT_EQ(*asOwner, e.fileKey);
    EXPECT_FALSE(AuthenticateOwnerPassword(c.user, e.params).has_value());
  }
}

TEST(StandardSecurity, NewEncryptionRefusesUnsupportedKeyLengths) {
  // 39 and 129 lie just outside the accepted range of 40 to 128.
  for (int bits : {0, 39, 129, -40}) {
    SCOPED_TRACE(bits);
    try {
      ComputeNewEncryption("owner", "user", bits, {}, {});
      // Reached only when nothing was thrown; it records a failure and lets the remaining lengths
      // run.
      ADD_FAILURE() << "no exception";
    } catch (const PdfExcpt& e) {
      // The error names the document's method although the function is called directly here, so
      // callers of either see the same text.
      EXPECT_EQ(e.GetFunction(), "CPdfDocument::Encrypt()");
      EXPECT_EQ(e.GetMessage(), "Incorrect or unsupported key length");
    }
  }
}

}  // namespace
}  // namespace pdf
