// Every file of the corpus is rewritten as ostrel-tool rewrite does it: each must either come
// out as a file that qpdf (an independent implementation) accepts, with its page count
// unchanged, or be refused with an engine message. Nothing may crash or hang.
#include <algorithm>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "pdf/document/PdfDocument.h"
#include "pdf/objects/PdfExcpt.h"
#include "tests/support/Command.h"
#include "tests/support/Corpus.h"
#include "tools/ostrel-tool/Rewrite.h"

namespace ostrel::tool {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Longest a single file may take (loading, rewriting and checking) before the run counts as
// hung; generous for sanitizer builds and slow machines.
constexpr auto kTimeBound = std::chrono::seconds(120);

using ostrel::test::CommandResult;
using ostrel::test::CorpusFolder;
using ostrel::test::QpdfAvailable;
using ostrel::test::RunCommand;
using ostrel::test::ShellQuote;

// The user password carried in a name such as "enc-R3,V2,U=view,O=master.pdf".
std::string UserPassword(const std::string& name) {
  const size_t at = name.find("U=");
  if (at == std::string::npos) return "";
  const size_t end = name.find_first_of(",", at);
  const size_t stem = name.rfind(".pdf");
  return name.substr(at + 2, std::min(end, stem) - at - 2);
}

// qpdf --check exits 0 for a sound file, 3 when it has only warnings, 2 for errors.
int QpdfSeverity(int code) {
  return code == 0 ? 0 : code == 3 ? 1 : 2;
}

struct FileReport {
  std::string name;
  bool rewritten = false;
  bool encrypted = false;  // a protected input, rewritten and protected again
  std::string refusal;     // the engine's message when refused
  std::string fault;       // what went wrong, if anything did
};

class CRewriteRun {
 public:
  CRewriteRun(std::vector<fs::path> files, fs::path scratch, bool qpdf)
      : files_(std::move(files)),
        scratch_(std::move(scratch)),
        qpdf_(qpdf),
        reports_(files_.size()) {}

  void Run(unsigned workers) {
    std::vector<std::thread> threads;
    starts_ = std::vector<std::atomic<int64_t>>(workers);
    current_ = std::vector<std::atomic<size_t>>(workers);
    for (unsigned w = 0; w < workers; ++w) {
      starts_[w] = 0;
      threads.emplace_back([this, w] { Work(w); });
    }
    // The watchdog: a file that takes longer than the bound is reported and the run ends.
    while (finished_.load() < workers) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const int64_t now = Clock::now().time_since_epoch().count();
      for (unsigned w = 0; w < workers; ++w) {
        const int64_t start = starts_[w].load();
        if (start != 0 && Clock::duration(now - start) > kTimeBound) {
          std::fprintf(stderr, "HUNG: %s takes longer than %lld s\n",
                       files_[current_[w]].filename().string().c_str(),
                       static_cast<long long>(kTimeBound.count()));
          std::fflush(stderr);
          std::abort();
        }
      }
    }
    for (auto& thread : threads)
      thread.join();
  }

  const std::vector<FileReport>& Reports() const { return reports_; }

 private:
  void Work(unsigned worker) {
    for (;;) {
      const size_t index = next_.fetch_add(1);
      if (index >= files_.size()) break;
      current_[worker] = index;
      starts_[worker] = Clock::now().time_since_epoch().count();
      reports_[index] = Check(files_[index], scratch_ / (std::to_string(index) + ".pdf"));
      starts_[worker] = 0;
    }
    finished_.fetch_add(1);
  }

  FileReport Check(const fs::path& file, const fs::path& output) const {
    FileReport report;
    report.name = file.filename().string();
    const std::string password = UserPassword(report.name);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    RewriteResult result;
    try {
      result = RewriteDocument(bytes, password, output.u16string(), nullptr);
    } catch (const pdf::PdfExcpt& error) {
      report.refusal = error.GetMessage();
      if (report.refusal.empty()) report.fault = "refused with an empty message";
      return report;
    } catch (const std::exception& error) {
      report.fault = std::string("unexpected exception: ") + error.what();
      return report;
    }
    if (result.outcome == RewriteOutcome::kWrongPassword) {
      report.refusal = "wrong password";
      return report;
    }
    if (result.outcome != RewriteOutcome::kRewritten) {
      report.fault = "cancelled without a callback";
      return report;
    }
    report.rewritten = true;
    report.encrypted = result.encrypted;
    report.fault = Verify(file, output, password, result);
    std::error_code ignored;
    fs::remove(output, ignored);
    return report;
  }

