#include "pdf/document/AesSecurity.h"

#include <gtest/gtest.h>

#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

// New AES-256 values open with either password to the file key they were made for, refuse
// other passwords, and their /Perms holds the permissions and metadata setting.
TEST(AesSecurityTest, NewAes256ValuesAuthenticateBothPasswords) {
  for (int revision : {5, 6}) {
    SCOPED_TRACE(revision);
    Aes256Key key{};
    const Aes256Values values = ComputeNewAes256("owner", "user", revision, -3904, false, key);
    EXPECT_EQ(AuthenticateUserPasswordAes256("user", values, revision), key);
    EXPECT_EQ(AuthenticateOwnerPasswordAes256("owner", values, revision), key);
    EXPECT_FALSE(AuthenticateUserPasswordAes256("owner", values, revision));
    EXPECT_FALSE(AuthenticateOwnerPasswordAes256("user", values, revision));
    EXPECT_FALSE(AuthenticateUserPasswordAes256("", values, revision));
    EXPECT_TRUE(CheckAes256Perms(key, values, -3904, false));
    EXPECT_FALSE(CheckAes256Perms(key, values, -4, false));
    EXPECT_FALSE(CheckAes256Perms(key, values, -3904, true));

    // Each protection draws its own key and salts.
    Aes256Key other{};
    const Aes256Values again = ComputeNewAes256("owner", "user", revision, -3904, false, other);
    EXPECT_NE(other, key);
    EXPECT_NE(again.userValue, values.userValue);
  }
}

// Only the first 127 bytes of an AES-256 password count.
TEST(AesSecurityTest, LongPasswordsCountTo127Bytes) {
  const std::string typed(127, 'p');
  Aes256Key key{};
  const Aes256Values values = ComputeNewAes256("o", typed, 6, -4, true, key);
  EXPECT_EQ(AuthenticateUserPasswordAes256(typed + "more", values, 6), key);
  EXPECT_FALSE(AuthenticateUserPasswordAes256(typed.substr(1), values, 6));
}

// Revision 4 folds the metadata setting into the key: the same passwords give another key
// when the metadata stays clear, and each opens only with its own setting.
TEST(AesSecurityTest, Revision4KeysDependOnTheMetadataSetting) {
  const FileId id = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const NewEncryption encrypted = ComputeNewEncryptionR4("owner", "user", 128, -4, id, true);
  const NewEncryption clear = ComputeNewEncryptionR4("owner", "user", 128, -4, id, false);
  EXPECT_FALSE(encrypted.fileKey == clear.fileKey);
  for (const auto* fresh : {&encrypted, &clear}) {
    const bool metadata = fresh == &encrypted;
    SCOPED_TRACE(metadata);
    EXPECT_EQ(AuthenticateUserPasswordR4("user", fresh->params, metadata), fresh->fileKey);
    EXPECT_EQ(AuthenticateOwnerPasswordR4("owner", fresh->params, metadata), fresh->fileKey);
    EXPECT_FALSE(AuthenticateUserPasswordR4("user", fresh->params, !metadata));
    EXPECT_FALSE(AuthenticateUserPasswordR4("owner", fresh->params, metadata));
  }
  EXPECT_THROW(ComputeNewEncryptionR4("o", "u", 256, -4, id, true), PdfExcpt);
}

}  // namespace
}  // namespace pdf
