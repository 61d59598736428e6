// The protected files of the corpus open with their user and their owner passwords, to the
// same pages qpdf decrypts them to, and a copy protected again as loaded opens with the user
// password to the same pages, protected as the file was.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/document/PdfDocument.h"
#include "pdf/document/ProtectionPolicy.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"
#include "tests/support/Command.h"
#include "tests/support/Corpus.h"

namespace pdf {
namespace {

namespace fs = std::filesystem;
using ostrel::test::QpdfAvailable;
using ostrel::test::RunCommand;
using ostrel::test::ShellQuote;

// A 127-byte password, as long as revision 6 reads.
const std::string kLongPassword =
    "qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnm"
    "qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcv";

struct ProtectedFile {
  const char* name;
  std::string user;   // the user password ("" for none)
  std::string owner;  // the owner password; "" when it is not known or is the user password
  int revision;
  CryptMethod strings;  // what protects the strings (the streams are protected alike)
};

const ProtectedFile kFiles[] = {
    // Crypt filters with AES-128.
    {"V4-aes.pdf", "", "", 4, CryptMethod::kAesV2},
    {"V4-aes-clearmeta.pdf", "", "", 4, CryptMethod::kAesV2},
    {"c-r4.pdf", "user2", "owner2", 4, CryptMethod::kAesV2},
    {"job-json-encrypt-128.pdf", "u", "o", 4, CryptMethod::kAesV2},
    {"minimal-signed-restricted.pdf", "", "", 4, CryptMethod::kAesV2},
    // /O and /U shorter than revision 4 writes them; the password is the owner's.
    {"short-O-U.pdf", "19723102477", "", 4, CryptMethod::kAesV2},
    // Crypt filters with RC4.
    {"V4.pdf", "", "", 4, CryptMethod::kRc4},
    {"V4-clearmeta.pdf", "", "", 4, CryptMethod::kRc4},
    {"metadata-crypt-filter.pdf", "", "owner", 4, CryptMethod::kRc4},
    // AES-256.
    {"c-r5-in.pdf", "user3", "owner3", 5, CryptMethod::kAesV3},
    {"c-r6-in.pdf", "user4", "owner4", 6, CryptMethod::kAesV3},
    {"copied-positive-P.pdf", "", "o", 6, CryptMethod::kAesV3},
    {"encrypted-positive-P.pdf", "", "o", 6, CryptMethod::kAesV3},
    {"enc-XI-R6,V5,O=master.pdf", "", "master", 6, CryptMethod::kAesV3},
    {"enc-XI-R6,V5,U=view,O=master.pdf", "view", "master", 6, CryptMethod::kAesV3},
    {"enc-XI-R6,V5,U=wwwww,O=wwwww.pdf", "wwwww", "", 6, CryptMethod::kAesV3},
    {"enc-XI-R6,V5,U=view,attachments,cleartext-metadata.pdf", "view", "", 6, CryptMethod::kAesV3},
    {"enc-XI-long-password.pdf", kLongPassword, "", 6, CryptMethod::kAesV3},
    // Only the embedded files are protected.
    {"enc-XI-R6,V5,U=attachment,encrypted-attachments.pdf", "attachment", "", 6,
     CryptMethod::kIdentity},
    {"unfilterable-with-crypt.pdf", "attachment", "", 6, CryptMethod::kIdentity},
    {"nontrivial-crypt-filter.pdf", "asdfqwer", "", 6, CryptMethod::kIdentity},
    // RC4 without crypt filters.
    {"c-r2.pdf", "user1", "", 2, CryptMethod::kRc4},
    {"c-r3.pdf", "user2", "owner2", 3, CryptMethod::kRc4},
    {"20-pages.pdf", "user", "owner", 3, CryptMethod::kRc4},
    {"enc-R2,V1,U=view,O=master.pdf", "view", "master", 2, CryptMethod::kRc4},
    {"enc-R3,V2,U=view,O=master.pdf", "view", "master", 3, CryptMethod::kRc4},
};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

LoadResult LoadBytes(CPdfDocument& document, const std::string& bytes,
                     const std::string& password) {
  return LoadWithPassword(document, reinterpret_cast<const uint8_t*>(bytes.data()),
                          static_cast<int>(bytes.size()), password);
}

std::string SaveToString(CPdfDocument& document) {
  int size = 0;
  try {
    document.Save(nullptr, size);
  } catch (const PdfSmallBfrExcpt& small) {
    size = small.GetRequiredSize();
  }
  std::string out(static_cast<size_t>(size), '\0');
  document.Save(reinterpret_cast<uint8_t*>(out.data()), size);
  out.resize(static_cast<size_t>(size));
  return out;
}

// Each page's content as the engine reads it (joined and inflated), or the message of the
// error it gives: what a wrong key or a stream decrypted with the wrong filter changes.
std::vector<std::string> PageContents(CPdfDocument& document) {
  std::vector<std::string> pages;
  const int count = document.GetPageCount();
  for (int number = 1; number <= count; ++number) {
    CPdfDictionary* page = document.GetPage(number);
    try {
      int size = 0;
      document.GetPageContent(page, nullptr, size);
      std::string content(static_cast<size_t>(size), '\0');
      document.GetPageContent(page, reinterpret_cast<uint8_t*>(content.data()), size);
      content.resize(static_cast<size_t>(size));
      pages.push_back(content);
    } catch (const PdfExcpt& error) {
      pages.push_back("error: " + error.GetMessage());
    }
  }
  return pages;
}

class ProtectedCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = ostrel::test::CorpusFolder();
    if (folder_.empty()) GTEST_SKIP() << "no corpus beside the checkout (../shared/corpus/qpdf)";
    scratch_ =
        fs::temp_directory_path() / ("ostrel_protected_" + std::to_string(std::random_device{}()));
    fs::create_directories(scratch_);
    qpdf_ = QpdfAvailable();
  }
  void TearDown() override {
    std::error_code ignored;
    if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
  }

