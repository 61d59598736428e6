// Cancelling every job at each of its progress reports in turn (report 1, 2, 3, ... until a
// run ends before reaching the report): each cancelled run leaves the session in its proper
// state, no output and no temporary file, and the next job still works. In the asan build the
// leak checker watches every one of these runs.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/document/PdfDocument.h"
#include "pdf/objects/Flate.h"
#include "session/RebrandSession.h"
#include "tests/session/SessionFixtures.h"
#include "tests/support/TestOwner.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::CTestOwner;

// Far more reports than any job on the fixture sends: a sweep that gets here never ends.
constexpr int kMaxReports = 5000;

std::string Deflated(const std::string& plain) {
  const pdf::flate::Result r = pdf::flate::Deflate(reinterpret_cast<const uint8_t*>(plain.data()),
                                                   plain.size(), plain.size() + 1024);
  EXPECT_EQ(r.status, pdf::flate::Status::complete);
  return std::string(reinterpret_cast<const char*>(r.data.get()), r.size);
}

// Four pages with Flate-compressed contents (so the stream helpers have work) and a link
// annotation on page 1; every page names an address in its text.
std::string MultiPageDocument() {
  test::CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [10 0 R 12 0 R 14 0 R 16 0 R] /Count 4 >>");
  builder.Object(3, "<< /Producer (Ostrel tests) >>");
  builder.Object(4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  builder.Object(5,
                 "<< /Type /Annot /Subtype /Link /Rect [72 600 200 620] /Border [0 0 0] "
                 "/A << /S /URI /URI (http://example.com/a) >> >>");
  for (int page = 0; page < 4; ++page) {
    const int number = 10 + 2 * page;
    builder.Object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                               std::to_string(number + 1) +
                               " 0 R /Resources << /Font << /F1 4 0 R >> >>" +
                               (page == 0 ? " /Annots [5 0 R]" : "") + " >>");
    builder.Stream(number + 1, "/Filter /FlateDecode",
                   Deflated("BT /F1 12 Tf 72 700 Td (Page " + std::to_string(page + 1) +
                            " at www.page" + std::to_string(page + 1) + ".test/x now) Tj ET"));
  }
  builder.Trailer("/Root 1 0 R /Info 3 0 R");
  return builder.Build();
}

// An empty folder of its own for one test's output, removed with everything in it.
class CScratchFolder {
 public:
  CScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ =
        fs::temp_directory_path() / (std::string("ostrel_") + info->test_suite_name() + "_" +
                                     info->name() + "_" + std::to_string(std::random_device{}()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~CScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  fs::path path_;
};

class CancelSweepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pdf_ = MultiPageDocument();
    original_ = testing::Search(pdf_, "").values;
    ASSERT_GE(original_.size(), 5u);
    packed_.Write(testing::PackedExecutable({pdf_, std::vector<bool>(original_.size(), true)}));
  }

  // Counts the progress reports the owner shows from now on and cancels at the k-th one.
  static void CancelAt(CTestOwner& owner, CRebrandSession& session, int k, int& seen,
                       std::u16string& refused) {
    seen = 0;
    refused.clear();
    owner.onProgress = [&owner, &session, k, &seen, &refused](const std::u16string& text, int) {
      if (++seen == k) {
        refused = text;
        session.Cancel();
      }
      (void)owner;
    };
  }

  // Loads in a fresh owner; the session is Ready.
  CRebrandSession& LoadReady(CTestOwner& owner) {
    CRebrandSession& session = owner.CreateSession();
    EXPECT_TRUE(session.Start(packed_.U16()));
    owner.RunUntilIdle();
    EXPECT_EQ(session.State(), SessionState::Ready);
    return session;
  }

