#include "session/SessionLoop.h"

#include <atomic>

#include <gtest/gtest.h>

#include "package/PackageWriter.h"
#include "tests/package/TestImage.h"
#include "tests/support/TestOwner.h"

namespace ostrel {
namespace {

// A load job that reports progress until a report is refused.
class CReportingSession : public CRebrandSession {
 public:
  using CRebrandSession::CRebrandSession;
  static inline std::atomic<int> reports{0};

 protected:
  void LoadJob(CWorkerThread& worker) override {
    BeginJob(u"Error loading embedded PDF");
    while (ReportProgress("Working", 50) && !worker.IsCancelled())
      ++reports;
  }
};

TEST(SessionLoop, DestroyingTheLoopEndsAJobThatWaitsOnIt) {
  testing::CTempFile file;
  CPackageWriter writer;
  writer.AddEntry(u"a.pdf", false, "", testing::Bytes{'%'}, {});
  file.Write(testing::WithPackage(testing::MakeImage(), writer.Build()));
  {
    testing::CTestOwner owner;
    auto& session = owner.CreateSession<CReportingSession>();
    ASSERT_TRUE(session.Start(file.U16()));
    int seen = 0;
    owner.RunUntil([&] { return ++seen > 3; });  // answers a few reports, then stops pumping
    EXPECT_TRUE(session.IsJobRunning());
  }  // must not hang: the waiting report is refused and the worker is joined
  EXPECT_GE(CReportingSession::reports.load(), 1);
}

}  // namespace
}  // namespace ostrel
