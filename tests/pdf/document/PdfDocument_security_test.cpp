/*
 * Exercises password protection of a PDF document end to end: opening encrypted fixture files,
 * encrypting and saving, and reopening the result. Loading drives decryption: it asks a callback
 * for passwords, which can also inspect the document while it is still encrypted, and a successful
 * load leaves the document decrypted in memory. Most checks compare the objects rendered as text
 * before and after a round trip, so a snapshot has to be taken before a step that changes the
 * document in place. Further helpers edit saved files as strings to build layouts and omissions
 * that the tests then try to open. Error cases pin the message, and often the error code, because
 * callers tell a wrong password, a cancelled load, an unsupported scheme and a malformed file
 * apart.
 */
#include "pdf/document/PdfDocument.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>

#include <set>

#include <gtest/gtest.h>

#include "pdf/document/ProtectionPolicy.h"
#include "pdf/document/StandardSecurity.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "tests/pdf/document/DocumentTestSupport.h"
#include "tests/pdf/document/SecurityFixtures.h"

namespace pdf::testing {
namespace {

namespace fs = std::filesystem;

// Answers password requests with a function of the still encrypted document.
class CFunctionCallback : public IPdfDocumentCallback {
 public:
  explicit CFunctionCallback(std::function<bool(CPdfDocument&, std::string&)> answer)
      : answer_(std::move(answer)) {}
  bool ReportProgress(std::string_view, int) override { return true; }
  // Returning true submits `out` as the password to try; returning false gives up. The answer may
  // call the document's own password checks first, since nothing has been decrypted at this point.
  bool RequestPassword(CPdfDocument& document, std::string& out) override {
    return answer_(document, out);
  }