  // Sweeps the preview (rebrand = false) or the rebrand job over its reports. A file with
  // older contents stands at the output path; a cancelled run leaves it as it was (unless the
  // cancel came with the final report, after the save) and nothing else in its folder.
  void SweepSavingJob(bool rebrand) {
    CTestOwner owner;
    CRebrandSession& session = LoadReady(owner);
    ASSERT_EQ(session.State(), SessionState::Ready);
    const std::u16string changed = u"www.changed.test/y";
    const std::u16string before = session.Table().Row(2).value;
    std::vector<std::u16string> expected = original_;
    if (rebrand) {
      session.Table().BeginEdit(2);
      session.Table().EndEdit(2, changed);
      ASSERT_TRUE(session.Table().Row(2).IsChanged());
      for (auto& value : expected)
        if (value == before) value = changed;
    }
    CScratchFolder folder;
    const fs::path output = folder.Path() / "out.pdf";
    const std::string old = "older contents";
    int seen = 0;
    std::u16string refused;
    int k = 1;
    for (; k < kMaxReports; ++k) {
      SCOPED_TRACE("cancelled at report " + std::to_string(k));
      { std::ofstream(output, std::ios::binary) << old; }
      owner.messages.clear();
      CancelAt(owner, session, k, seen, refused);
      ASSERT_TRUE(rebrand ? session.StartRebrand(output.u16string())
                          : session.StartPreview(output.u16string()));
      owner.RunUntilIdle();
      ASSERT_EQ(session.State(), SessionState::Ready);
      ASSERT_FALSE(owner.Closed());
      ASSERT_TRUE(owner.messages.empty()) << "a cancelled job shows nothing";
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.pdf"}) << "no temporary is left";
      const bool reached = seen >= k;
      if (reached && refused != u"Done") {
        EXPECT_EQ(testing::ReadFile(output), old) << "the save was cancelled";
      }
      if (!reached || refused == u"Done") {
        ASSERT_TRUE(session.JobSucceeded());
        EXPECT_EQ(testing::Search(testing::ReadFile(output), "").values, expected);
      }
      if (!reached) break;
      // The next job on the same session works.
      owner.onProgress = nullptr;
      fs::remove(output);
      ASSERT_TRUE(rebrand ? session.StartRebrand(output.u16string())
                          : session.StartPreview(output.u16string()));
      owner.RunUntilIdle();
      ASSERT_TRUE(session.JobSucceeded());
      ASSERT_TRUE(owner.messages.empty());
      ASSERT_EQ(testing::Search(testing::ReadFile(output), "").values, expected);
    }
    EXPECT_LT(k, kMaxReports);
    EXPECT_GT(k, 3) << "the job reports its progress";
  }

  std::string pdf_;
  std::vector<std::u16string> original_;
  testing::CTempFile packed_;
};

TEST_F(CancelSweepTest, LoadCancelledAtEachReportClosesTheOwner) {
  int k = 1;
  for (; k < kMaxReports; ++k) {
    SCOPED_TRACE("cancelled at report " + std::to_string(k));
    CTestOwner owner;
    CRebrandSession& session = owner.CreateSession();
    int seen = 0;
    std::u16string refused;
    CancelAt(owner, session, k, seen, refused);
    ASSERT_TRUE(session.Start(packed_.U16()));
    owner.RunUntilIdle();
    if (seen < k) {
      // The run ended before report k: a plain, complete load.
      ASSERT_EQ(session.State(), SessionState::Ready);
      EXPECT_EQ(session.Table().RowCount(), static_cast<int>(original_.size()));
      break;
    }
    ASSERT_TRUE(owner.Closed());
    ASSERT_EQ(session.State(), SessionState::Starting);
    ASSERT_TRUE(owner.messages.empty());
    // A fresh session loads the same package in full.
    CTestOwner next;
    CRebrandSession& again = LoadReady(next);
    ASSERT_EQ(again.State(), SessionState::Ready);
    ASSERT_EQ(again.Table().RowCount(), static_cast<int>(original_.size()));
  }
  EXPECT_LT(k, kMaxReports);
  EXPECT_GT(k, 3) << "the load reports its progress";
}

TEST_F(CancelSweepTest, PreviewCancelledAtEachReportReturnsToReady) {
  SweepSavingJob(false);
}

TEST_F(CancelSweepTest, RebrandCancelledAtEachReportReturnsToReady) {
  SweepSavingJob(true);
}

// The stream helpers stopped after each number of streams handed out, inflating and then
// deflating: the document stays whole (streams not reached keep their form) and saves.
TEST_F(CancelSweepTest, StreamHelpersStoppedAfterEachStream) {
  for (int phase = 0; phase < 2; ++phase) {
    for (int stop = 0;; ++stop) {
      SCOPED_TRACE((phase == 0 ? "inflate, stopped after " : "deflate, stopped after ") +
                   std::to_string(stop));
      pdf::CPdfDocument document;
      document.SetStreamThreads(4);
      ASSERT_EQ(pdf::LoadWithPassword(document, reinterpret_cast<const uint8_t*>(pdf_.data()),
                                      static_cast<int>(pdf_.size()), "", true),
                pdf::LoadResult::kLoaded);
      int asked = 0;
      const auto cancelled = [&asked, stop] { return asked++ >= stop; };
      bool finished = false;
      if (phase == 0) {
        finished = document.InflateAllStreams(cancelled);
      } else {
        ASSERT_TRUE(document.InflateAllStreams());
        finished = document.DeflateAllStreams(cancelled);
      }
      testing::CTempFile saved(".stopped.pdf");
      ASSERT_TRUE(pdf::SaveToFile(document, saved.U16()));
      EXPECT_EQ(testing::Search(testing::ReadFile(saved.Path()), "").values, original_);
      if (finished) break;
      ASSERT_LT(stop, 100);
    }
  }
}

}  // namespace
}  // namespace ostrel
