/*
 * Runs real load, preview and rebrand jobs from a packed executable to the saved PDF, and checks
 * the hyperlink table, the messages, the progress and the written document. A test packs an entry,
 * starts a session on it and pumps the owner until idle, which takes the load to its end; then it
 * edits the table, starts a second job on an output path, pumps again and reads the saved bytes
 * back with Search. The owner records messages, notices, states and progress, and its onProgress
 * hook lets a test act in the middle of a job. Checks that need qpdf or pdftotext are skipped
 * where the program is not found.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "ostrel/BuildSettings.h"
#include "pdf/document/PdfDocument.h"
#include "platform/Utf8.h"
#include "session/RebrandSession.h"
#include "session/ValueCheck.h"
#include "tests/session/SessionFixtures.h"
#include "tests/support/TestOwner.h"

namespace ostrel {
namespace {

using testing::CTempFile;
using testing::CTestOwner;
using testing::EntrySpec;

// One set mark for each of the link document's five hyperlinks, so that a load withholds nothing.
// The parentheses matter: they ask for a count and a value, while braces would be read as a list
// of two marks.
const std::vector<bool> kAll(testing::kLinkDocumentHyperlinks, true);

using testing::EncryptedLinkDocument;
using testing::ReadFile;
using testing::Search;

// Members are destroyed in reverse order, so owner_ goes before the two temporary files its
// session was given. Tests that loop over packages make a CTestOwner of their own for each round
// and share only the files.
class RebrandSessionJobsTest : public ::testing::Test {
 protected:
  // Packs the entry and runs the load job; the session is Ready unless the load failed.
  CRebrandSession& Load(const EntrySpec& given) {
    packed_.Write(testing::PackedExecutable(given));
    CRebrandSession& session = owner_.CreateSession();
    // The check is an EXPECT because an ASSERT returns without a value and cannot stand in a
    // function that returns a reference. A refused start is therefore reported and the test goes
    // on, which is why the tests check for Ready themselves or rely on a later ASSERT.
    EXPECT_TRUE(session.Start(packed_.U16()));
    // Start only begins the load; pumping the owner is what brings it to its end. The load's
    // progress reports stay in owner_.progress afterwards, and a test that counts a later job's
    // reports has to clear them.
    owner_.RunUntilIdle();
    return session;
  }
  // Gives the values in the order shown: VisibleRows yields row numbers, and Row takes such a
  // number, not a place on the screen. The sort mode and hidden duplicates therefore change this
  // list, but not what Row(n) means.
  std::vector<std::u16string> ListedValues(CRebrandSession& session) {
    std::vector<std::u16string> values;
    for (int row : session.Table().VisibleRows())
      values.push_back(session.Table().Row(row).value);
    return values;
  }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> texts;
    for (const auto& m : owner_.messages)
      texts.push_back(m.text);
    return texts;
  }

  CTempFile packed_;
  CTempFile output_{".out.pdf"};
  CTestOwner owner_;
};

TEST_F(RebrandSessionJobsTest, LoadKeepsTheHyperlinksTheMaskAllows) {
  // Five marks for five hyperlinks, the second one clear, leave four rows. Rows are numbered after
  // the withholding, so result 2 becomes row 1.
  CRebrandSession& session = Load({testing::LinkDocument(), {true, false, true, true, true}, 0});
  ASSERT_EQ(session.State(), SessionState::Ready);
  EXPECT_EQ(ListedValues(session),
            (std::vector<std::u16string>{u"http://other.test/b", u"http://example.com/a",
                                         u"www.ostrel.test/x", u"mailto:me@ostrel.test"}));
  // Results 1 and 2 have the same value, so the list above cannot tell which of them was withheld.
  // The annotated flag of row 1 can.
  EXPECT_TRUE(session.Table().Row(0).annotated);
  EXPECT_FALSE(session.Table().Row(1).annotated) << "result 1 was withheld";
  // Progress moves with the work: 11 phases, loading the first five (up to 45 %), the search
  // the other six, never going back.
  ASSERT_FALSE(owner_.progress.empty());
  EXPECT_EQ(owner_.progress.front(), (std::pair<std::u16string, int>{u"Starting", 0}));
  EXPECT_EQ(owner_.progress.back(), (std::pair<std::u16string, int>{u"Done", 100}));
  // The highest position seen while parsing. Five of 11 phases end at 5 * 100 / 11 = 45 and four
  // at 36, so reaching 40 shows that the fifth phase of loading reported progress too.
  int loaded = 0, previous = 0;
  for (const auto& [text, position] : owner_.progress) {
    EXPECT_GE(position, previous) << "never back";
    previous = position;
    if (text == u"Initial parsing") {
      EXPECT_LE(position, 45);
      loaded = std::max(loaded, position);
    }
    if (text.starts_with(u"Searching")) {
      EXPECT_GE(position, 45);
    }
  }
  EXPECT_GE(loaded, 40) << "loading reaches the end of its share";
}

// A package packed when the search found only the classic results has a mask of their
// number: it still loads, with the results after them withheld. A mask over all results
// lists them all; a mask of any other size fails the load as before.
TEST_F(RebrandSessionJobsTest, AMaskOfTheClassicResultsStillLoads) {
  const std::string pdf = testing::LaterResultsDocument();
  const size_t classic = testing::kLinkDocumentHyperlinks;
  const size_t all = testing::kLaterResultsDocumentHyperlinks;
  // The classic results are 5 and the later ones add the three listed below, which makes 8. Masks
  // of 5 and 8 marks load, while 4, 6 and 9 fail.
  const struct {
    const char* name;
    size_t bits;
    size_t rows;  // 0: the load fails
  } cases[] = {
      {"the classic results", classic, classic}, {"all results", all, all},
      {"one bit too few", classic - 1, 0},       {"between the two sizes", classic + 1, 0},
      {"one bit too many", all + 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed load closes its owner, so the next round needs a fresh one. The fixture's packed_
    // file is simply written again before the next Start.
    CTestOwner owner;
    packed_.Write(testing::PackedExecutable({pdf, std::vector<bool>(c.bits, true)}));
    CRebrandSession& session = owner.CreateSession();
    ASSERT_TRUE(session.Start(packed_.U16()));
    owner.RunUntilIdle();
    if (c.rows == 0) {
      EXPECT_TRUE(owner.Closed());
      EXPECT_EQ(session.ErrorText(), u"Error loading embedded PDF");
      continue;
    }
    ASSERT_EQ(session.State(), SessionState::Ready);
    const std::vector<std::u16string> values = ListedValues(session);
    // Must stop the round on a wrong size: with fewer than 5 values, begin() + classic and the
    // index classic - 1 below would reach past the end.
    ASSERT_EQ(values.size(), c.rows);
    const std::vector<std::u16string> later = {u"http://direct.test/", u"https://s.test/",
                                               u"www.end.test"};
    // For the classic mask the range is empty, begin() + 5 being the end; for the full mask it
    // holds results 5 to 7 in order.
    EXPECT_EQ(std::vector<std::u16string>(values.begin() + classic, values.end()),
              c.rows == all ? later : std::vector<std::u16string>{});
    // The last classic result keeps its place at index 4, which shows that the later results are
    // appended and not mixed in. The marks of an older mask still mean the same hyperlinks because
    // of this.
    EXPECT_EQ(values[classic - 1], u"mailto:me@ostrel.test");
  }
}

// A row tells whether its value will be written in the fallback font, or cannot be written
// at all, so that the window can say so before the rebrand.
TEST_F(RebrandSessionJobsTest, RowsTellWhenTheFallbackFontIsUsed) {
  // The fixture is found from the source directory. Without the variable the path starts at the
  // current directory, so the tests must then be run from the source root.
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  const std::string pdf = ReadFile(std::filesystem::path(root ? root : ".") /
                                   "tests/fixtures/producers/subset_lacking.pdf");
  // Stops on an empty read, so that it does not turn up below as a failed load.
  ASSERT_FALSE(pdf.empty());
  // One mark is enough because this document has one hyperlink, and the count has to match for the
  // load to succeed.
  CRebrandSession& session = Load({pdf, {true}});
  ASSERT_EQ(session.State(), SessionState::Ready);
  CHyperlinkTable& table = session.Table();
  using Cause = CValueFinding::Cause;
  EXPECT_TRUE(table.FindingsOfRow(0).empty()) << "unchanged";
  const struct {
    const char16_t* value;
    bool fallback;
    const char16_t* unwritable;
  } cases[] = {
      {u"http://www.example.com/mm", false, u""},  // the subset has these
      {u"https://Shop.example-partner.com/?ref=QZ_9k&id=42", true, u""},
      {u"http://www.example.com/\u4F8B", false, u"\u4F8B"},
  };
  for (const auto& c : cases) {
    // The trace label cuts each UTF-16 unit to one char, so U+4F8B shows as the byte 8B. That
    // affects the label of a failure and not the value tested.
    SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
    // Each round edits the same row over the value of the round before, so the findings must
    // follow the latest value: the second value's fallback finding has to be gone again when the
    // third is entered.
    table.BeginEdit(0);
    table.EndEdit(0, std::u16string(c.value));
    const std::vector<CValueFinding>& findings = table.FindingsOfRow(0);
    EXPECT_EQ(HasFinding(findings, Cause::kFallbackFont), c.fallback);
    EXPECT_EQ(HasFinding(findings, Cause::kUnwritable), *c.unwritable != 0);
    // The unwritable finding has to come first in the list, and it names just the characters at
    // fault: U+4F8B, not the whole address.
    if (*c.unwritable != 0) EXPECT_EQ(findings.front().characters, c.unwritable);
  }
}

TEST_F(RebrandSessionJobsTest, LoadStartsWithThePackagesSortMode) {
  CRebrandSession& session = Load({testing::LinkDocument(), kAll, 4});
  ASSERT_EQ(session.State(), SessionState::Ready);
  EXPECT_EQ(session.Table().GetSortMode(), 4);
  EXPECT_EQ(session.Table().VisibleRows(), (std::vector<int>{1, 2, 0, 4, 3}));
}

// The link document with an encryption dictionary of a kind the engine does not implement.
std::string OtherFilterDocument() {
  const std::string id = "<" + std::string(32, '7') + ">";
  test::CPdfBuilder update;
  // The update adds object 20 and a trailer that still names the link document's own root and info
  // objects. The pages stay as they were, and the load fails on the encryption filter alone.
  update.Object(20, "<< /Filter /Other /V 1 /R 2 >>")
      .Trailer("/Root 1 0 R /Info 3 0 R /Encrypt 20 0 R /ID [" + id + " " + id + "]");
  return update.BuildUpdate(testing::LinkDocument());
}

// Every way a job fails, with the exact message shown and what follows: a failed load
// closes the owner, a failed rebrand leaves the session Ready. The message is the engine's
// own, or the job's default text where the engine raised nothing; the detail below it says
// where the engine met the fault.
TEST_F(RebrandSessionJobsTest, JobErrorsShowTheirExactMessage) {
  const std::string pdf = testing::LinkDocument();
  enum class Job { kLoad, kRebrand };
  struct Case {
    const char* name;
    // The fields are given in the order document, mask, sort mode, password flag, stored password
    // and tag. Those left out keep their defaults.
    EntrySpec given;
    Job job;
    const char16_t* message;
    const char16_t* detail;
    // Empty where a check of the package's mask or tag failed the job, since no engine error
    // stands behind the message then.
    std::optional<pdf::PdfErrorCode> code;
    const char16_t* advice;  // what the advice below the message says, besides the program
  };
  // Fragments are compared because the full advice also contains the name of the temporary program
  // file, which is checked separately below.
  const char16_t* const kMaskAdvice = u" lets you change does not fit its document";
  const char16_t* const kDamaged = u" cannot be read: the program file is damaged";
  // The mask cases give 6 and 4 marks for five hyperlinks, and the detail states both numbers. The
  // wrong tag comes with a mask of the right size, so it shares the mask advice but has no counts
  // to show.
  const Case cases[] = {
      {"one bit too many",
       {pdf, std::vector<bool>(6, true)},
       Job::kLoad,
       u"Error loading embedded PDF",
       u"The mask has 6 marks; the document has 5 hyperlinks.",
       std::nullopt,
       kMaskAdvice},
      {"one bit too few",
       {pdf, std::vector<bool>(4, true)},
       Job::kLoad,
       u"Error loading embedded PDF",
       u"The mask has 4 marks; the document has 5 hyperlinks.",
       std::nullopt,
       kMaskAdvice},
      {"all bits clear",
       {pdf, std::vector<bool>(5, false)},
       Job::kLoad,
       u"Error loading embedded PDF",
       u"",
       std::nullopt,
       u" lets you change none of its document's hyperlinks"},
      {"wrong tag",
       {pdf, kAll, 0, false, "", 0},
       Job::kLoad,
       u"Error loading embedded PDF",
       u"",
       std::nullopt,
       kMaskAdvice},
      {"no PDF at all",
       {"garbage that is no PDF", kAll},
       Job::kLoad,
       u"Unexpected character token",
       u"byte 0, in CPdfIndirect::ParseFromBuf()",
       pdf::PdfErrorCode::kMalformed,
       kDamaged},
      {"wrong stored password",
       {EncryptedLinkDocument("secret"), kAll, 0, true, "wrong"},
       Job::kLoad,
       u"Failed to authenticate password",
       u"",
       pdf::PdfErrorCode::kWrongPassword,
       u" is wrong, so the document cannot be opened"},
      {"unsupported protection",
       {OtherFilterDocument(), kAll},
       Job::kLoad,
       u"Unsupported encryption filter",
       u"",
       pdf::PdfErrorCode::kUnsupported,
       u" uses a kind of protection or a feature that Ostrel cannot read"},
      // The table takes any value (the session refuses an empty one, and so does Rebrand):
      // the engine's refusal is what remains when one reaches it.
      {"a value replaced by nothing",
       {pdf, kAll},
       Job::kRebrand,
       u"Invalid request - original or replacement string is undefined",
       u"",
       pdf::PdfErrorCode::kInvalidRequest,
       u"Ostrel could not write your values into the document of "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTestOwner owner;
    packed_.Write(testing::PackedExecutable(c.given));
    CRebrandSession& session = owner.CreateSession();
    ASSERT_TRUE(session.Start(packed_.U16()));
    owner.RunUntilIdle();
    if (c.job == Job::kRebrand) {
      ASSERT_EQ(session.State(), SessionState::Ready);
      // EndEdit on the table sets the value even without a BeginEdit before it. The session's own
      // EndEdit would refuse the empty text and the job would have nothing to fail on.
      session.Table().EndEdit(0, u"");
      // A true result means that the job has begun, not that it will succeed. The failure shows
      // after pumping, through JobSucceeded and the error fields.
      ASSERT_TRUE(session.StartRebrand(output_.U16()));
      owner.RunUntilIdle();
      EXPECT_EQ(session.State(), SessionState::Ready);
      EXPECT_FALSE(owner.Closed());
    } else {
      EXPECT_TRUE(owner.Closed());
    }
    EXPECT_FALSE(session.JobSucceeded());
    EXPECT_EQ(session.ErrorText(), c.message);
    EXPECT_EQ(session.ErrorDetail(), c.detail);
    EXPECT_EQ(session.ErrorCode(), c.code);
    // Exactly one box is shown for a failure. The ASSERT also guards the messages[0] reads that
    // follow.
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].text, c.message);
    EXPECT_EQ(owner.messages[0].details, c.detail);
    const std::u16string& advice = owner.messages[0].advice;
    EXPECT_NE(advice.find(c.advice), std::u16string::npos) << platform::Utf16ToUtf8(advice);
    EXPECT_NE(advice.find(packed_.Path().filename().u16string()), std::u16string::npos)
        << "the program file is named";
    EXPECT_EQ(owner.messages[0].caption, u"Ostrel");
    // Errors of a job that ran use OkForeground, while a Start that is refused before a job begins
    // shows its box with the plain Ok style.
    EXPECT_EQ(owner.messages[0].style, MessageStyle::OkForeground);
  }
}

TEST_F(RebrandSessionJobsTest, PreviewSavesAnUnchangedCopy) {
  CRebrandSession& session = Load({testing::LinkDocument(), kAll});
  ASSERT_EQ(session.State(), SessionState::Ready);
  ASSERT_TRUE(session.StartPreview(output_.U16()));
  owner_.RunUntilIdle();
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(session.JobSucceeded());
  const std::string saved = ReadFile(output_.Path());
  // Compares the hyperlinks found and not the bytes, because a saved copy need not be identical to
  // its source to be unchanged for the reader.
  EXPECT_EQ(Search(saved, "").values, Search(testing::LinkDocument(), "").values);
  if (testing::HaveProgram("qpdf")) {
    // 2>&1 joins both output streams, so the phrase is found whichever of them qpdf uses.
    EXPECT_NE(testing::CommandOutput("qpdf --check '" + output_.Path().string() + "' 2>&1")
                  .find("No syntax or stream encoding errors"),
              std::string::npos);
  }
}

TEST_F(RebrandSessionJobsTest, RebrandWritesTheNewValues) {
  CRebrandSession& session = Load({testing::LinkDocument(), kAll});
  ASSERT_EQ(session.State(), SessionState::Ready);
  CHyperlinkTable& table = session.Table();
  table.SetHideDuplicates(true);  // row 2 follows row 1
  table.BeginEdit(1);
  table.EndEdit(1, u"http://mine.test/aff=1");
  table.BeginEdit(3);
  table.EndEdit(3, u"www.mine.test/y");
  // Drops the load's reports. They include "Initial parsing" as well and would satisfy the count
  // for the first half even if the rebrand reported no parsing of its own.
  owner_.progress.clear();
  ASSERT_TRUE(session.StartRebrand(output_.U16()));
  owner_.RunUntilIdle();
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(session.JobSucceeded());
  // Two edits make three requests: row 1, its hidden duplicate row 2, and row 3. The two untouched
  // rows make none.
  EXPECT_EQ(session.Table().Requests().size(), 3u);
  // Loading fills the first half of the bar, replacing and saving the second.
  int halves[2] = {0, 0};
  for (const auto& [text, position] : owner_.progress) {
    if (text == u"Initial parsing") {
      EXPECT_LE(position, 50);
      ++halves[0];
    }
    if (text.starts_with(u"Applying") || text == u"Saving document") {
      EXPECT_GE(position, 50);
      ++halves[1];
    }
  }
  // The loop above checks positions just for the reports it meets, so these counts keep it from
  // passing when a half reported nothing.
  EXPECT_GT(halves[0], 0);
  EXPECT_GT(halves[1], 0);
  EXPECT_EQ(owner_.progress.back(), (std::pair<std::u16string, int>{u"Done", 100}));
  const std::string saved = ReadFile(output_.Path());
  EXPECT_EQ(Search(saved, "").values,
            (std::vector<std::u16string>{u"http://other.test/b", u"http://mine.test/aff=1",
                                         u"http://mine.test/aff=1", u"www.mine.test/y",
                                         u"mailto:me@ostrel.test"}));
  // Reads the visible page text, with the words around the links, so a change made in the link
  // annotations alone would not pass.
  if (testing::HaveProgram("pdftotext")) {
    const std::string text =
        testing::CommandOutput("pdftotext -q '" + output_.Path().string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("See http://mine.test/aff=1 and www.mine.test/y here"), std::string::npos)
        << text;
    EXPECT_NE(text.find("mailto:me@ostrel.test"), std::string::npos) << text;
  }
  if (testing::HaveProgram("qpdf")) {
    // The JSON lists the PDF objects, where the targets of link annotations stand. The old address
    // must be gone there too, or a click would still lead to it.
    const std::string json = testing::CommandOutput("qpdf --json=1 --json-key=objects '" +
                                                    output_.Path().string() + "' 2>/dev/null");
    EXPECT_NE(json.find("http://mine.test/aff=1"), std::string::npos) << json;
    EXPECT_EQ(json.find("http://example.com/a"), std::string::npos);
  }
}

// The window passes every edit through the session: one typed while the rebrand runs is
// refused with a notice in the status area, not a box (it could never reach the file being
// written), and the saved document has exactly the values typed before.
TEST_F(RebrandSessionJobsTest, EditsDuringARunningRebrandAreRefusedVisibly) {
  CRebrandSession& session = Load({testing::LinkDocument(), kAll});
  ASSERT_TRUE(session.BeginEdit(0));
  ASSERT_TRUE(session.EndEdit(0, u"http://before.test/"));
  int tries = 0;
  // Set after the load, so it sees the rebrand's reports. The counter is reached only once the
  // state is Rebranding, and it lets the block run a single time; without it each further report
  // would add five more notices.
  owner_.onProgress = [&](const std::u16string&, int) {
    if (owner_.states.back() != SessionState::Rebranding || tries++ > 0) return;
    // Five different ways to change values, each refused with a false result and one notice, which
    // gives the 5 notices counted below.
    EXPECT_FALSE(session.BeginEdit(1));
    EXPECT_FALSE(session.EndEdit(1, u"http://during.test/"));
    EXPECT_FALSE(session.SetHideDuplicates(true));
    EXPECT_FALSE(session.ResetValues());
    EXPECT_FALSE(session.UndoChange(0));
  };
  ASSERT_TRUE(session.StartRebrand(output_.U16()));
  owner_.RunUntilIdle();
  ASSERT_TRUE(session.JobSucceeded());
  EXPECT_TRUE(owner_.messages.empty());
  ASSERT_EQ(owner_.notices.size(), 5u);
  for (const auto& notice : owner_.notices) {
    EXPECT_EQ(notice,
              u"Values cannot be changed while an operation is in progress: wait until it has "
              u"finished, or press Cancel.");
  }
  // The refused edit must leave the table alone as well as the file. A value kept here would show
  // the user something that the saved PDF does not have.
  EXPECT_EQ(session.Table().Row(1).value, u"http://example.com/a");
  EXPECT_FALSE(session.Table().HideDuplicates());
  EXPECT_EQ(Search(ReadFile(output_.Path()), "").values,
            (std::vector<std::u16string>{u"http://before.test/", u"http://example.com/a",
                                         u"http://example.com/a", u"www.ostrel.test/x",
                                         u"mailto:me@ostrel.test"}));
  // Back in Ready the same edit goes through.
  EXPECT_TRUE(session.EndEdit(1, u"http://after.test/"));
  EXPECT_EQ(session.Table().Row(1).value, u"http://after.test/");
}

TEST_F(RebrandSessionJobsTest, RebrandWithoutChangesSavesACopy) {
  CRebrandSession& session = Load({testing::LinkDocument(), kAll});
  // StartRebrand itself needs no changed value. MayRebrand is the call that refuses when nothing
  // was typed, and it is not asked here. With no requests the copy still has its five hyperlinks.
  ASSERT_TRUE(session.StartRebrand(output_.U16()));
  owner_.RunUntilIdle();
  EXPECT_TRUE(session.JobSucceeded());
  EXPECT_TRUE(session.Table().Requests().empty());
  EXPECT_EQ(Search(ReadFile(output_.Path()), "").values.size(), testing::kLinkDocumentHyperlinks);
}

TEST_F(RebrandSessionJobsTest, ProtectedEntriesLoadAndSaveProtected) {
  // The revision 6 and the key length 256 set here are read back from the saved copy further down,
  // the first by qpdf and the second by Search.
  pdf::PdfProtection aes256{5, 6, 256, -3904};
  aes256.strings = aes256.streams = aes256.embeddedFiles = pdf::CryptMethod::kAesV3;
  const struct {
    const char* name;
    std::string userPassword;                           // of the document
    std::string stored;                                 // in the package
    std::string reopen;                                 // what opens the saved copy
    std::optional<pdf::PdfProtection> protection = {};  // 128-bit RC4 when empty
  } cases[] = {
      {"stored password", "secret", "secret", "secret"},
      {"empty stored password: the default loads, the copy has an empty user password",
       settings::kDefaultPassword, "", ""},
      {"owner password stored: the copy opens with the user password", "secret", "owner", "secret"},
      {"AES-256", "secret", "secret", "secret", aes256},
      {"AES-256, owner password stored", "secret", "owner", "secret", aes256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTestOwner owner;
    // The fourth field marks the entry as protected and the fifth is the password stored in the
    // package, which may differ from the one that the document was encrypted with.
    packed_.Write(testing::PackedExecutable(
        {EncryptedLinkDocument(c.userPassword, c.protection), kAll, 0, true, c.stored}));
    CRebrandSession& session = owner.CreateSession();
    ASSERT_TRUE(session.Start(packed_.U16()));
    owner.RunUntilIdle();
    ASSERT_EQ(session.State(), SessionState::Ready);
    session.Table().EndEdit(0, u"http://mine.test/");
    ASSERT_TRUE(session.StartRebrand(output_.U16()));
    owner.RunUntilIdle();
    ASSERT_TRUE(session.JobSucceeded());
    const std::string saved = ReadFile(output_.Path());
    // Opens the copy with the user password even where the package stored the owner's, so saving
    // must carry over the document's own user password rather than the one used to open it.
    const testing::Found found = Search(saved, c.reopen);
    EXPECT_EQ(found.keyLength, c.protection ? 256 : 128)
        << "protected again with the same key length";
    ASSERT_FALSE(found.values.empty());
    EXPECT_EQ(found.values[0], u"http://mine.test/");
    // An attempt without a password has to throw, which proves that the copy is really encrypted.
    // The case whose user password is empty is left out, as it would open.
    if (!c.reopen.empty()) {
      EXPECT_THROW(Search(saved, ""), pdf::PdfExcpt);
    }
    if (testing::HaveProgram("qpdf")) {
      const std::string path = output_.Path().string();
      // qpdf must report the same security revision as the source had: 6 for AES-256 and 3 for the
      // 128-bit RC4 default.
      EXPECT_NE(testing::CommandOutput("qpdf --show-encryption --password='" + c.reopen + "' '" +
                                       path + "' 2>&1")
                    .find(c.protection ? "R = 6" : "R = 3"),
                std::string::npos);
    }
  }
}

TEST_F(RebrandSessionJobsTest, FlaggedEntryOfAnUnprotectedDocumentIsSavedUnprotected) {
  // The flag and the password say protected, but the document is not encrypted. The document
  // decides: it loads, and the copy has key length 0, which stands for no encryption.
  CRebrandSession& session = Load({testing::LinkDocument(), kAll, 0, true, "pw"});
  ASSERT_EQ(session.State(), SessionState::Ready);
  ASSERT_TRUE(session.StartPreview(output_.U16()));
  owner_.RunUntilIdle();
  ASSERT_TRUE(session.JobSucceeded());
  EXPECT_EQ(Search(ReadFile(output_.Path()), "").keyLength, 0);
}

TEST_F(RebrandSessionJobsTest, CancelDuringEachJob) {
  struct Case {
    const char* name;
    int job;                // 0 load, 1 preview, 2 rebrand
    const char16_t* stage;  // the progress report at which the user cancels
  };
  const Case cases[] = {
      {"load, while parsing", 0, u"Initial parsing"},
      {"load, while searching", 0, u"Searching in link annotations"},
      {"preview, while saving", 1, u"Saving document"},
      {"rebrand, while replacing", 2, u"Applying replacements in text streams"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTestOwner owner;
    // A new output for each case, so that a file left by the cancelled preview cannot be taken for
    // one written by the cancelled rebrand.
    CTempFile output(".cancel.pdf");
    packed_.Write(testing::PackedExecutable({testing::LinkDocument(), kAll}));
    CRebrandSession& session = owner.CreateSession();
    owner.onProgress = [&](const std::u16string& text, int) {
      // The stage text picks the job. The saving and replacing stages do not come up while
      // loading, so in those cases the load runs through to Ready and the cancel falls in the
      // second job.
      if (text == c.stage && session.State() != SessionState::Ready) session.Cancel();
    };
    ASSERT_TRUE(session.Start(packed_.U16()));
    owner.RunUntilIdle();
    if (c.job == 0) {
      EXPECT_TRUE(owner.Closed());
      // A cancelled load has no state of its own: the session goes back to Starting and the owner
      // is closed, without a message.
      EXPECT_EQ(session.State(), SessionState::Starting);
      EXPECT_TRUE(owner.messages.empty());
      continue;
    }
    ASSERT_EQ(session.State(), SessionState::Ready);
    session.Table().EndEdit(2, u"www.changed.test");
    ASSERT_TRUE(c.job == 1 ? session.StartPreview(output.U16())
                           : session.StartRebrand(output.U16()));
    owner.RunUntilIdle();
    EXPECT_EQ(session.State(), SessionState::Ready);
    EXPECT_FALSE(owner.Closed());
    EXPECT_TRUE(owner.messages.empty()) << "a cancelled job shows nothing";
    // Checked for the rebrand alone, which is cancelled while replacing and so before saving. The
    // preview is cancelled in the middle of its save, and this test makes no statement about its
    // file.
    if (c.job == 2) {
      EXPECT_FALSE(std::filesystem::exists(output.Path())) << "nothing was saved";
    }
  }
}

}  // namespace
}  // namespace ostrel
