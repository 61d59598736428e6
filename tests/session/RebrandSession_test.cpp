/*
 * Checks the rules a session keeps around its jobs, with scripted jobs in place of the PDF work:
 * what Start accepts, the order of states, messages, closing, edits, progress and proposed file
 * names. The usual path writes a package, starts the session and pumps the owner until the load
 * has reached Ready; the scripted session's outcome field then decides how the next job ends.
 * Hooks on the owner act at the "Working" report, which is how a test cancels or tries to close in
 * the middle of a job. Messages, states and progress pile up in the owner, so tests clear them
 * between steps.
 */
#include "session/RebrandSession.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "ostrel/BuildSettings.h"
#include "package/PackageFormat.h"
#include "package/PackageWriter.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "platform/Utf8.h"
#include "session/TextConversion.h"
#include "tests/package/TestImage.h"
#include "tests/support/ScriptedSession.h"
#include "tests/support/TestOwner.h"

namespace ostrel {
namespace {

using testing::CTempFile;
using testing::CTestOwner;

using testing::CScriptedSession;
using testing::Outcome;
using Ended = CRebrandSession::JobOutcome;

// A packed executable with the given number of entries.
class RebrandSessionTest : public ::testing::Test {
 protected:
  void WritePackage(int entries, const std::string& affiliate = "aff1",
                    const std::u16string& name = u"report.pdf") {
    file_.Write(testing::ScriptedPackage(entries, affiliate, name));
  }
  // Created on first use, so tests that build their own owners leave the fixture's owner without a
  // session. The pointer does not own anything: the session belongs to owner_, which created it.
  CScriptedSession& Session() {
    if (session_ == nullptr) session_ = &owner_.CreateSession<CScriptedSession>();
    return *session_;
  }
  // Starts the session and runs the load to Ready.
  void StartReady() {
    WritePackage(1);
    // An ASSERT in a helper leaves the helper and not the test that called it, so after a failure
    // here the test body still runs.
    ASSERT_TRUE(Session().Start(file_.U16()));
    owner_.RunUntilIdle();
    ASSERT_EQ(Session().State(), SessionState::Ready);
    // Later tests compare the whole list of states, so the load's own Starting, Loading and Ready
    // must not be in it.
    owner_.states.clear();
    owner_.progress.clear();
  }