  // The pages of the file as qpdf decrypts it, streams left as they are; empty without qpdf.
  std::vector<std::string> PagesDecryptedByQpdf(const ProtectedFile& file) {
    if (!qpdf_) return {};
    const fs::path out = scratch_ / "decrypted.pdf";
    const auto result = RunCommand(
        "qpdf --decrypt --stream-data=preserve --password=" + ShellQuote(file.user) + " " +
        ShellQuote((folder_ / file.name).string()) + " " + ShellQuote(out.string()));
    EXPECT_TRUE(result.code == 0 || result.code == 3) << result.output;
    CPdfDocument plain;
    EXPECT_EQ(LoadBytes(plain, ReadBytes(out), ""), LoadResult::kLoaded);
    EXPECT_FALSE(plain.GetLoadedProtection()) << "qpdf left it protected";
    return PageContents(plain);
  }

  fs::path folder_;
  fs::path scratch_;
  bool qpdf_ = false;
};

TEST_F(ProtectedCorpusTest, EachOpensWithItsPasswordsAndACopyOpensWithTheUserPassword) {
  for (const ProtectedFile& file : kFiles) {
    SCOPED_TRACE(file.name);
    const std::string bytes = ReadBytes(folder_ / file.name);
    ASSERT_FALSE(bytes.empty()) << "missing from the corpus";
    const std::vector<std::string> expected = PagesDecryptedByQpdf(file);

    std::vector<std::string> passwords = {file.user};
    if (!file.owner.empty()) passwords.push_back(file.owner);
    for (const std::string& password : passwords) {
      SCOPED_TRACE("opened with '" + password + "'");
      CPdfDocument document;
      ASSERT_EQ(LoadBytes(document, bytes, password), LoadResult::kLoaded);
      const std::optional<PdfProtection> protection = document.GetLoadedProtection();
      ASSERT_TRUE(protection);
      EXPECT_EQ(protection->revision, file.revision);
      EXPECT_EQ(protection->strings, file.strings);
      const std::vector<std::string> pages = PageContents(document);
      EXPECT_FALSE(pages.empty());
      if (qpdf_) EXPECT_EQ(pages, expected);

      // Protected again as loaded: the user password opens the copy, protected the same way,
      // to the same pages.
      ProtectAsLoaded(document, password);
      const std::string copy = SaveToString(document);
      CPdfDocument again;
      ASSERT_EQ(LoadWithPassword(again, reinterpret_cast<const uint8_t*>(copy.data()),
                                 static_cast<int>(copy.size()), file.user, true),
                LoadResult::kLoaded);
      EXPECT_EQ(again.GetLoadedProtection(), protection);
      EXPECT_EQ(PageContents(again), pages);
    }
    CPdfDocument refused;
    EXPECT_EQ(LoadBytes(refused, bytes, "wrong"), LoadResult::kWrongPassword);
  }
}

}  // namespace
}  // namespace pdf