  // What is wrong with a rewritten file, or "".
  std::string Verify(const fs::path& input, const fs::path& output, const std::string& password,
                     const RewriteResult& result) const {
    std::ifstream in(output, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    pdf::CPdfDocument again;
    try {
      if (pdf::LoadWithPassword(again, reinterpret_cast<const uint8_t*>(bytes.data()),
                                static_cast<int>(bytes.size()), password,
                                true) != pdf::LoadResult::kLoaded)
        return "the output does not open with the same password";
      if (again.GetPageCount() != result.pageCount)
        return "page count " + std::to_string(again.GetPageCount()) + " instead of " +
               std::to_string(result.pageCount);
    } catch (const pdf::PdfExcpt& error) {
      return "the output does not load again: " + error.GetMessage();
    }
    if (!qpdf_) return "";

    const std::string passwordOption = " --password=" + ShellQuote(password) + " ";
    const CommandResult check =
        RunCommand("qpdf --check" + passwordOption + ShellQuote(output.string()));
    if (check.code != 0) {
      // The output may not fare worse with qpdf than the input: warnings only where the input
      // has them too, errors only where the input has errors.
      const CommandResult original =
          RunCommand("qpdf --check" + passwordOption + ShellQuote(input.string()));
      if (QpdfSeverity(check.code) > QpdfSeverity(original.code))
        return "qpdf --check exit " + std::to_string(check.code) + ": " +
               check.output.substr(0, 600);
    }
    // The pages qpdf finds by walking the tree (not what /Count says, which the copy puts
    // right where the original got it wrong).
    const std::optional<size_t> pagesOut = QpdfPages(output, passwordOption);
    const std::optional<size_t> pagesIn = QpdfPages(input, passwordOption);
    if (pagesIn && pagesOut != pagesIn)
      return "qpdf finds " + (pagesOut ? std::to_string(*pagesOut) : std::string("no")) +
             " pages instead of " + std::to_string(*pagesIn);
    return "";
  }

  // The length of qpdf's list of pages, or nothing when qpdf gives none.
  static std::optional<size_t> QpdfPages(const fs::path& file, const std::string& passwordOption) {
    const CommandResult pages = RunCommand("(qpdf --json=2 --json-key=pages" + passwordOption +
                                           ShellQuote(file.string()) + " 2>/dev/null)");
    if (pages.code != 0 && pages.code != 3) return std::nullopt;
    const nlohmann::json parsed = nlohmann::json::parse(pages.output, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("pages") || !parsed["pages"].is_array())
      return std::nullopt;
    return parsed["pages"].size();
  }

  std::vector<fs::path> files_;
  fs::path scratch_;
  bool qpdf_;
  std::vector<FileReport> reports_;
  std::atomic<size_t> next_{0};
  std::atomic<unsigned> finished_{0};
  std::vector<std::atomic<int64_t>> starts_;
  std::vector<std::atomic<size_t>> current_;
};

TEST(RewriteCorpus, EveryFileIsRewrittenOrRefusedWithAMessage) {
  const fs::path folder = CorpusFolder();
  if (folder.empty()) GTEST_SKIP() << "no corpus beside the checkout (../shared/corpus/qpdf)";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());

  const fs::path scratch =
      fs::temp_directory_path() / ("ostrel_corpus_" + std::to_string(std::random_device{}()));
  fs::create_directories(scratch);
  const bool qpdf = QpdfAvailable();
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
  CRewriteRun run(files, scratch, qpdf);
  run.Run(workers);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);

  size_t rewritten = 0;
  std::string encrypted;
  std::map<std::string, std::vector<std::string>> refusals;
  for (const FileReport& report : run.Reports()) {
    if (report.rewritten) ++rewritten;
    if (report.encrypted) encrypted += "\n    " + report.name;
    if (!report.refusal.empty()) refusals[report.refusal].push_back(report.name);
    EXPECT_EQ(report.fault, "") << report.name;
  }
  std::printf(
      "%zu rewritten, %zu refused%s\n", rewritten, files.size() - rewritten,
      qpdf ? " (outputs checked with qpdf)" : " (qpdf absent: outputs checked by reloading)");
  std::vector<std::pair<std::string, std::vector<std::string>>> grouped(refusals.begin(),
                                                                        refusals.end());
  std::sort(grouped.begin(), grouped.end(),
            [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  for (const auto& [reason, names] : grouped) {
    std::printf("  %4zu  %s (e.g. %s)\n", names.size(), reason.c_str(), names.front().c_str());
  }
  std::printf("protected inputs rewritten and protected again:%s\n", encrypted.c_str());
}

}  // namespace
}  // namespace ostrel::tool
