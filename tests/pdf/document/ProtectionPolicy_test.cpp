#include "pdf/document/ProtectionPolicy.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "pdf/document/PdfDocument.h"
#include "pdf/objects/PdfObjectParser.h"
#include "pdf/objects/PdfString.h"
#include "tests/pdf/document/DocumentTestSupport.h"
#include "tests/pdf/document/SecurityFixtures.h"

namespace pdf::testing {
namespace {

// Loads, protects as loaded with `user` as user password, saves and loads the copy again.
// The copy's protection as the loader reads it; empty when the copy is not protected.
std::optional<PdfProtection> ProtectionOfCopy(const std::string& file, const std::string& user) {
  CPdfDocument document;
  EXPECT_EQ(LoadWithPassword(document, Bytes(file), Length(file), user, true), LoadResult::kLoaded);
  ProtectAsLoaded(document, user);
  const std::string copy = SaveToString(document);
  CPdfDocument again;
  EXPECT_EQ(LoadWithPassword(again, Bytes(copy), Length(copy), user, true), LoadResult::kLoaded)
      << "the user password opens the copy";
  EXPECT_EQ(LoadWithPassword(again, Bytes(copy), Length(copy), "owner", false), LoadResult::kLoaded)
      << "and so does the owner password";
  LoadWithPassword(again, Bytes(copy), Length(copy), user, true);
  return again.GetLoadedProtection();
}

TEST(ProtectionPolicyTest, ACopyIsProtectedExactlyAsTheOriginalWas) {
  struct Case {
    const char* name;
    std::string file;
    std::string user;
    std::optional<PdfProtection> expected;
  };
  // A revision 3 document with a 40-bit key, which a choice by key length alone would turn
  // into revision 2.
  CPdfDocument made;
  LoadString(made, ReadFile(Fixture("plain.pdf")));
  made.Encrypt("owner", "user", PdfProtection{2, 3, 40, -3904});
  const std::string r3With40Bits = SaveToString(made);

  const Case cases[] = {
      {"not protected", ReadFile(Fixture("plain.pdf")), "", std::nullopt},
      {"revision 2, 40 bits", ReadFile(Fixture("r2-40-user.pdf")), "user",
       PdfProtection{1, 2, 40, -4}},
      {"revision 3, 128 bits", ReadFile(Fixture("r3-128-user.pdf")), "user",
       PdfProtection{2, 3, 128, -4}},
      {"revision 3, 128 bits, empty user password", ReadFile(Fixture("r3-128-owner-only.pdf")), "",
       PdfProtection{2, 3, 128, -4}},
      {"no printing, no copying: /P kept bit for bit", ReadFile(Fixture("r3-128-restricted.pdf")),
       "user", PdfProtection{2, 3, 128, -2072}},
      {"revision 3, 40 bits", r3With40Bits, "user", PdfProtection{2, 3, 40, -3904}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty());
    CPdfDocument original;
    LoadWithPassword(original, Bytes(c.file), Length(c.file), c.user, true);
    EXPECT_EQ(original.GetLoadedProtection(), c.expected) << "read at load time";
    EXPECT_EQ(ProtectionForSaving(original), c.expected);
    EXPECT_EQ(ProtectionOfCopy(c.file, c.user), c.expected);
  }
}

// The string values of the encryption dictionary that hold keys and password checks.
std::map<std::string, std::string> SecurityValues(CPdfDocument& document) {
  std::map<std::string, std::string> values;
  auto* dictionary =
      dynamic_cast<CPdfDictionary*>(document.ResolveReference(document.GetEncryptRef()));
  if (dictionary == nullptr) return values;
  for (const char* key : {"O", "U", "OE", "UE", "Perms"}) {
    if (auto* value = dynamic_cast<CPdfString*>(dictionary->Get(key))) {
      value->Decode();
      values[key].assign(reinterpret_cast<const char*>(value->GetData()),
                         static_cast<size_t>(value->GetLength()));
    }
  }
  return values;
}

// The first element of the document's identifier.
std::string IdOf(const CPdfDocument& document) {
  const auto* first = dynamic_cast<const CPdfString*>(document.GetId().GetAt(0));
  if (first == nullptr) return "";
  CPdfString copy(*first);
  copy.Decode();
  return std::string(reinterpret_cast<const char*>(copy.GetData()),
                     static_cast<size_t>(copy.GetLength()));
}

// The bytes of the first /Title string of a file as they are stored (still encrypted).
std::string EncryptedTitle(const std::string& file) {
  const size_t key = file.find("/Title");
  if (key == std::string::npos) return "";
  const size_t start = file.find_first_of("(<", key);
  int consumed = 0;
  const CObjectSyntax syntax{"test", "unexpected", "unrecognized", "end"};
  auto value = ParseDirectObject(Bytes(file) + start, Length(file) - static_cast<int>(start),
                                 consumed, 0, syntax);
  auto* text = dynamic_cast<CPdfString*>(value.get());
  if (text == nullptr) return "";
  text->Decode();
  return std::string(reinterpret_cast<const char*>(text->GetData()),
                     static_cast<size_t>(text->GetLength()));
}

// Opened with either password, a document is saved so that both still open it, protected
// exactly as before, with the same objects. Up to revision 4 the copy keeps /O and gets a new
// identifier, so its file key is new: no RC4 key stream of the original is used again (the
// same title under the same object number is stored otherwise). Revisions 5 and 6 keep the
// file key and every value that wraps it, and what nobody changed keeps its IV.
TEST(ProtectionPolicyTest, ACopyOpensWithBothPasswordsWhicheverOpenedIt) {
  struct Case {
    const char* file;
    const char* user;
  };
  const Case cases[] = {
      {"r2-40-user.pdf", "user"},       {"r2-40-owner-only.pdf", ""},
      {"r3-128-user.pdf", "user"},      {"r3-128-restricted.pdf", "user"},
      {"r3-128-owner-only.pdf", ""},    {"r4-rc4-user.pdf", "user"},
      {"r4-aes128-user.pdf", "user"},   {"r4-aes128-clearmeta.pdf", "user"},
      {"r5-aes256-user.pdf", "user"},   {"r6-aes256-user.pdf", "user"},
      {"r6-aes256-owner-only.pdf", ""},
  };
  for (const Case& c : cases) {
    for (const bool byOwner : {true, false}) {
      SCOPED_TRACE(std::string(c.file) +
                   (byOwner ? " opened by its owner" : " opened by its user"));
      const std::string file = ReadFile(Fixture(c.file));
      ASSERT_FALSE(file.empty());
      CPdfDocument byUser;
      ASSERT_EQ(LoadWithPassword(byUser, Bytes(file), Length(file), c.user), LoadResult::kLoaded);
      EXPECT_FALSE(byUser.OpenedWithOwnerPassword());
      CPdfDocument refused;
      EXPECT_EQ(LoadWithPassword(refused, Bytes(file), Length(file), "wrong"),
                LoadResult::kWrongPassword);
      byUser.InflateAllStreams();
      const auto expected = ObjectTexts(byUser);

      CPdfDocument original;
      const std::string opening = byOwner ? "owner" : c.user;
      ASSERT_EQ(LoadWithPassword(original, Bytes(file), Length(file), opening),
                LoadResult::kLoaded);
      EXPECT_EQ(original.OpenedWithOwnerPassword(), byOwner);
      const std::optional<PdfProtection> protection = original.GetLoadedProtection();
      ASSERT_TRUE(protection);
      const auto inputValues = SecurityValues(original);
      const std::string inputId = IdOf(original);
      ProtectAsLoaded(original, opening);
      const std::string copy = SaveToString(original);

      CPdfDocument again;
      ASSERT_EQ(LoadWithPassword(again, Bytes(copy), Length(copy), c.user, true),
                LoadResult::kLoaded)
          << "the user password opens the copy";
      EXPECT_EQ(again.GetLoadedProtection(), protection);
      const auto copyValues = SecurityValues(again);
      again.InflateAllStreams();
      EXPECT_EQ(ObjectTexts(again), expected);

      const std::string copyId = IdOf(again);
      CPdfDocument byOwnerAgain;
      EXPECT_EQ(LoadWithPassword(byOwnerAgain, Bytes(copy), Length(copy), "owner", false),
                LoadResult::kLoaded)
          << "the owner password opens the copy";
      ASSERT_FALSE(EncryptedTitle(file).empty());
      if (protection->revision >= 5) {
        EXPECT_EQ(copyValues, inputValues);
        // Same key, same IV for what nobody changed: the title is stored as it was.
        EXPECT_EQ(EncryptedTitle(copy), EncryptedTitle(file));
      } else {
        EXPECT_EQ(copyValues.at("O"), inputValues.at("O"));
        EXPECT_NE(copyId, inputId) << "a new identifier";
        EXPECT_NE(copyValues.at("U"), inputValues.at("U")) << "a new file key";
        EXPECT_NE(EncryptedTitle(copy), EncryptedTitle(file)) << "a new key stream";
      }
    }
  }
}

// A copy asked for with another user password than the one that opened the document (the
// program's entry that stores none, opened with the built-in default) takes that password;
// /O cannot wrap it without the owner password, which is then a new random one.
TEST(ProtectionPolicyTest, ACopyWithAnotherUserPasswordGetsANewOwnerPassword) {
  for (const char* name : {"r3-128-user.pdf", "r4-aes128-user.pdf", "r6-aes256-user.pdf"}) {
    SCOPED_TRACE(name);
    const std::string file = ReadFile(Fixture(name));
    CPdfDocument document;
    ASSERT_EQ(LoadWithPassword(document, Bytes(file), Length(file), "user"), LoadResult::kLoaded);
    ProtectAsLoaded(document, "");
    const std::string copy = SaveToString(document);
    CPdfDocument again;
    EXPECT_EQ(LoadWithPassword(again, Bytes(copy), Length(copy), "", true), LoadResult::kLoaded);
    EXPECT_EQ(LoadWithPassword(again, Bytes(copy), Length(copy), "user"),
              LoadResult::kWrongPassword);
    EXPECT_EQ(LoadWithPassword(again, Bytes(copy), Length(copy), "owner"),
              LoadResult::kWrongPassword);
  }
}

TEST(ProtectionPolicyTest, AProtectionThatCannotBeWrittenIsRefusedBeforeAnyChange) {
  struct Case {
    const char* name;
    PdfProtection protection;
    const char* message;
  };
  const Case cases[] = {
      {"revision 2 with 128 bits", {1, 2, 128, -4}, "Incorrect or unsupported key length"},
      {"key too long", {2, 3, 256, -4}, "Incorrect or unsupported key length"},
      {"revision 4 under version 2", {2, 4, 128, -4}, "Unsupported revision"},
      {"crypt filters with a 256-bit key", {4, 4, 256, -4}, "Incorrect or unsupported key length"},
      {"version 1 with revision 3", {1, 3, 128, -4}, "Incompatible version/revision numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    LoadString(document, ReadFile(Fixture("plain.pdf")));
    const std::string before = SaveToString(document);
    const std::optional<PdfExcpt> error =
        CaughtError([&] { document.Encrypt("owner", "user", c.protection); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetFunction(), "CPdfDocument::Encrypt()");
    EXPECT_EQ(error->GetMessage(), c.message);
    EXPECT_EQ(error->GetCode(), PdfErrorCode::kUnsupported);
    EXPECT_FALSE(document.IsEncrypted());
    EXPECT_EQ(SaveToString(document), before);
  }
}

}  // namespace
}  // namespace pdf::testing
