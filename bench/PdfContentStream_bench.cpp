// The text model of a page: cutting content into pieces, mapping character codes to text
// and back, the plain-text address search and text replacement. One page of content
// (~3.8 KB) per iteration, shaped like the benchmark documents' pages.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/PageFixtures.h"
#include "pdf/hyperlinks/HyperlinkText.h"
#include "pdf/hyperlinks/PdfContentStream.h"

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

void BM_ContentMapUnicodeChars(benchmark::State& state) {
  const auto maps = PageMaps();
  auto mapped = Parse(bench::PageContent());
  // Mapping back starts from mapped text, so this step is done once, outside the timing.
  mapped->MapCharacterCodes(maps);
  for (auto _ : state) {
    state.PauseTiming();
    auto stream = Copy(*mapped);
    state.ResumeTiming();
    stream->MapUnicodeChars(maps);
    benchmark::DoNotOptimize(stream);
  }
}

// What the plain-text search does per page: the page's text, its words, the address test.
void BM_ContentPlainTextSearch(benchmark::State& state) {
  auto stream = Parse(bench::PageContent());
  stream->MapCharacterCodes(PageMaps());
  for (auto _ : state) {
    std::u16string text;
    stream->GetPlainText(text);
    int found = 0;
    for (const pdf::CPageWord& word : pdf::SplitIntoWords(text))
      found += pdf::IsHyperlinkWord(word.text) ? 1 : 0;
    // Both stand in the page's Visit line: a web address and a mailto address.
    if (found != 2) state.SkipWithError("the page's two typed addresses were not found");
    benchmark::DoNotOptimize(found);
  }
}

// One typed address replaced by a longer one, found from its position as a search result
// gives it.
void BM_ContentReplaceText(benchmark::State& state) {
  auto mapped = Parse(bench::PageContent());
  mapped->MapCharacterCodes(PageMaps());
  const std::u16string search = u"http://www.example.com/p1";
  // 32 characters in place of 25, so the text grows by 7.
  const std::u16string replacement = u"https://rebranded.example.org/r1";
  std::u16string text;
  mapped->GetPlainText(text);
  // Counted in UTF-16 units of the mapped text, so it is valid for each copy of this stream.
  const auto position = static_cast<int32_t>(text.find(search));
  {
    // An untimed trial on a copy, which leaves the mapped stream as it was; an error set here,
    // before the loop, keeps the loop from running.
    auto check = Copy(*mapped);
    check->ReplaceText(search, replacement, position);
    std::u16string replaced;
    check->GetPlainText(replaced);
    if (replaced.find(replacement) == std::u16string::npos)
      state.SkipWithError("the replacement did not reach the page text");
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto stream = Copy(*mapped);
    state.ResumeTiming();
    stream->ReplaceText(search, replacement, position);
    benchmark::DoNotOptimize(stream);
  }
}

BENCHMARK(BM_ContentParse);
BENCHMARK(BM_ContentMapCharacterCodes);
BENCHMARK(BM_ContentMapUnicodeChars);
BENCHMARK(BM_ContentPlainTextSearch);
BENCHMARK(BM_ContentReplaceText);

}  // namespace