 private:
  std::function<bool(CPdfDocument&, std::string&)> answer_;
};

// Gives null when the reference does not lead to a dictionary, so a caller has to check before it
// dereferences the result.
CPdfDictionary* EncryptionDictionary(CPdfDocument& document) {
  return dynamic_cast<CPdfDictionary*>(document.ResolveReference(document.GetEncryptRef()));
}

// A missing dictionary, a missing key and a value that is not numeric all give -999. No
// expectation here uses that number, so each of them shows up as a failed comparison and not as a
// crash.
int NumberOf(CPdfDictionary* dictionary, const char* key) {
  auto* number = dictionary ? dynamic_cast<CPdfNumeric*>(dictionary->Get(key)) : nullptr;
  return number ? number->GetInt() : -999;
}

// Only composes a name and creates nothing. The random number keeps test processes that run at the
// same time from writing to the same file; the caller removes what it writes there.
std::string TemporaryPath(const std::string& stem) {
  return (fs::temp_directory_path() / (stem + std::to_string(std::random_device{}()) + ".pdf"))
      .string();
}

bool QpdfAvailable() {
#ifdef _WIN32
  return false;
#else
  // The shell answers with a nonzero status when it cannot find the command, so a zero status
  // means that qpdf was found and ran.
  return std::system("qpdf --version >/dev/null 2>&1") == 0;
#endif
}

TEST(PdfDocumentSecurityTest, QpdfFixturesOpenWithTheRightPasswordAndMatchThePlainOriginal) {
  const std::string plainFile = ReadFile(Fixture("plain.pdf"));
  ASSERT_FALSE(plainFile.empty()) << Fixture("plain.pdf");
  CPdfDocument plain;
  LoadString(plain, plainFile);
  const auto expected = ObjectTexts(plain);
  // Inflating works in place, so the text of the objects as loaded has to be taken before this
  // call and the inflated text after it.
  plain.InflateAllStreams();
  const auto expectedInflated = ObjectTexts(plain);

  struct Case {
    const char* file;
    const char* password;
    bool asUser;
    int keyBits;
  };
  // Each file is opened once in the user role and once in the owner role. The owner-only files
  // have an empty user password, so "" opens them as user. `asUser` picks the role the password is
  // tested for.
  const Case cases[] = {
      {"r2-40-user.pdf", "user", true, 40},     {"r2-40-user.pdf", "owner", false, 40},
      {"r3-128-user.pdf", "user", true, 128},   {"r3-128-user.pdf", "owner", false, 128},
      {"r2-40-owner-only.pdf", "", true, 40},   {"r2-40-owner-only.pdf", "owner", false, 40},
      {"r3-128-owner-only.pdf", "", true, 128}, {"r3-128-owner-only.pdf", "owner", false, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " with '" + c.password + "'");
    const std::string file = ReadFile(Fixture(c.file));
    CPdfDocument document;
    ASSERT_EQ(LoadWithPassword(document, Bytes(file), Length(file), c.password, c.asUser),
              LoadResult::kLoaded);
    ASSERT_FALSE(document.GetObjects().empty());
    // Loading decrypts the document, so it no longer counts as encrypted, yet the key length read
    // from the file is still reported.
    EXPECT_FALSE(document.IsEncrypted());
    EXPECT_EQ(document.GetKeyLength(), c.keyBits);
    // Compared in two stages: the first shows that decryption restores the stored stream data, the
    // second that this data also decodes to the same content.
    EXPECT_EQ(ObjectTexts(document), expected);
    document.InflateAllStreams();
    EXPECT_EQ(ObjectTexts(document), expectedInflated);
  }

  // Decrypt itself refuses a wrong password by its code; a callback that gives up before
  // trying any password cancels the load.
  {
    std::optional<PdfExcpt> refusal;
    // The callback runs Decrypt itself with a wrong password and keeps the exception. It then
    // returns false without submitting a password, which is why the load below ends as cancelled
    // and not as a wrong password.
    CFunctionCallback tryWrong([&](CPdfDocument& encrypted, std::string&) {
      refusal = CaughtError([&] { encrypted.Decrypt("wrong", true); });
      return false;
    });
    CPdfDocument document(&tryWrong);
    EXPECT_EQ(LoadString(document, ReadFile(Fixture("r3-128-user.pdf"))), LoadResult::kCancelled);
    // Also proves that the callback ran at all; the optional has to hold a value before the next
    // two lines read through it.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->GetCode(), PdfErrorCode::kWrongPassword);
    EXPECT_EQ(refusal->GetMessage(), "Failed to authenticate password");
  }
  // A wrong password: a normal return that says so, with an empty document.
  for (const char* name : {"r2-40-user.pdf", "r3-128-user.pdf"}) {
    SCOPED_TRACE(name);
    const std::string file = ReadFile(Fixture(name));
    CPdfDocument document;
    EXPECT_EQ(LoadWithPassword(document, Bytes(file), Length(file), "wrong", true),
              LoadResult::kWrongPassword);
    EXPECT_TRUE(document.GetObjects().empty());
    // Loads into the same object that has just refused a password, so this also shows that a
    // failed load leaves the document fit for another one.
    EXPECT_EQ(LoadWithPassword(document, Bytes(file), Length(file), "user", false),
              LoadResult::kWrongPassword)
        << "the user password is not the owner password";
    EXPECT_TRUE(document.GetObjects().empty());
  }
}

TEST(PdfDocumentSecurityTest, TheLoaderTriesOwnerThenUserAndAsksUntilAPasswordFits) {
  const std::string file = ReadFile(Fixture("r3-128-user.pdf"));
  CRecordingCallback recorder;
  recorder.passwords = {"user"};
  CPdfDocument document(&recorder);
  EXPECT_EQ(LoadString(document, file), LoadResult::kLoaded);
  EXPECT_EQ(recorder.passwordRequests, 1);
  EXPECT_FALSE(document.GetObjects().empty());

  // The recorder counts across loads, so the counter is reset by hand before each load whose
  // requests are checked.
  recorder.passwordRequests = 0;
  recorder.passwords = {"nope", "also wrong", "owner"};
  EXPECT_EQ(LoadString(document, file), LoadResult::kLoaded);
  // "nope" and "also wrong" are each refused and lead to another request; the third, "owner",
  // fits.
  EXPECT_EQ(recorder.passwordRequests, 3);
  EXPECT_FALSE(document.GetObjects().empty());

  // Giving up after a refused password is a wrong password; giving up before any is not.
  recorder.passwords = {"nope"};
  recorder.passwordRequests = 0;
  EXPECT_EQ(LoadString(document, file), LoadResult::kWrongPassword);
  EXPECT_EQ(recorder.passwordRequests, 2) << "the second request was refused";
  EXPECT_TRUE(document.GetObjects().empty());
  // The previous load used up the list, so the very first request is turned down here. No password
  // has been refused in this load, hence cancelled and not wrong password.
  EXPECT_EQ(LoadString(document, file), LoadResult::kCancelled);
  EXPECT_TRUE(document.GetObjects().empty());

  // Without a callback there is nobody to ask, and the load throws where it would otherwise return
  // a result.
  CPdfDocument without;
  EXPECT_EQ(ErrorOf([&] { LoadString(without, file); }).second,
            "Document is encrypted but encryption callback is zero");
}

TEST(PdfDocumentSecurityTest, EncryptSaveAndLoadGivesTheSameObjects) {
  struct Case {
    int keyBits;
    int version;
    int revision;
  };
  // 40 bits go with version 1 and revision 2; the longer keys, 56 bits included, need version 2
  // and revision 3.
  for (const Case c : {Case{40, 1, 2}, Case{56, 2, 3}, Case{128, 2, 3}}) {
    SCOPED_TRACE(c.keyBits);
    // Encryption reports progress but cannot be cancelled.
    CRecordingCallback recorder;
    // The recorder turns down the "Encrypting" stage from its first report at 0 percent. If
    // Encrypt obeyed that answer, the reports would stop before the six expected below.
    recorder.refuseStage = "Encrypting";
    recorder.refuseAt = 0;
    CPdfDocument document(&recorder);
    LoadString(document,
               SimpleDocument({"BT (secret text) Tj ET"}).Object(9, "[(a) <62> /N]").Build());
    const auto before = ObjectTexts(document);
    PdfPermissions permissions;
    permissions.print = true;
    // Loading has reported progress too; clearing the list leaves only what Encrypt reports.
    recorder.reports.clear();
    document.Encrypt("owner pw", "user pw", c.keyBits, permissions);
    EXPECT_TRUE(document.IsEncrypted());
    ASSERT_EQ(recorder.reports.size(), 6u) << "one report per object";
    EXPECT_EQ(recorder.reports.front(), std::make_pair(std::string("Encrypting"), 0));
    // The percentage is taken before each object is handled: the sixth of six has index 5, and 5 *
    // 100 / 6 is 83 in whole numbers. 100 is therefore not reported.
    EXPECT_EQ(recorder.reports.back(), std::make_pair(std::string("Encrypting"), 83));
    CPdfDictionary* dictionary = EncryptionDictionary(document);
    ASSERT_NE(dictionary, nullptr);
    // The new dictionary takes the number after object 9, which was added to the document above.
    EXPECT_EQ(document.GetEncryptRef().GetObjNum(), 10);
    EXPECT_EQ(NumberOf(dictionary, "V"), c.version);
    EXPECT_EQ(NumberOf(dictionary, "R"), c.revision);
    EXPECT_EQ(NumberOf(dictionary, "Length"), c.keyBits);
    // In revision 3, -3900 is hex FFFFF0C4: the reserved high bits and bits 7 and 8 are set, the 4
    // is the print bit, and the other permission bits are clear. Revision 2 gives -64, hex
    // FFFFFFC0, with the print bit clear although printing was requested.
    EXPECT_EQ(NumberOf(dictionary, "P"), c.revision == 3 ? -3900 : -64);
    auto* u = dynamic_cast<CPdfString*>(dictionary->Get("U"));
    ASSERT_TRUE(u && u->GetLength() == 32);
    // Revision 3 computes only the first 16 bytes of /U; the other 16 are filler. This writer
    // fills them with the byte 1, so its output is predictable.
    if (c.revision == 3) {
      EXPECT_EQ(u->GetBytes().substr(16), std::string(16, '\x01'));
    }
    EXPECT_NE(ObjectTexts(document), before);

    const std::string saved = SaveToString(document);
    EXPECT_NE(saved.find("/Encrypt 10 0 R"), std::string::npos);

    // The reloaded file, still encrypted: the owner test fails for the user password and
    // the user test succeeds; the permissions read back are those given.
    bool checked = false;
    // The expectations inside run during the load, while the document is still encrypted. If the
    // loader never asked for a password they would be skipped unnoticed, which is what `checked`
    // guards against.
    CFunctionCallback check([&](CPdfDocument& encrypted, std::string& out) {
      EXPECT_FALSE(encrypted.CheckOwnerPassword("user pw"));
      EXPECT_TRUE(encrypted.CheckUserPassword("user pw"));
      EXPECT_TRUE(encrypted.CheckOwnerPassword("owner pw"));
      EXPECT_FALSE(encrypted.CheckUserPassword("owner pw"));
      PdfPermissions read;
      EXPECT_TRUE(encrypted.GetPermissions(read));
      // Revision 2 has no bit for plain printing.
      EXPECT_EQ(read, c.revision == 3 ? permissions : PdfPermissions{});
      checked = true;
      out = "user pw";
      return true;
    });
    CPdfDocument reloaded(&check);
    LoadString(reloaded, saved);
    EXPECT_TRUE(checked);
    EXPECT_EQ(reloaded.GetKeyLength(), c.keyBits);
    EXPECT_EQ(ObjectTexts(reloaded), before);
    EXPECT_EQ(SaveToString(reloaded).find("/Encrypt"), std::string::npos)
        << "a decrypted document is written without /Encrypt";
  }
}

// The joined content of page 1, decoded.
std::string FirstPageContent(CPdfDocument& document) {
  int size = 0;
  // With a null buffer the call only reports the number of bytes needed through `size`; the second
  // call then fills a string of exactly that length.
  document.GetPageContent(document.GetPage(1), nullptr, size);
  std::string content(static_cast<size_t>(size), '\0');
  document.GetPageContent(document.GetPage(1), reinterpret_cast<uint8_t*>(content.data()), size);
  return content;
}

// A document protected with the user password "user pw" whose encryption dictionary is moved
// out of the object table into the trailer (`inXrefStream` false) or into the dictionary of
// a cross-reference stream, as the format allows and some writers do. `extra` adds objects.
std::string DirectlyEncrypted(bool inXrefStream, const std::string& content,
                              const std::vector<std::pair<int, std::string>>& extra = {}) {
  CPdfBuilder builder = SimpleDocument({content});
  for (const auto& [number, entries] : extra)
    builder.Stream(number, entries, "stored bytes");
  CPdfDocument document;
  EXPECT_EQ(LoadString(document, builder.Build()), LoadResult::kLoaded);
  // Encrypt and save in the usual form first. The rest of the function is text editing on that
  // file: cut out the encryption object and write its dictionary directly where the reference
  // stood.
  document.Encrypt("owner pw", "user pw", 128, PdfPermissions{});
  const std::string saved = SaveToString(document);
  // Starting with the line break keeps the search from matching the tail of a longer number, such
  // as "17 0 obj" when looking for 7.
  const std::string header =
      "\r\n" + std::to_string(document.GetEncryptRef().GetObjNum()) + " 0 obj\r\n";
  const size_t start = saved.find(header);
  const size_t end = saved.find("\r\nendobj", start);
  const size_t id = saved.find("/ID [", saved.rfind("trailer"));
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_TRUE(start != std::string::npos && end != std::string::npos && id != std::string::npos);
  const std::string dictionary = saved.substr(start + header.size(), end - start - header.size());
  // The identifiers have to be carried over unchanged, closing bracket included: the file key is
  // computed from the first one, so another value would make the right password fail.
  const std::string ids = saved.substr(id, saved.find(']', id) + 1 - id);
  // The 2 steps over the line break before "xref", which stays with the objects and ends the last
  // of them.
  const size_t table = saved.rfind("\r\nxref\r\n") + 2;
  // The cut runs from the line break before the object header to the end of "\r\nendobj", which is
  // 8 characters long. The line break after it remains, so the neighbouring objects stay
  // separated. The old table and trailer are dropped.
  std::string file = saved.substr(0, start) + saved.substr(end + 8, table - end - 8);
  // In the first form the dictionary of object 99 takes the place of the trailer; its stream is
  // empty and lists no objects. In both forms there is no usable table of offsets, so the loader
  // has to find the objects by itself.
  if (inXrefStream)
    file += "99 0 obj\r\n<< /Type /XRef /Size 100 /Root 1 0 R " + ids + " /Encrypt " + dictionary +
            " /Length 0 >>\r\nstream\r\n\r\nendstream\r\nendobj\r\n";
  else
    file += "trailer\r\n<< /Size 100 /Root 1 0 R " + ids + " /Encrypt " + dictionary + " >>\r\n";
  return file + "startxref\r\n0\r\n%%EOF\r\n";
}

TEST(PdfDocumentSecurityTest, AnEncryptionDictionaryHeldDirectlyDecryptsAndIsSavedAsAnObject) {
  const std::string content = "BT /F1 12 Tf (secret words) Tj ET";
  for (const bool inXrefStream : {false, true}) {
    SCOPED_TRACE(inXrefStream ? "in a cross-reference stream" : "in the trailer");
    const std::string file = DirectlyEncrypted(inXrefStream, content);
    ASSERT_EQ(file.find("/Encrypt 7 0 R"), std::string::npos);
    CPdfDocument document;
    ASSERT_EQ(LoadWithPassword(document, Bytes(file), Length(file), "user pw", true),
              LoadResult::kLoaded);
    // The protection found in the file is remembered after decryption, and can be used to protect
    // the document the same way again.
    EXPECT_TRUE(document.GetLoadedProtection().has_value());
    EXPECT_EQ(FirstPageContent(document), content);
    ProtectAsLoaded(document, "user pw");
    const std::string saved = SaveToString(document);
    const std::string reference =
        "/Encrypt " + std::to_string(document.GetEncryptRef().GetObjNum());
    EXPECT_NE(saved.find(reference + " 0 R"), std::string::npos);
    CPdfDocument reloaded;
    ASSERT_EQ(LoadWithPassword(reloaded, Bytes(saved), Length(saved), "user pw", true),
              LoadResult::kLoaded);
    EXPECT_EQ(FirstPageContent(reloaded), content);
  }
}

// A stream whose filter this engine knows yet fails to decode after decryption says that the
// key or the encryption was misread: no copy is saved as if nothing were wrong. Unprotected,
// the same stream is kept as it was loaded.
TEST(PdfDocumentSecurityTest, StreamsThatFailToDecodeAfterDecryptionRefuseTheSave) {
  // The stored bytes of object 20 are plain text, not zlib data: the first byte, 's', is hex 73,
  // whose low digit 3 is not the 8 that marks deflate. Encryption and decryption give the text
  // back correctly, and only then does decoding fail.
  const std::vector<std::pair<int, std::string>> damaged = {{20, "/Filter /FlateDecode"}};
  const std::string file = DirectlyEncrypted(false, "BT ET", damaged);
  // Inflating every stream finds it, and so does the check before a change, which keeps no
  // decoded data.
  for (const bool inflate : {true, false}) {
    SCOPED_TRACE(inflate ? "InflateAllStreams" : "CheckStreamsIfDecrypted");
    CPdfDocument document;
    ASSERT_EQ(LoadWithPassword(document, Bytes(file), Length(file), "user pw", true),
              LoadResult::kLoaded);
    if (inflate)
      document.InflateAllStreams();
    else
      document.CheckStreamsIfDecrypted();
    EXPECT_EQ(document.GetDamagedStreamCount(), 1);
    // Protecting the document still succeeds; the refusal comes from the save.
    ProtectAsLoaded(document, "user pw");
    EXPECT_EQ(ErrorOf([&] { SaveToString(document); }),
              std::make_pair(
                  std::string("CPdfDocument::Save()"),
                  std::string("1 streams of the document cannot be decoded after decryption")));
  }

  // A filter this engine lacks is no sign of a wrong key; unprotected damage is kept.
  for (const auto& [protect, entries] :
       {std::pair{true, "/Filter /JBIG7Decode"}, {false, "/Filter /FlateDecode"}}) {
    CPdfBuilder builder = SimpleDocument({"BT ET"});
    builder.Stream(20, entries, "stored bytes");
    // Both variants carry the same object 20; only the first goes through encryption. The second
    // file is not encrypted, so the password given to its load is not needed.
    const std::string other =
        protect ? DirectlyEncrypted(false, "BT ET", {{20, entries}}) : builder.Build();
    CPdfDocument kept;
    ASSERT_EQ(LoadWithPassword(kept, Bytes(other), Length(other), "user pw", true),
              LoadResult::kLoaded);
    kept.InflateAllStreams();
    // The damage is counted in the unprotected file as well, but there it does not stop the save
    // below.
    EXPECT_EQ(kept.GetDamagedStreamCount(), protect ? 0 : 1);
    kept.DeflateAllStreams();
    ProtectAsLoaded(kept, "user pw");
    const std::string saved = SaveToString(kept);
    // The bytes are found in clear, so a document that was loaded unprotected stays so through
    // ProtectAsLoaded, and deflating has not touched the stream that could not be decoded.
    if (!protect) EXPECT_NE(saved.find("stream\r\nstored bytes\r\nendstream"), std::string::npos);
  }
}

// Every string in the object decoded, so that the same bytes compare equal whether a writer
// stored them literal or hexadecimal.
void DecodeStrings(IPdfObject* object) {
  // Strings can sit at any depth, so arrays and dictionaries are walked recursively. Of a stream
  // only the dictionary is visited, not the data. A null pointer or an object of another type
  // matches no branch and ends the descent; references are not followed, so objects that refer to
  // each other cause no endless loop.
  if (auto* text = dynamic_cast<CPdfString*>(object)) {
    text->Decode();
  } else if (auto* array = dynamic_cast<CPdfArray*>(object)) {
    for (int i = 0; i < array->GetCount(); ++i)
      DecodeStrings(array->GetAt(i));
  } else if (auto* dictionary = dynamic_cast<CPdfDictionary*>(object)) {
    for (int i = 0; i < dictionary->GetCount(); ++i)
      DecodeStrings(dictionary->GetEntryAt(i)->GetValue());
  } else if (auto* stream = dynamic_cast<CPdfStream*>(object)) {
    DecodeStrings(&stream->GetDictionary());
  }
}

// The indirect objects of a file as it stores them (still encrypted), as text by number.
std::map<int, std::string> StoredObjects(const std::string& file) {
  std::map<int, std::string> objects;
  const std::regex header(R"((^|\s)(\d+) \d+ obj)");
  for (auto it = std::sregex_iterator(file.begin(), file.end(), header);
       it != std::sregex_iterator(); ++it) {
    // Group 2 is the object number. The match itself may begin with the white space before it, so
    // its own position could be one character too early for the parser.
    const size_t at = static_cast<size_t>(it->position(2));
    int consumed = 0;
    auto object =
        CPdfIndirect::ParseFromBuf(Bytes(file) + at, Length(file) - static_cast<int>(at), consumed);
    DecodeStrings(object->GetObject());
    // If a number occurs more than once in the file, the later object replaces the earlier one, as
    // in a file with appended updates.
    objects[object->GetObjNum()] = RenderText(object->GetObject());
  }
  return objects;
}

// Protected again with the file key it was opened with (revisions 5 and 6 opened with the
// owner password keep it; up to revision 4 the same passwords and /ID make it again), a
// document is written with every string and stream nobody changed as the file stored it,
// encrypted bytes and all: RC4 gives them back by itself, AES by the IV each was decrypted
// with. What changed gets a fresh encryption and reads back as changed.
TEST(PdfDocumentSecurityTest, TheSameKeyWritesUnchangedStringsAndStreamsAsStored) {
  struct Case {
    const char* file;
    const char* user;
    bool keptByPolicy;  // ProtectAsLoaded keeps the key (else Encrypt with the same passwords)
  };
  // `user` is the password the copy is opened with at the end. The owner password is "owner" in
  // every case.
  const Case cases[] = {
      {"r2-40-user.pdf", "user", false},          {"r2-40-owner-only.pdf", "", false},
      {"r3-128-user.pdf", "user", false},         {"r3-128-restricted.pdf", "user", false},
      {"r4-rc4-user.pdf", "user", false},         {"r4-aes128-user.pdf", "user", false},
      {"r4-aes128-clearmeta.pdf", "user", false}, {"r5-aes256-user.pdf", "user", true},
      {"r6-aes256-user.pdf", "user", true},       {"r6-aes256-owner-only.pdf", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = ReadFile(Fixture(c.file));
    ASSERT_FALSE(file.empty());
    CPdfDocument document;
    ASSERT_EQ(
        LoadWithPassword(document, Bytes(file), Length(file), c.keptByPolicy ? "owner" : c.user),
        LoadResult::kLoaded);
    const int encryption = document.GetEncryptRef().GetObjNum();
    const int info = document.GetInfoRef().GetObjNum();
    // The change is made in the information dictionary, so the fixture has to have one; its number
    // is also the key used to take it out of the comparison.
    ASSERT_GT(info, 0);
    auto* infoDictionary =
        dynamic_cast<CPdfDictionary*>(document.ResolveReference(document.GetInfoRef()));
    ASSERT_NE(infoDictionary, nullptr);
    infoDictionary->SetOwned("Title", std::make_unique<CPdfString>("Changed"));
    // Neither this check nor the deflating may count as a change to a stream. Otherwise it would
    // be encrypted anew, and the comparison with the stored bytes would fail for AES, where a
    // fresh IV gives other bytes.
    document.CheckStreamsIfDecrypted();
    document.DeflateAllStreams();
    if (c.keptByPolicy)
      ProtectAsLoaded(document, "owner");
    else
      document.Encrypt("owner", c.user, *document.GetLoadedProtection());
    const std::string copy = SaveToString(document);

    std::map<int, std::string> stored = StoredObjects(file);
    std::map<int, std::string> written = StoredObjects(copy);
    ASSERT_FALSE(stored.empty());
    // The encryption dictionary may be written anew and under another number, so it is removed
    // from each map by the number it has there.
    stored.erase(encryption);
    written.erase(document.GetEncryptRef().GetObjNum());
    // The changed title has to show in the encrypted text of its object. Without this, an edit
    // that never reached the file would go unnoticed until the reload.
    EXPECT_NE(written.at(info), stored.at(info));
    written.erase(info);
    stored.erase(info);
    // Compares whole maps, so an object that is missing or has been added fails as well as one
    // whose bytes differ.
    EXPECT_EQ(written, stored);

    CPdfDocument again;
    // Opens the copy as user even where the owner password opened the original, so the user's way
    // to the key has to have survived too.
    ASSERT_EQ(LoadWithPassword(again, Bytes(copy), Length(copy), c.user, true),
              LoadResult::kLoaded);
    auto* title = dynamic_cast<CPdfString*>(
        dynamic_cast<CPdfDictionary*>(again.ResolveReference(again.GetInfoRef()))->Get("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetBytes(), "Changed");
  }
}

TEST(PdfDocumentSecurityTest, EncryptErrorsChangeNothing) {
  struct Case {
    const char* name;
    std::string id;
    const char* owner;
    int keyBits;
    const char* message;
  };
  // An empty `id` leaves /ID out of the trailer. That is no error in itself: those cases get as
  // far as the complaint about the owner password or the key length.
  const Case cases[] = {
      {"short identifier", "/ID [(short) (short)]", "o", 40, "Document ID error (wrong length)"},
      {"identifier not a string", "/ID [1 2]", "o", 40, "Document ID error"},
      {"empty owner password", "", "", 40, "Document cannot be encrypted without owner password"},
      {"key length 0", "", "o", 0, "Incorrect or unsupported key length"},
      {"key length 256", "", "o", 256, "Incorrect or unsupported key length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfBuilder builder = SimpleDocument({"q"});
    builder.Trailer("/Root 1 0 R /Info 3 0 R " + c.id);
    CPdfDocument document;
    LoadString(document, builder.Build());
    const auto before = ObjectTexts(document);
    const auto error = ErrorOf([&] { document.Encrypt(c.owner, "", c.keyBits, PdfPermissions{}); });
    EXPECT_EQ(error.first, "CPdfDocument::Encrypt()");
    EXPECT_EQ(error.second, c.message);
    EXPECT_FALSE(document.IsEncrypted());
    EXPECT_EQ(ObjectTexts(document), before);
    // The five objects are those of the simple document, so no encryption dictionary was left
    // behind by the failed call.
    EXPECT_EQ(document.GetObjects().size(), 5u);
  }

  CPdfDocument document;
  LoadString(document, SimpleDocument({"q"}).Build());
  PdfPermissions none;
  EXPECT_FALSE(document.GetPermissions(none));
  EXPECT_EQ(ErrorOf([&] { document.Decrypt("x", true); }).second,
            "Document is not currently encrypted");
  // Now the document is protected in memory, and a second Encrypt has to refuse; otherwise the
  // contents would be encrypted twice.
  EncryptWithRandomOwnerPassword(document, "", 40, none);
  EXPECT_EQ(ErrorOf([&] { document.Encrypt("o", "", 40, none); }).second,
            "Document is already encrypted");
}

// A file whose encryption dictionary is object 9 with `entries`.
std::string WithEncryption(
    const std::string& entries,
    const std::string& id = "/ID [<00112233445566778899aabbccddeeff> <00>]") {
  // The default /ID starts with 32 hexadecimal digits, the 16 bytes demanded of an identifier. The
  // second one is a single byte, and its length is not held against the file.
  CPdfBuilder builder = SimpleDocument({"q"});
  builder.Object(9, "<< " + entries + " >>")
      .Trailer("/Root 1 0 R /Info 3 0 R /Encrypt 9 0 R " + id);
  return builder.Build();
}

TEST(PdfDocumentSecurityTest, EncryptionDictionaryErrors) {
  // 64 hexadecimal digits make 32 bytes, the length /O and /U need in these revisions. The values
  // are made up and belong to no password.
  const std::string o = "/O <" + std::string(64, 'a') + ">";
  const std::string u = "/U <" + std::string(64, 'b') + ">";
  const std::string good = "/Filter /Standard " + o + " " + u + " /V 2 /R 3 /Length 128 /P -4";
  struct Case {
    const char* name;
    std::string file;
    const char* message;
  };
  // The entries are checked in a fixed order, and most cases hold just enough to reach the check
  // they name. "key too long" has no /V, for example, and still reports the key length, because
  // that is looked at before the version. Reordering the checks would change which message a file
  // gets.
  const Case cases[] = {
      {"no filter", WithEncryption(o + " " + u), "No filter record in encryption dictionary"},
      {"other filter", WithEncryption("/Filter /Other"), "Unsupported encryption filter"},
      {"no /O", WithEncryption("/Filter /Standard"),
       "No owner digest record in encryption dictionary"},
      {"short /O", WithEncryption("/Filter /Standard /O <00>"), "Incorrect owner digest"},
      {"no /U", WithEncryption("/Filter /Standard " + o),
       "No user digest record in encryption dictionary"},
      {"short /U", WithEncryption("/Filter /Standard " + o + " /U (x)"), "Incorrect user digest"},
      {"key too long", WithEncryption("/Filter /Standard " + o + " " + u + " /Length 256"),
       "Incorrect or unsupported key length"},
      {"key too short", WithEncryption("/Filter /Standard " + o + " " + u + " /Length 32"),
       "Incorrect or unsupported key length"},
      {"no /V", WithEncryption("/Filter /Standard " + o + " " + u), "Encryption version undefined"},
      {"/V 3", WithEncryption("/Filter /Standard " + o + " " + u + " /V 3 /R 3"),
       "Unsupported version of encryption"},
      {"no /R", WithEncryption("/Filter /Standard " + o + " " + u + " /V 2"),
       "Encryption revision undefined"},
      {"/R 4", WithEncryption("/Filter /Standard " + o + " " + u + " /V 2 /R 4"),
       "Unsupported revision"},
      {"V 1 with R 3", WithEncryption("/Filter /Standard " + o + " " + u + " /V 1 /R 3"),
       "Incompatible version/revision numbers"},
      {"no /P", WithEncryption("/Filter /Standard " + o + " " + u + " /V 2 /R 3"),
       "Permissions undefined"},
      {"short identifier", WithEncryption(good, "/ID [<0011> <0011>]"),
       "Document ID error (wrong length)"},
      {"identifier not a string", WithEncryption(good, "/ID [/N /N]"), "Document ID error"},
  };
  // Valid dictionaries of a kind this handler does not implement say so in their code, so
  // that a caller can tell "not yet supported" from "broken".
  const std::set<std::string> unsupported = {"other filter", "key too long", "key too short",
                                             "/V 3", "/R 4"};
  // The names double as keys into the set above, so renaming a case there and not here would make
  // it expect the malformed code.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRecordingCallback recorder;
    recorder.passwords = {"x"};
    CPdfDocument document(&recorder);
    const std::optional<PdfExcpt> error = CaughtError([&] { LoadString(document, c.file); });
    ASSERT_TRUE(error);
    // The error comes from verifying the dictionary and not from the password, although the
    // recorder has one to offer.
    EXPECT_EQ(error->GetFunction(), "Encryption data verification");
    EXPECT_EQ(error->GetMessage(), c.message);
    EXPECT_EQ(error->GetCode(), unsupported.count(c.name) != 0 ? PdfErrorCode::kUnsupported
                                                               : PdfErrorCode::kMalformed);
  }
}

template <typename ByteRange>
std::string Hex(const ByteRange& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Reading each element as an unsigned byte keeps both indexes within 0 to 15 even for a range of
  // signed char. The byte hex ab gives "a" and then "b".
  for (const std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// A document protected by hand with the user password "user pw", keyed with `fileId` and
// written with that /ID (none when empty) and, when `writeLength` is false, with no /Length
// in its encryption dictionary: what some writers leave out.
std::string ProtectedByHand(const std::string& content, const PdfProtection& protection,
                            const FileId& fileId, bool writeLength) {
  CPdfDocument document;
  EXPECT_EQ(LoadString(document, SimpleDocument({content}).Build()), LoadResult::kLoaded);
  const NewEncryption e = ComputeNewEncryption("owner pw", "user pw", protection, fileId);
  // Encrypts the objects directly, without Encrypt. The document does not know that it is
  // protected, so the save below writes no /Encrypt entry, and the rest of the function adds what
  // is wanted by hand.
  for (const auto& object : document.GetObjects())
    object->Crypt(e.fileKey.data(), e.fileKey.size());
  std::string saved = SaveToString(document);
  const size_t trailer = saved.rfind("trailer");
  const size_t id = saved.find("/ID [", trailer);
  // The /ID written by the save does not belong to the key, so it is removed. The edit lies behind
  // `trailer`, so that position stays valid, and `id` now marks where the replacement goes.
  saved.erase(id, saved.find(']', id) + 1 - id);
  if (!fileId.empty()) saved.insert(id, "/ID [<" + Hex(fileId) + "> <00>]");
  // Goes before the first ">>" after the trailer keyword, which is its end only because the
  // trailer holds no nested dictionary. The identifier strings are written apart, so they do not
  // form a ">>" of their own.
  saved.insert(saved.find(">>", trailer), " /Encrypt 99 0 R ");
  const std::string length =
      writeLength ? " /Length " + std::to_string(protection.keyBits) : std::string();
  // Comes last because it inserts text ahead of the trailer and would make the positions used
  // above wrong. The table is not extended, so the loader has to find object 99 without an entry
  // for it.
  saved.insert(saved.rfind("\r\nxref\r\n") + 2,
               "99 0 obj\r\n<< /Filter /Standard /V " + std::to_string(protection.version) +
                   " /R " + std::to_string(protection.revision) + length + " /P " +
                   std::to_string(protection.permissions) + " /O <" + Hex(e.params.ownerValue) +
                   "> /U <" + Hex(e.params.userValue) + "> >>\r\nendobj\r\n");
  return saved;
}

// Files readers open though the encryption dictionary or the trailer leaves something out: an
// /ID (the key is made with an empty one, and the copy gets an identifier of its own) or the
// /Length of a 128-bit key (the default of 40 bits is tried first).
TEST(PdfDocumentSecurityTest, EncryptionWithoutAnIdOrAKeyLengthOpensAsReadersOpenIt) {
  const std::string content = "BT /F1 12 Tf (secret words) Tj ET";
  const FileId id(16, 0xab);
  struct Case {
    const char* name;
    PdfProtection protection;
    FileId fileId;
    bool writeLength;
  };
  // The two 40-bit cases leave out /Length and fit the default at once. The 128-bit case without
  // /Length fails with 40 bits first, and the password is accepted only with the longer key.
  const Case cases[] = {
      {"no /ID", {.version = 2, .revision = 3, .keyBits = 128, .permissions = -4}, {}, true},
      {"no /ID, 40 bits",
       {.version = 1, .revision = 2, .keyBits = 40, .permissions = -4},
       {},
       false},
      {"no /Length, 128 bits",
       {.version = 2, .revision = 3, .keyBits = 128, .permissions = -4},
       id,
       false},
      {"no /Length, 40 bits",
       {.version = 2, .revision = 3, .keyBits = 40, .permissions = -4},
       id,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = ProtectedByHand(content, c.protection, c.fileId, c.writeLength);
    // Checks the constructed file itself: it has an /ID exactly when the case supplies one.
    ASSERT_EQ(file.find("/ID [") == std::string::npos, c.fileId.empty());
    // Trying a second key length must not turn a wrong password into an accepted one.
    CPdfDocument wrong;
    EXPECT_EQ(LoadWithPassword(wrong, Bytes(file), Length(file), "other", true),
              LoadResult::kWrongPassword);
    CPdfDocument document;
    ASSERT_EQ(LoadWithPassword(document, Bytes(file), Length(file), "user pw", true),
              LoadResult::kLoaded);
    EXPECT_EQ(document.GetKeyLength(), c.protection.keyBits);
    EXPECT_EQ(FirstPageContent(document), content);

    ProtectAsLoaded(document, "user pw");
    const std::string saved = SaveToString(document);
    // The copy states the key length even where the file left it out, so reopening it does not
    // depend on a default.
    EXPECT_NE(saved.find("/Length " + std::to_string(c.protection.keyBits)), std::string::npos);
    EXPECT_NE(saved.find("/ID [", saved.rfind("trailer")), std::string::npos);
    CPdfDocument reloaded;
    ASSERT_EQ(LoadWithPassword(reloaded, Bytes(saved), Length(saved), "user pw", true),
              LoadResult::kLoaded);
    EXPECT_EQ(FirstPageContent(reloaded), content);
  }
}

TEST(PdfDocumentSecurityTest, Revision2WithA128BitKeyNeverAuthenticates) {
  const std::string dictionary = "/Filter /Standard /O <" + std::string(64, 'a') + "> /U <" +
                                 std::string(64, 'b') + "> /V 1 /R 2 /Length 128 /P -4";
  int requests = 0;
  CFunctionCallback callback([&](CPdfDocument& document, std::string& out) {
    // The combination is accepted as a readable dictionary; it is the password check that fails,
    // so the loader goes on asking and does not throw.
    EXPECT_NO_THROW(document.ReadEncryptionParameters());
    EXPECT_FALSE(document.CheckUserPassword(""));
    out = "";
    // True for the first request only: the empty password is submitted and refused, then the
    // second request is turned down. That gives the two requests expected below.
    return ++requests == 1;
  });
  CPdfDocument document(&callback);
  LoadString(document, WithEncryption(dictionary));
  EXPECT_EQ(requests, 2);
  EXPECT_TRUE(document.GetObjects().empty());
}

// Our encrypted output, opened by an independent implementation.
TEST(PdfDocumentSecurityTest, QpdfOpensWhatEncryptWrites) {
  if (!QpdfAvailable()) GTEST_SKIP() << "qpdf is not installed";
  for (int keyBits : {40, 128}) {
    SCOPED_TRACE(keyBits);
    CPdfDocument document;
    const std::string file = ReadFile(Fixture("plain.pdf"));
    LoadString(document, file);
    document.Encrypt("owner", "user", keyBits, PdfPermissions{});
    const std::string encrypted = TemporaryPath("ostrel_qpdf_in_");
    const std::string decrypted = TemporaryPath("ostrel_qpdf_out_");
    // The file has to exist on disk before the commands run. SaveToFile takes the path as UTF-16,
    // hence the conversion.
    ASSERT_TRUE(SaveToFile(document, fs::path(encrypted).u16string()));
    // Only standard output is discarded, so what qpdf writes to the error stream still appears in
    // the test log.
    EXPECT_EQ(std::system(("qpdf --check --password=user " + encrypted + " >/dev/null").c_str()),
              0);
    EXPECT_EQ(
        std::system(("qpdf --password=user --decrypt " + encrypted + " " + decrypted).c_str()), 0);
    CPdfDocument back;
    // Loaded without a password callback, so this would throw if the file qpdf wrote were still
    // encrypted.
    LoadString(back, ReadFile(decrypted));
    // The other program may compress streams differently, so both documents are inflated before
    // their page content is compared.
    back.InflateAllStreams();
    CPdfDocument original;
    LoadString(original, file);
    original.InflateAllStreams();
    auto* title = dynamic_cast<CPdfDictionary*>(back.ResolveReference(back.GetInfoRef()));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(
        RenderText(title->Get("Title")),
        RenderText(dynamic_cast<CPdfDictionary*>(original.ResolveReference(original.GetInfoRef()))
                       ->Get("Title")));
    // Null buffers ask only for the sizes: the page content is compared by its decoded length,
    // while the title above is compared by its text.
    int size = 0, originalSize = 0;
    back.GetPageContent(back.GetPage(1), nullptr, size);
    original.GetPageContent(original.GetPage(1), nullptr, originalSize);
    EXPECT_EQ(size, originalSize);
    fs::remove(encrypted);
    fs::remove(decrypted);
  }
}

}  // namespace
}  // namespace pdf::testing