  CTempFile file_;
  CTestOwner owner_;
  CScriptedSession* session_ = nullptr;
};

// The system's text stays the first line; below it the program file is named with what is
// wrong and what to do.
TEST_F(RebrandSessionTest, StartRefusesAnythingButOneEntry) {
  const std::u16string program = file_.Path().filename().u16string();
  const struct {
    int entries;  // -1: no file at all; -2: the program cut short
    // Compared as the beginning of the advice. For the file that cannot be read, the text after
    // the colon is left open.
    std::u16string advice;
  } cases[] = {
      {0, program + u" holds no document to rebrand"},
      {2, program + u" holds 2 documents, but Ostrel opens exactly one"},
      {-1, u"Ostrel could not read its own program file, ostrel.exe: "},
      {-2, u"This program file, " + program + u", is damaged (cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entries);
    CTestOwner owner;
    auto& session = owner.CreateSession<CScriptedSession>();
    if (c.entries >= 0) WritePackage(c.entries);
    if (c.entries == -2) {
      testing::Bytes bytes = testing::ScriptedPackage();
      // Cuts the last 18 bytes off a good package. The package must be longer than that, as the
      // subtraction is unsigned and would wrap to a huge size.
      bytes.resize(bytes.size() - 18);
      file_.Write(bytes);
    }
    const std::u16string path = c.entries != -1 ? file_.U16() : u"/nonexistent/ostrel.exe";
    // A refused Start shows its message at once, with no pumping. The state list below holds
    // Starting alone: Loading was not entered and no job is left running.
    EXPECT_FALSE(session.Start(path));
    ASSERT_EQ(owner.messages.size(), 1u);
    EXPECT_EQ(owner.messages[0].text, u"Error loading embedded PDF");
    EXPECT_TRUE(owner.messages[0].advice.starts_with(c.advice))
        << platform::Utf16ToUtf8(owner.messages[0].advice);
    EXPECT_EQ(owner.messages[0].caption, u"Ostrel");
    EXPECT_EQ(owner.messages[0].style, MessageStyle::Ok);
    EXPECT_FALSE(session.IsJobRunning());
    EXPECT_EQ(owner.states, std::vector<SessionState>{SessionState::Starting});
  }
}

TEST_F(RebrandSessionTest, LoadRunsToReady) {
  // The space, & and = are there to be escaped: they turn into %20, %26 and %3D. Unescaped, x=2
  // would be read as a second query parameter.
  WritePackage(1, "aff 1&x=2");
  ASSERT_TRUE(Session().Start(file_.U16()));
  // Looked at before pumping: Start has switched the state and begun the job, but its end is not
  // handled until the owner runs.
  EXPECT_EQ(Session().State(), SessionState::Loading);
  EXPECT_TRUE(Session().IsJobRunning());
  owner_.RunUntilIdle();
  EXPECT_EQ(owner_.states, (std::vector<SessionState>{SessionState::Starting, SessionState::Loading,
                                                      SessionState::Ready}));
  EXPECT_EQ(Session().loadSucceededCalls, 1);
  EXPECT_TRUE(owner_.messages.empty());
  EXPECT_FALSE(owner_.Closed());
  // The affiliate value is one query value: its reserved characters are escaped.
  EXPECT_EQ(Session().AffiliateAddress(),
            AnsiToUtf16(settings::kProductSite) + u"/VantryEdition/?affId=aff%201%26x%3D2");
  EXPECT_EQ(CRebrandSession::HelpAddress(),
            AnsiToUtf16(settings::kProductSite) + u"/help#Application");
  ASSERT_FALSE(owner_.progress.empty());
  EXPECT_EQ(owner_.progress.front(), (std::pair<std::u16string, int>{u"Starting", 0}));
  EXPECT_EQ(owner_.progress.back(), (std::pair<std::u16string, int>{u"Done", 100}));
}

TEST_F(RebrandSessionTest, FailedOrCancelledLoadCloses) {
  struct Case {
    const char* name;
    Outcome outcome;
    bool cancel;
    std::vector<std::u16string> messages;
  };
  const Case cases[] = {
      {"failure shows the job's error", Outcome::Fail, false, {u"engine said no"}},
      {"cancel closes silently", Outcome::WaitForCancel, true, {}},
      {"an escaping exception counts as a cancel", Outcome::Throw, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritePackage(1);
    CTestOwner owner;
    auto& session = owner.CreateSession<CScriptedSession>();
    session.outcome = c.outcome;
    if (c.cancel) {
      owner.onProgress = [&](const std::u16string& text, int) {
        // Cancels from inside the progress report, while the job is running. A WaitForCancel job
        // depends on this to end.
        if (text == u"Working") session.Cancel();
      };
    }
    ASSERT_TRUE(session.Start(file_.U16()));
    owner.RunUntilIdle();
    EXPECT_TRUE(owner.Closed());
    // Failure, cancel and exception lead to the same end: back in Starting with the owner closed.
    // What tells them apart is whether a message was shown.
    EXPECT_EQ(session.State(), SessionState::Starting);
    EXPECT_EQ(session.loadSucceededCalls, 0);
    std::vector<std::u16string> texts;
    for (const auto& m : owner.messages) {
      texts.push_back(m.text);
      EXPECT_EQ(m.caption, u"Ostrel");
      EXPECT_EQ(m.style, MessageStyle::OkForeground);
      // shownIn is the state at the moment the box opened. The session must leave Loading first
      // and show the message afterwards, and the other order would fail here.
      EXPECT_EQ(m.shownIn, SessionState::Starting) << "no progress bar is left under it";
    }
    EXPECT_EQ(texts, c.messages);
  }
}

TEST_F(RebrandSessionTest, PreviewAndRebrandReturnToReady) {
  StartReady();
  struct Case {
    const char* name;
    bool rebrand;
    Outcome outcome;
    std::vector<std::u16string> messages;
    Ended ended;
  };
  const Case cases[] = {
      {"preview succeeds without a message", false, Outcome::Succeed, {}, Ended::Saved},
      {"rebrand succeeds without a message", true, Outcome::Succeed, {}, Ended::Saved},
      {"preview failure", false, Outcome::Fail, {u"engine said no"}, Ended::Failed},
      {"rebrand failure", true, Outcome::Fail, {u"engine said no"}, Ended::Failed},
      {"the detail goes with the text",
       true,
       Outcome::FailWithDetail,
       {u"engine said no"},
       Ended::Failed},
      {"cancelled preview", false, Outcome::WaitForCancel, {}, Ended::Cancelled},
      {"cancelled rebrand", true, Outcome::WaitForCancel, {}, Ended::Cancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one session, each starting from the Ready state that the one before returned
    // to, so the records have to be emptied between them.
    owner_.states.clear();
    owner_.messages.clear();
    Session().outcome = c.outcome;
    owner_.onProgress = [&](const std::u16string& text, int) {
      if (text == u"Working" && c.outcome == Outcome::WaitForCancel) Session().Cancel();
    };
    // The counter runs on over the cases, so the difference is compared: a rebrand prepares once,
    // and a preview does not.
    const int prepared = Session().prepareCalls;
    ASSERT_TRUE(c.rebrand ? Session().StartRebrand(u"out.pdf")
                          : Session().StartPreview(u"out.pdf"));
    EXPECT_EQ(Session().OutputPath(), u"out.pdf");
    EXPECT_EQ(Session().prepareCalls, prepared + (c.rebrand ? 1 : 0));
    // Asked before the owner is pumped, so the first job is certainly still running. The refused
    // call must not disturb it, as the states below show a single run.
    EXPECT_FALSE(Session().StartPreview(u"again.pdf")) << "one job at a time";
    owner_.RunUntilIdle();
    const SessionState running = c.rebrand ? SessionState::Rebranding : SessionState::Extracting;
    EXPECT_EQ(owner_.states, (std::vector<SessionState>{running, SessionState::Ready}));
    std::vector<std::u16string> texts;
    for (const auto& m : owner_.messages) {
      texts.push_back(m.text);
      EXPECT_EQ(m.shownIn, SessionState::Ready) << "no progress bar is left under it";
      EXPECT_FALSE(m.advice.empty());
    }
    EXPECT_EQ(texts, c.messages);
    if (c.outcome == Outcome::FailWithDetail)
      EXPECT_EQ(owner_.messages.at(0).details, u"out.pdf\r\nPermission denied");
    // Failed and cancelled jobs both return to Ready, so the state cannot tell them apart.
    // LastOutcome can.
    EXPECT_EQ(Session().LastOutcome(), c.ended);
    EXPECT_FALSE(owner_.Closed());
  }
}

TEST_F(RebrandSessionTest, CloseRule) {
  StartReady();
  EXPECT_TRUE(Session().CanClose()) << "no job runs";
  EXPECT_TRUE(owner_.messages.empty());

  // Answering No lets the job finish; the window stays.
  Session().outcome = Outcome::WaitForCancel;
  owner_.answer = MessageAnswer::No;
  // The first report tries to close and gets No, the second shows that the job goes on, and the
  // third cancels it, since a WaitForCancel job would not end by itself.
  int reports = 0;
  owner_.onProgress = [&](const std::u16string& text, int) {
    if (text != u"Working") return;
    if (++reports == 1) {
      EXPECT_FALSE(Session().CanClose());
    }
    if (reports == 3) Session().Cancel();  // the user presses Cancel later
  };
  ASSERT_TRUE(Session().StartRebrand(u"out.pdf"));
  owner_.RunUntilIdle();
  ASSERT_EQ(owner_.messages.size(), 1u);
  EXPECT_EQ(owner_.messages[0].text, u"Operation in progress.\r\nDo you want to cancel and exit?");
  EXPECT_EQ(owner_.messages[0].caption, u"Warning");
  EXPECT_EQ(owner_.messages[0].style, MessageStyle::YesNo);
  EXPECT_GE(reports, 3) << "the job went on after No";
  EXPECT_FALSE(owner_.Closed());

  // Answering Yes cancels; the window closes when the job has ended.
  owner_.answer = MessageAnswer::Yes;
  owner_.messages.clear();
  owner_.onProgress = [&](const std::u16string& text, int) {
    if (text == u"Working") {
      // Runs at each "Working" report, yet one question is counted at the end: after Yes, further
      // calls return false without asking again while the job winds down.
      EXPECT_FALSE(Session().CanClose());
      EXPECT_FALSE(owner_.Closed()) << "the close waits for the job";
    }
  };
  ASSERT_TRUE(Session().StartRebrand(u"out.pdf"));
  // The condition is never met, so the run is not stopped by the test. The checks after it show
  // that the job's end closed the owner.
  owner_.RunUntil([] { return false; });
  EXPECT_TRUE(owner_.Closed());
  EXPECT_FALSE(Session().IsJobRunning());
  EXPECT_EQ(owner_.messages.size(), 1u) << "only the question, no error";
}

// The question was open while the job ended: Yes closes at once, and no later job's end
// closes the window.
TEST_F(RebrandSessionTest, AnExitRequestEndsWithItsJob) {
  StartReady();
  owner_.answer = MessageAnswer::Yes;
  // Pumps the owner while the question is open, so the job ends inside CanClose, before the answer
  // Yes is returned. There is then no later job end to hang the close on, and CanClose must answer
  // true itself.
  owner_.onQuestion = [&] { owner_.RunUntilIdle(); };
  ASSERT_TRUE(Session().StartPreview(u"out.pdf"));
  EXPECT_TRUE(Session().CanClose()) << "nothing left to wait for";
  // Taken away so that later questions no longer run the job to its end while they are open.
  owner_.onQuestion = nullptr;
  ASSERT_TRUE(Session().StartPreview(u"out.pdf"));
  owner_.RunUntilIdle();
  // The earlier Yes must not be remembered. If the request outlived its job, the end of this
  // second preview would close the window unasked.
  EXPECT_FALSE(owner_.Closed());

  // Yes while the job runs: the close follows that job's end, and only that one.
  owner_.onProgress = [&](const std::u16string& text, int) {
    if (text == u"Working") {
      EXPECT_FALSE(Session().CanClose());
    }
  };
  ASSERT_TRUE(Session().StartPreview(u"out.pdf"));
  owner_.RunUntil([] { return false; });
  EXPECT_TRUE(owner_.Closed());
}

TEST_F(RebrandSessionTest, TypedValuesAreNeverDroppedWithoutAsking) {
  StartReady();
  const std::u16string unsaved =
      u"The values you typed have not been saved in a rebranded PDF.\r\n"
      u"Do you want to exit and lose them? Choose No to go back and save them with Rebrand.";
  const std::u16string reset =
      u"Every value goes back to the hyperlink found in the PDF, and the values you typed are "
      u"lost.\r\nDo you want to reset the values? To undo one value only, choose No and use "
      u"\"Undo this change\" on its row.";
  // Returns the texts shown so far and empties the list, so each check sees just the questions
  // asked since the last call.
  auto texts = [&] {
    std::vector<std::u16string> shown;
    for (const auto& m : owner_.messages) {
      shown.push_back(m.text);
      // Questions the program words itself carry its name.
      EXPECT_EQ(m.caption, u"Ostrel");
    }
    owner_.messages.clear();
    return shown;
  };
  EXPECT_TRUE(Session().CanClose());
  EXPECT_TRUE(Session().ResetValues());
  EXPECT_FALSE(Session().MayRebrand());
  // This single message comes from MayRebrand, which refuses because nothing was typed.
  ASSERT_EQ(owner_.messages.size(), 1u) << "closing and resetting asked nothing";
  EXPECT_EQ(owner_.messages[0].style, MessageStyle::Information);
  texts();

  ASSERT_TRUE(Session().EndEdit(0, u"http://x.test"));
  EXPECT_TRUE(Session().MayRebrand());
  owner_.answer = MessageAnswer::No;
  EXPECT_FALSE(Session().CanClose());
  EXPECT_FALSE(Session().ResetValues());
  // The order is that of the two calls above. MayRebrand adds nothing to the list, as it has a
  // changed value to save and no reason to speak.
  EXPECT_EQ(texts(), (std::vector<std::u16string>{unsaved, reset}));
  EXPECT_EQ(Session().Table().Row(0).value, u"http://x.test");

  // Once the rebrand has saved them, closing asks nothing; resetting still does.
  ASSERT_TRUE(Session().StartRebrand(u"out.pdf"));
  owner_.RunUntilIdle();
  // Closing depends on values not yet saved, resetting on values that differ from those found.
  // After the rebrand the first is settled and the second is not, so one question remains.
  EXPECT_TRUE(Session().CanClose());
  owner_.answer = MessageAnswer::Yes;
  EXPECT_TRUE(Session().ResetValues());
  EXPECT_EQ(texts(), (std::vector<std::u16string>{reset}));
  EXPECT_EQ(Session().Table().Row(0).value, u"A");
}

// An empty value is refused where it is typed (the edit goes on, the old value stays); an
// edit that ends otherwise drops it. Nothing else the checks find refuses an edit.
TEST_F(RebrandSessionTest, AnEmptyValueIsRefusedInTheEditor) {
  StartReady();
  using End = CHyperlinkTable::EditEnd;
  CHyperlinkTable& table = Session().Table();
  // Blanks and tabs count as empty, so the second text takes the same path as the first.
  for (const char16_t* empty : {u"", u"  \t"}) {
    ASSERT_TRUE(Session().BeginEdit(1));
    EXPECT_FALSE(Session().EndEdit(1, std::u16string(empty)));
    EXPECT_EQ(table.EditingRow(), 1) << "the editor stays open";
    // An implicit end cannot keep the editor open. It succeeds, closes the editor and drops the
    // empty text, so the row still has its old value "B".
    EXPECT_TRUE(Session().EndEdit(1, std::u16string(empty), End::kImplicit));
    EXPECT_EQ(table.EditingRow(), -1);
    EXPECT_EQ(table.Row(1).value, u"B");
  }
  // Only an empty value is refused. "Q" is stored, and the row gets the warning image instead.
  EXPECT_TRUE(Session().EndEdit(1, u"Q")) << "not an address: marked, not refused";
  EXPECT_EQ(table.Row(1).value, u"Q");
  EXPECT_EQ(table.StateImage(1), CHyperlinkTable::kImageWarning);
  EXPECT_TRUE(Session().UndoChange(1));
  EXPECT_EQ(table.Row(1).value, u"B");
  EXPECT_TRUE(owner_.messages.empty());
}

// Rebrand is refused before its save dialog while a value cannot be written: the message
// names each such row by its page and old value, with the characters.
TEST_F(RebrandSessionTest, RebrandRefusesValuesNoFontCanWrite) {
  WritePackage(1);
  CScriptedSession& session = Session();
  // Must happen before Start, because the load hands these results to the table. The two get pages
  // 2 and 4, so that the message can be checked for naming the right one.
  session.results.clear();
  for (int page : {2, 4}) {
    auto typed = std::make_unique<pdf::CPlainTextHyperlink>();
    typed->SetValue(page == 2 ? u"www.two.test" : u"www.four.test");
    typed->SetPage(page);
    session.results.push_back(std::move(typed));
  }
  ASSERT_TRUE(session.Start(file_.U16()));
  owner_.RunUntilIdle();
  ASSERT_TRUE(session.EndEdit(0, u"www.\u4F8B.test"));
  // A second changed row with a writable value. It shows that the message leaves out rows that are
  // fine, and it still counts as a change when row 0 is undone below.
  ASSERT_TRUE(session.EndEdit(1, u"www.fine.test"));
  int refused = -1;
  // Besides returning false, the call puts the row at fault into refused, here row 0. The -1 set
  // before it shows that the value was really written.
  EXPECT_FALSE(session.MayRebrand(&refused));
  EXPECT_EQ(refused, 0);
  ASSERT_EQ(owner_.messages.size(), 1u);
  EXPECT_EQ(owner_.messages[0].text, u"Some of your values cannot be written in the PDF.");
  EXPECT_NE(owner_.messages[0].advice.find(u"\r\n    Page 2, www.two.test: \u4F8B (U+4F8B)\r\n"),
            std::u16string::npos)
      << platform::Utf16ToUtf8(owner_.messages[0].advice);
  EXPECT_EQ(owner_.messages[0].advice.find(u"www.four.test"), std::u16string::npos);
  EXPECT_EQ(owner_.messages[0].style, MessageStyle::Warning);
  ASSERT_TRUE(session.UndoChange(0));
  // Allowed now, since the row at fault is back to its found value while row 1 still has something
  // to save. With both rows undone it would be refused for having no change.
  EXPECT_TRUE(session.MayRebrand());
}

// The program file holds the document and is read while the program runs: a save over it is
// refused before a job starts, in words that say so.
TEST_F(RebrandSessionTest, SavingOverTheProgramFileIsRefusedInItsOwnWords) {
  StartReady();
  EXPECT_EQ(Session().ProgramPath(), file_.U16());
  // Takes no path and decides nothing: it shows the message. Whether the chosen path is the
  // ProgramPath has to be settled before this call.
  Session().RefuseSaveOverProgram();
  const std::u16string program = file_.Path().filename().u16string();
  ASSERT_EQ(owner_.messages.size(), 1u);
  EXPECT_EQ(owner_.messages[0].text,
            u"Ostrel cannot save the PDF over its own program file, " + program + u".");
  EXPECT_EQ(owner_.messages[0].advice,
            u"It is running and holds your document. Choose another name or folder.");
  EXPECT_EQ(owner_.messages[0].caption, u"Ostrel");
}

TEST_F(RebrandSessionTest, ProgressMapping) {
  CTestOwner owner;
  auto& session = owner.CreateSession<CScriptedSession>();
  struct Step {
    // The argument for NextPhase, called before the report. It is the weight of the phase that
    // begins, not its number.
    int nextPhase;  // -1: none
    int percent;
    int position;
  };
  const struct {
    const char* name;
    unsigned count, base, weight;
    std::vector<Step> steps;
  } cases[] = {
      {"eleven phases", 11, 0, 1, {{-1, 100, 9}, {10, 0, 9}, {-1, 50, 54}, {-1, 100, 100}}},
      {"one phase follows the reports", 1, 0, 1, {{-1, 0, 0}, {-1, 37, 37}, {-1, 100, 100}}},
      {"reports are clamped", 1, 0, 1, {{-1, 150, 100}, {-1, -20, 0}}},
      {"first half of two", 2, 0, 1, {{-1, 100, 50}, {-1, 51, 25}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session.SetPhases(c.count, c.base, c.weight);
    for (const Step& step : c.steps) {
      if (step.nextPhase >= 0) session.NextPhase(static_cast<unsigned>(step.nextPhase));
      owner.progress.clear();
      // True tells the job to go on. The byte E9 must arrive as the letter U+00E9.
      EXPECT_TRUE(session.OnProgress("Stage \xE9", step.percent));
      ASSERT_EQ(owner.progress.size(), 1u);
      EXPECT_EQ(owner.progress[0].first, u"Stage \u00e9") << "ANSI (1252) text";
      EXPECT_EQ(owner.progress[0].second, step.position) << step.percent;
    }
  }
}

TEST_F(RebrandSessionTest, ProposedNames) {
  // The preview name is what follows the last slash, backslash or colon. The rebrand name also
  // drops the text from the last dot on, so "a.b.pdf" gives "a.b_Rebranded.pdf". The folder is cut
  // first: in "dir.d/name" the dot belongs to the folder and "name" stays whole.
  const struct {
    std::u16string entry, preview, rebrand;
  } cases[] = {
      {u"a.b.pdf", u"a.b.pdf", u"a.b_Rebranded.pdf"},
      {u"report", u"report", u"report_Rebranded.pdf"},
      {u"dir/x.pdf", u"x.pdf", u"x_Rebranded.pdf"},
      {u"..\\..\\Windows\\evil.pdf", u"evil.pdf", u"evil_Rebranded.pdf"},
      {u"C:evil.pdf", u"evil.pdf", u"evil_Rebranded.pdf"},
      {u"dir.d/name", u"name", u"name_Rebranded.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.entry));
    WritePackage(1, "a", c.entry);
    CTestOwner owner;
    auto& session = owner.CreateSession<CScriptedSession>();
    ASSERT_TRUE(session.Start(file_.U16()));
    owner.RunUntilIdle();
    EXPECT_EQ(session.ProposedPreviewName(), c.preview);
    EXPECT_EQ(session.ProposedRebrandName(), c.rebrand);
    // EntryName keeps the stored name with its folders. A name for saving must come from the two
    // proposals, or "..\\..\\Windows\\evil.pdf" would lead out of the chosen folder.
    EXPECT_EQ(session.EntryName(), c.entry);
  }
}

}  // namespace
}  // namespace ostrel
