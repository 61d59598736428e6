#include "pdf/document/ProtectionPolicy.h"

#include <gtest/gtest.h>

#include "pdf/document/PdfDocument.h"
#include "tests/pdf/document/DocumentTestSupport.h"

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
  // Asked before the next load clears the document: which answer the old owner password gets.
  const LoadResult ownerAnswer =
      again.GetLoadedProtection() ? LoadResult::kWrongPassword : LoadResult::kLoaded;
  EXPECT_EQ(LoadWithPassword(again, Bytes(copy), Length(copy), "owner", false), ownerAnswer)
      << "the old owner password is gone";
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
