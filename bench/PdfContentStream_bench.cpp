// The text of a page: reading its content's operations, mapping character codes to text,
// placing the glyphs, the reader's words and addresses, and writing a new value. One page of
// content
// (~3.8 KB) per iteration, shaped like the benchmark documents' pages.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/PageFixtures.h"
#include "pdf/hyperlinks/ContentInterpreter.h"
#include "pdf/hyperlinks/GlyphReplacement.h"
#include "pdf/hyperlinks/PageAddresses.h"
#include "pdf/hyperlinks/PdfContentStream.h"
#include "pdf/hyperlinks/ReaderWords.h"
#include "tests/support/StandardFontResources.h"

namespace {

// Times the steps of the text model on one generated page. Parse makes the stream and PageMaps the
// character map for its font, both before the timed loops that need them ready, and both carry the
// page number below so that they agree. Steps that change a stream get a fresh Copy made with the
// clock stopped, so each iteration starts from the same state. Character codes have to be mapped
// before the text is read, searched or replaced.
constexpr int32_t kPage = 1;

std::vector<pdf::CMap> PageMaps() {
  const std::string text = bench::ToUnicodeMap();
  pdf::CMap map;
  map.LoadFromStream(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
  map.SetPage(kPage);
  // The font the page's Tj lines select with Tf, here without the slash it has in the content.
  map.SetFontName(pdf::CPdfName(bench::kFontName));
  return {map};
}

std::unique_ptr<pdf::CPdfContentStream> Parse(const std::string& content) {
  int consumed = 0;
  auto stream = pdf::CPdfContentStream::ParseFromBuf(
      reinterpret_cast<const uint8_t*>(content.data()), static_cast<int>(content.size()), consumed);
  stream->SetPage(kPage);
  return stream;
}

std::unique_ptr<pdf::CPdfContentStream> Copy(const pdf::CPdfContentStream& stream) {
  // Clone returns a pointer of another type, so ownership is released and taken up again; the cast
  // is unchecked and relies on the clone being a content stream too.
  return std::unique_ptr<pdf::CPdfContentStream>(
      static_cast<pdf::CPdfContentStream*>(stream.Clone().release()));
}

void BM_ContentParse(benchmark::State& state) {
  const std::string content = bench::PageContent();
  // The parsed stream is a temporary, so its destruction is part of the measured time.
  for (auto _ : state)
    benchmark::DoNotOptimize(Parse(content));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
}

void BM_ContentMapCharacterCodes(benchmark::State& state) {
  const auto maps = PageMaps();
  const auto parsed = Parse(bench::PageContent());
  for (auto _ : state) {
    state.PauseTiming();
    // Mapping works in place; without a new copy, later iterations would start from text already
    // mapped.
    auto stream = Copy(*parsed);
    state.ResumeTiming();
    stream->MapCharacterCodes(maps);
    benchmark::DoNotOptimize(stream);
  }
}

// The glyphs of the page placed by the interpreter (in the standard Helvetica's widths).
void BM_ContentLayOut(benchmark::State& state) {
  auto stream = Parse(bench::PageContent());
  ostrel::test::CStandardFontResources resources;
  for (auto _ : state) {
    pdf::CPageLayout layout;
    pdf::LayOutPage(stream->GetProgram(), nullptr, resources, layout);
    benchmark::DoNotOptimize(layout);
  }
}

// What the typed-address search does per page once the glyphs are placed: the reader's
// words and the addresses in them.
void BM_ContentReaderAddresses(benchmark::State& state) {
  auto stream = Parse(bench::PageContent());
  ostrel::test::CStandardFontResources resources;
  pdf::CPageLayout layout;
  pdf::LayOutPage(stream->GetProgram(), nullptr, resources, layout);
  for (auto _ : state) {
    pdf::CReaderText words;
    pdf::ReadWords(layout, words);
    const std::vector<pdf::CPageAddress> found = pdf::FindPageAddresses(words);
    if (found.size() != 2) state.SkipWithError("the page's two typed addresses were not found");
    benchmark::DoNotOptimize(found);
  }
}

// One typed address written over by a longer value: the edits of the page's content.
void BM_ContentReplaceValue(benchmark::State& state) {
  auto stream = Parse(bench::PageContent());
  ostrel::test::CStandardFontResources resources;
  pdf::CPageLayout layout;
  pdf::LayOutPage(stream->GetProgram(), nullptr, resources, layout);
  pdf::CReaderText words;
  pdf::ReadWords(layout, words);
  const std::vector<pdf::CPageAddress> found = pdf::FindPageAddresses(words);
  if (found.empty()) {
    state.SkipWithError("no typed address on the page");
    return;
  }
  const std::vector<pdf::CGlyphEdit> edits = {
      {found[0].glyphs, u"https://rebranded.example.org/r1", 0}};
  const std::map<uint32_t, std::string> names = {{0, "FB1"}};
  for (auto _ : state) {
    pdf::CGlyphWriting writing;
    pdf::WriteGlyphEdits(layout, words, {0, 0, 612, 792}, kPage, edits, names, resources.Fallback(),
                         writing);
    if (writing.edits.empty()) state.SkipWithError("nothing was written");
    benchmark::DoNotOptimize(writing);
  }
}

BENCHMARK(BM_ContentParse);
BENCHMARK(BM_ContentMapCharacterCodes);
BENCHMARK(BM_ContentLayOut);
BENCHMARK(BM_ContentReaderAddresses);
BENCHMARK(BM_ContentReplaceValue);

}  // namespace
