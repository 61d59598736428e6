/*
 * Checks how documents under PDF encryption versions 4 and 5 are opened, saved again with the same
 * protection, and refused. Fixture files are loaded through Open and compared with a plain
 * original by way of Content, while the table kProtected says what the loader should report for
 * them. The round trip goes from load to ProtectAsLoaded to SaveToString and back through Open.
 * The refusal tests instead damage a fixture or build a small file with a faulty encryption
 * dictionary, then compare the error text caught by ErrorOf.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/document/ProtectionPolicy.h"
#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"
#include "tests/pdf/document/DocumentTestSupport.h"
#include "tests/pdf/document/SecurityFixtures.h"

namespace pdf::testing {
namespace {

// The fixtures protected with crypt filters: user password "user" (or none), owner "owner".
struct Protected {
  const char* file;
  // An empty string means the file opens without a password, as a user.
  const char* user;
  int version;
  int revision;
  int keyBits;
  // One value stands for both strings and streams; ExpectSameProtection compares it with each.
  CryptMethod method;
  bool encryptMetadata;
};
// Version and revision differ in the last two rows: version 5 covers revisions 5 and 6, so a check
// on the version alone treats them alike.
const Protected kProtected[] = {
    {"r4-rc4-user.pdf", "user", 4, 4, 128, CryptMethod::kRc4, true},
    {"r4-aes128-user.pdf", "user", 4, 4, 128, CryptMethod::kAesV2, true},
    {"r4-aes128-clearmeta.pdf", "user", 4, 4, 128, CryptMethod::kAesV2, false},
    {"r5-aes256-user.pdf", "user", 5, 5, 256, CryptMethod::kAesV3, true},
    {"r6-aes256-user.pdf", "user", 5, 6, 256, CryptMethod::kAesV3, true},
    {"r6-aes256-owner-only.pdf", "", 5, 6, 256, CryptMethod::kAesV3, true},
};

// Loads with the password; the document is empty when it was refused.
void Open(CPdfDocument& document, const std::string& file, const std::string& password,
          bool asUser) {
  // The load result is dropped here, so callers tell a refused password by an empty GetObjects(),
  // and a bad dictionary by the exception that ErrorOf catches.
  LoadWithPassword(document, reinterpret_cast<const uint8_t*>(file.data()),
                   static_cast<int>(file.size()), password, asUser);
}

// Null when the reference does not lead to a dictionary. The pointer belongs to the document, so
// values needed after ProtectAsLoaded are copied out before it.
CPdfDictionary* EncryptionOf(CPdfDocument& document) {
  return dynamic_cast<CPdfDictionary*>(document.ResolveReference(document.GetEncryptRef()));
}

// A null dictionary, a missing key and a value that is not a string all give an empty result.
// Decode works on the document's own string object, and the explicit length keeps zero bytes
// inside keys and digests.
std::string BytesOf(CPdfDictionary* dictionary, const char* key) {
  auto* value = dictionary ? dynamic_cast<CPdfString*>(dictionary->Get(key)) : nullptr;
  if (value == nullptr) return "";
  value->Decode();
  return std::string(reinterpret_cast<const char*>(value->GetData()),
                     static_cast<size_t>(value->GetLength()));
}

// The objects' texts with every stream inflated and without the catalog's /Extensions, which
// qpdf adds for revision 5: what the fixtures have in common with the plain original.
std::map<std::pair<int, int>, std::string> Content(CPdfDocument& document) {
  // This changes the document it is given, so a test reads what it needs in the loaded form before
  // calling Content.
  document.InflateAllStreams();
  for (const auto& object : document.GetObjects()) {
    // Looks at objects that are themselves dictionaries, not at dictionaries nested in them.
    if (auto* dictionary = dynamic_cast<CPdfDictionary*>(object->GetObject());
        dictionary != nullptr && dictionary->Find("Extensions") >= 0)
      dictionary->RemoveAt(dictionary->Find("Extensions"));
  }
  return ObjectTexts(document);
}

// Permissions are not in the table; the round trip compares them with the /P it read from the
// input.
void ExpectSameProtection(const PdfProtection& got, const Protected& expected) {
  EXPECT_EQ(got.version, expected.version);
  EXPECT_EQ(got.revision, expected.revision);
  EXPECT_EQ(got.keyBits, expected.keyBits);
  EXPECT_EQ(got.strings, expected.method);
  EXPECT_EQ(got.streams, expected.method);
  EXPECT_EQ(got.encryptMetadata, expected.encryptMetadata);
}

TEST(PdfDocumentCryptFiltersTest, QpdfFixturesOpenWithEitherPasswordAndMatchThePlainOriginal) {
  CPdfDocument plain;
  LoadString(plain, ReadFile(Fixture("plain-metadata.pdf")));
  const auto expected = Content(plain);

  for (const Protected& p : kProtected) {
    const std::string file = ReadFile(Fixture(p.file));
    ASSERT_FALSE(file.empty()) << p.file;
    for (const auto& [password, asUser] : {std::pair<std::string, bool>{p.user, true},
                                           std::pair<std::string, bool>{"owner", false}}) {
      SCOPED_TRACE(std::string(p.file) + " with '" + password + "'");
      CPdfDocument document;
      Open(document, file, password, asUser);
      ASSERT_FALSE(document.GetObjects().empty());
      // A loaded document counts as unencrypted in memory; what protected the file is kept apart
      // in GetLoadedProtection().
      EXPECT_FALSE(document.IsEncrypted());
      EXPECT_EQ(document.GetKeyLength(), p.keyBits);
      ExpectSameProtection(*document.GetLoadedProtection(), p);
      EXPECT_EQ(Content(document), expected);
    }
    // A wrong password, and the user password offered as the owner's, open nothing.
    for (const auto& [password, asUser] : {std::pair<std::string, bool>{"wrong", true},
                                           std::pair<std::string, bool>{"user", false}}) {
      SCOPED_TRACE(std::string(p.file) + " refuses '" + password + "'");
      CPdfDocument document;
      Open(document, file, password, asUser);
      EXPECT_TRUE(document.GetObjects().empty());
    }
  }
}

// Protected again, a document keeps its handler, revision, key length, permissions and
// metadata setting, opens with the same user and owner passwords to the same objects, and
// carries one encryption dictionary: the new one.
TEST(PdfDocumentCryptFiltersTest, ProtectAsLoadedKeepsTheProtectionAndBothPasswords) {
  CPdfDocument plain;
  LoadString(plain, ReadFile(Fixture("plain-metadata.pdf")));
  const auto expected = Content(plain);

  for (const Protected& p : kProtected) {
    SCOPED_TRACE(p.file);
    const std::string file = ReadFile(Fixture(p.file));
    CPdfDocument loaded;
    Open(loaded, file, p.user, true);
    ASSERT_FALSE(loaded.GetObjects().empty());
    const std::string inputUser = BytesOf(EncryptionOf(loaded), "U");
    const std::string inputUserKey = BytesOf(EncryptionOf(loaded), "UE");
    const int inputP = dynamic_cast<CPdfNumeric*>(EncryptionOf(loaded)->Get("P"))->GetInt();

    // The password must be the one that opened the document as user. With a different one the
    // owner password could not be kept, and the last check of this loop would fail.
    ProtectAsLoaded(loaded, p.user);
    const std::string saved = SaveToString(loaded);
    // The metadata is readable in the file exactly when it was left clear.
    EXPECT_EQ(saved.find("dc:title") != std::string::npos, !p.encryptMetadata);

    CPdfDocument back;
    Open(back, saved, p.user, true);
    ASSERT_FALSE(back.GetObjects().empty());
    ExpectSameProtection(*back.GetLoadedProtection(), p);
    EXPECT_EQ(back.GetLoadedProtection()->permissions, inputP);
    EXPECT_EQ(Content(back), expected);
    // An old dictionary left among the objects would make this 2. Comparing the name keeps out
    // dictionaries with some other /Filter.
    int dictionaries = 0;
    for (const auto& object : back.GetObjects()) {
      auto* dictionary = dynamic_cast<CPdfDictionary*>(object->GetObject());
      auto* filter = dictionary ? dynamic_cast<CPdfName*>(dictionary->Get("Filter")) : nullptr;
      if (filter != nullptr && filter->GetName() == "Standard") ++dictionaries;
    }
    EXPECT_EQ(dictionaries, 1);
    // Revision 4 makes a new file key from a new identifier; revisions 5 and 6 keep the key
    // and the values that wrap it (the owner's hold it), with fresh IVs.
    EXPECT_EQ(BytesOf(EncryptionOf(back), "U") == inputUser, p.version == 5);
    // Revision 4 has no /UE, so BytesOf gives an empty string on both sides and the check needs no
    // branch.
    EXPECT_EQ(BytesOf(EncryptionOf(back), "UE"), inputUserKey);
    CPdfDocument asOwner;
    // ProtectAsLoaded was never told the owner password, so this shows that it survives without
    // being known.
    Open(asOwner, saved, "owner", false);
    EXPECT_EQ(Content(asOwner), expected) << "the owner password opens the output";
  }
}

// Changing /P after protection breaks its encrypted copy in /Perms: the file is refused,
// whichever password is given.
TEST(PdfDocumentCryptFiltersTest, ChangedPermissionsAreRefused) {
  std::string file = ReadFile(Fixture("r6-aes256-user.pdf"));
  // Both texts are 8 characters long, so the offsets in the file stay right and the permissions
  // are the sole difference. -2056 is 0xFFFFF7F8 and -2052 is 0xFFFFF7FC: one bit, value 4, is
  // switched on.
  const size_t at = file.find("/P -2056");
  ASSERT_NE(at, std::string::npos);
  file.replace(at, 8, "/P -2052");
  for (const char* password : {"user", "owner"}) {
    SCOPED_TRACE(password);
    CPdfDocument document;
    // The first letter picks the role: "user" is offered as the user password, "owner" as the
    // owner's.
    const auto error = ErrorOf([&] { Open(document, file, password, password[0] == 'u'); });
    EXPECT_EQ(error.second, "Permissions do not match the encrypted permissions record");
  }
}

// A file whose encryption dictionary is object 9 with `entries`.
std::string WithEncryption(const std::string& entries) {
  // The object number 9 must agree with /Encrypt 9 0 R in the trailer.
  CPdfBuilder builder = SimpleDocument({"q"});
  builder.Object(9, "<< " + entries + " >>")
      .Trailer(
          "/Root 1 0 R /Info 3 0 R /Encrypt 9 0 R /ID [<00112233445566778899aabbccddeeff> "
          "<00>]");
  return builder.Build();
}

TEST(PdfDocumentCryptFiltersTest, DictionaryErrors) {
  // Two hex digits make a byte: 64 digits are the 32 bytes /O and /U have up to revision 4, and 96
  // digits are the 48 bytes of revisions 5 and 6.
  const std::string hex32 = "<" + std::string(64, 'a') + ">";
  const std::string hex48 = "<" + std::string(96, 'a') + ">";
  // Leaves out /R, so that the cases can add a revision or omit it.
  const std::string v4 = "/Filter /Standard /O " + hex32 + " /U " + hex32 + " /P -4 /V 4 ";
  const std::string aes = "/CF << /StdCF << /CFM /AESV2 >> >> /StmF /StdCF /StrF /StdCF ";
  // Ends before /OE, /UE and /Perms; the cases add them one at a time to reach the next missing
  // record.
  const std::string v5 = "/Filter /Standard /V 5 /R 6 /P -4 /O " + hex48 + " /U " + hex48 +
                         " /CF << /StdCF << /CFM /AESV3 >> >> /StmF /StdCF /StrF /StdCF ";
  struct Case {
    const char* name;
    std::string entries;
    const char* message;
  };
  // Some entries also fix the order of the checks. "/R 7" has no /P or /O, so the revision must be
  // judged before those are missed, and "no /P" lacks /O and /U as well. In "filter not in /CF"
  // both /StmF and /StrF are found, which leaves /EFF as the cause.
  const Case cases[] = {
      {"no /R", v4 + aes, "Encryption revision undefined"},
      {"/V 4 /R 5", v4 + "/R 5 " + aes, "Incompatible version/revision numbers"},
      {"/R 7", "/Filter /Standard /V 5 /R 7", "Unsupported revision"},
      {"unknown method", v4 + "/R 4 /CF << /StdCF << /CFM /AESV9 >> >> /StmF /StdCF",
       "Unsupported crypt filter"},
      {"AES-256 under /V 4", v4 + "/R 4 /CF << /StdCF << /CFM /AESV3 >> >> /StmF /StdCF",
       "Unsupported crypt filter"},
      {"filter not in /CF", v4 + "/R 4 " + aes + "/EFF /Other", "Unsupported crypt filter"},
      {"no /P", "/Filter /Standard /V 4 /R 4 " + aes, "Permissions undefined"},
      {"short /O under /V 5", "/Filter /Standard /V 5 /R 6 /P -4 /O " + hex32 + " /U " + hex48,
       "Incorrect owner digest"},
      {"no /UE", v5 + "/OE " + hex32, "No user key record in encryption dictionary"},
      {"no /Perms", v5 + "/OE " + hex32 + " /UE " + hex32,
       "No permissions record in encryption dictionary"},
      {"public-key handler", "/Filter /Adobe.PubSec /V 4 /R 4 /SubFilter /adbe.pkcs7.s5",
       "Unsupported encryption filter"},
  };
  // The password "x" does not matter: these errors must come up before a wrong password is
  // reported.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    const auto error = ErrorOf([&] { Open(document, WithEncryption(c.entries), "x", true); });
    EXPECT_EQ(error.first, "Encryption data verification");
    EXPECT_EQ(error.second, c.message);
  }
}

}  // namespace
}  // namespace pdf::testing
