#pragma once
// A session whose jobs follow the job protocol but do scripted work instead of PDF work,
// for the tests of the session's machinery (states, worker, progress, cancel, close rule)
// and of the window over it. Its load builds a table of three links: A, B and A.

#include <memory>
#include <stdexcept>

#include "package/PackageFormat.h"
#include "package/PackageWriter.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "session/RebrandSession.h"
#include "tests/package/TestImage.h"

namespace ostrel::testing {

// How a scripted job ends.
enum class Outcome { Succeed, Fail, FailWithDetail, Throw, WaitForCancel };

// The session's machinery (states, worker, progress, cancel, close rule) with job bodies
// that follow the job protocol but do scripted work instead of PDF work.
class CScriptedSession : public CRebrandSession {
 public:
  using CRebrandSession::CRebrandSession;
  using CRebrandSession::NextPhase;
  using CRebrandSession::SetPhases;

  Outcome outcome = Outcome::Succeed;
  int loadSucceededCalls = 0;
  int prepareCalls = 0;
  // The table's rows after a load: three links, A, B and A again.
  pdf::CPdfSearchResultList results = [] {
    pdf::CPdfSearchResultList list;
    for (const char16_t* url : {u"A", u"B", u"A"}) {
      list.push_back(std::make_unique<pdf::CAnnotatedHyperlink>());
      list.back()->SetValue(url);
    }
    return list;
  }();

 protected:
  void LoadJob(CWorkerThread& worker) override { Run(worker, u"Error loading embedded PDF"); }
  void ExtractJob(CWorkerThread& worker) override { Run(worker, u"Error extracting pdf"); }
  void RebrandJob(CWorkerThread& worker) override { Run(worker, u"Unknown error"); }
  void OnLoadSucceeded() override {
    ++loadSucceededCalls;
    Table().BuildRows(results);
  }
  void PrepareRebrand() override { ++prepareCalls; }

 private:
  void Run(CWorkerThread& worker, const char16_t* defaultError) {
    SetPhases(1, 0, 1);
    ReportProgress("Starting", 0);
    BeginJob(defaultError);
    switch (outcome) {
      case Outcome::Succeed:
        ReportProgress("Working", 50);
        EndJob();
        break;
      case Outcome::Fail:
        SetError(u"engine said no");
        break;
      case Outcome::FailWithDetail:
        SetError(u"engine said no", u"out.pdf\r\nPermission denied");
        break;
      case Outcome::Throw:
        throw std::runtime_error("escaped");
      case Outcome::WaitForCancel:
        while (ReportProgress("Working", 50) && !worker.IsCancelled()) {
        }
        break;
    }
  }
};

// A packed executable for the scripted session: entries whose data the scripted jobs
// never read.
inline Bytes ScriptedPackage(int entries = 1, const std::string& affiliate = "aff1",
                             const std::u16string& name = u"report.pdf") {
  CPackageWriter writer;
  writer.SetTag(package_format::kRebrandTag);
  writer.SetAffiliateValue(affiliate);
  const Bytes data{'%', 'P', 'D', 'F'};
  for (int i = 0; i < entries; ++i)
    writer.AddEntry(name, false, "", data, {});
  return WithPackage(MakeImage(), writer.Build());
}

}  // namespace ostrel::testing
