// Whole-document work: loading (scan, parse, page tree), inflating and deflating every
// stream, the hyperlink layer (character maps, link targets, search), replacement and saving
// as a full rewrite. The
// argument is the number of pages (see DocumentFixture.h; about 22 KB a page).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/DocumentFixture.h"
#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/hyperlinks/PdfSearchRequest.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"

namespace {

const std::string& Fixture(int pages) {
  static std::vector<std::string> cache(1024);
  std::string& document = cache.at(static_cast<size_t>(pages));
  if (document.empty()) document = bench::Document(pages);
  return document;
}

void Load(pdf::CPdfDocument& document, const std::string& bytes) {
  document.Load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
}

void BM_DocumentLoad(benchmark::State& state) {
  const std::string& bytes = Fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pdf::CPdfDocument document;
    Load(document, bytes);
    if (document.GetPageCount() != state.range(0)) state.SkipWithError("pages lost");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_DocumentInflateAllStreams(benchmark::State& state) {
  const std::string& bytes = Fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    pdf::CPdfDocument document;
    Load(document, bytes);
    state.ResumeTiming();
    document.InflateAllStreams();
    state.PauseTiming();  // the document's destruction is not part of it
    document.Clear();
    state.ResumeTiming();
  }
}

void BM_DocumentDeflateAllStreams(benchmark::State& state) {
  const std::string& bytes = Fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    pdf::CPdfDocument document;
    Load(document, bytes);
    document.InflateAllStreams();
    state.ResumeTiming();
    document.DeflateAllStreams();
    state.PauseTiming();
    document.Clear();
    state.ResumeTiming();
  }
}

// The hyperlink layer over the document, made anew (the character maps and link targets),
// and its search.
pdf::CPdfSearchResultList SearchHyperlinks(pdf::CPdfDocument& document) {
  pdf::CPdfSearchResultList results;
  pdf::CHyperlinkDocument(document).Search(
      results, {pdf::CPdfSearchRequest{"", "", 0, pdf::kSearchHyperlinks}});
  return results;
}

// Link annotations and typed addresses of every page: five per page.
void BM_DocumentSearch(benchmark::State& state) {
  const std::string& bytes = Fixture(static_cast<int>(state.range(0)));
  pdf::CPdfDocument document;
  Load(document, bytes);
  document.InflateAllStreams();
  for (auto _ : state) {
    auto results = SearchHyperlinks(document);
    if (results.size() != static_cast<size_t>(5 * state.range(0)))
      state.SkipWithError("the search did not find five hyperlinks a page");
    benchmark::DoNotOptimize(results);
  }
}

// Every hyperlink found gets a new value (the rebrand of a whole document).
void BM_DocumentReplace(benchmark::State& state) {
  const std::string& bytes = Fixture(static_cast<int>(state.range(0)));
  std::vector<pdf::CPdfReplacementRequest> requests;
  {
    pdf::CPdfDocument document;
    Load(document, bytes);
    document.InflateAllStreams();
    for (const auto& result : SearchHyperlinks(document)) {
      requests.emplace_back(*result);
      requests.back().SetReplacement(u"https://rebranded.example.org/offer");
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    pdf::CPdfDocument document;
    Load(document, bytes);
    document.InflateAllStreams();
    state.ResumeTiming();
    pdf::CHyperlinkDocument(document).Replace(requests);
    state.PauseTiming();
    document.Clear();
    state.ResumeTiming();
  }
  state.counters["replacements"] = static_cast<double>(requests.size());
}

// The size query and the rewrite into a buffer of the size asked for.
void BM_DocumentSave(benchmark::State& state) {
  const std::string& bytes = Fixture(static_cast<int>(state.range(0)));
  pdf::CPdfDocument document;
  Load(document, bytes);
  std::vector<uint8_t> buffer;
  int64_t written = 0;
  for (auto _ : state) {
    int size = 0;
    try {
      document.Save(nullptr, size);
    } catch (const pdf::PdfSmallBfrExcpt& e) {
      size = e.GetRequiredSize();
    }
    buffer.resize(static_cast<size_t>(size));
    document.Save(buffer.data(), size);
    written += size;
  }
  state.SetBytesProcessed(written);
}

BENCHMARK(BM_DocumentLoad)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentInflateAllStreams)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentDeflateAllStreams)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSearch)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentReplace)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSave)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
