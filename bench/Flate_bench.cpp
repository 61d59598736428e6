// The Flate codec on page content: every stream of a document is inflated after loading
// and deflated again (level 9) before saving.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "pdf/objects/Flate.h"

namespace {

constexpr std::size_t kNoBound = std::size_t{1} << 30;

// Page content as a producer writes it: lines of words, each placed with Tm and shown with
// Tj; roughly `bytes` long.
std::string PageContent(std::size_t bytes) {
  static const char* const kWords[] = {"lorem",      "ipsum",        "dolor",
                                       "sit",        "amet",         "consectetur",
                                       "adipiscing", "elit",         "sed",
                                       "do",         "eiusmod",      "tempor",
                                       "incididunt", "ut",           "labore",
                                       "et",         "dolore",       "magna",
                                       "aliqua",     "enim",         "ad",
                                       "minim",      "veniam",       "quis",
                                       "nostrud",    "exercitation", "ullamco",
                                       "laboris",    "nisi",         "aliquip",
                                       "ex",         "ea",           "commodo",
                                       "consequat",  "duis",         "aute",
                                       "irure",      "in",           "reprehenderit",
                                       "voluptate",  "velit",        "esse",
                                       "cillum",     "fugiat",       "nulla",
                                       "pariatur",   "excepteur",    "sint",
                                       "occaecat",   "cupidatat",    "non",
                                       "proident",   "sunt",         "culpa",
                                       "qui",        "officia",      "deserunt",
                                       "mollit",     "anim",         "laborum"};
  constexpr unsigned kWordCount = sizeof(kWords) / sizeof(kWords[0]);
  std::mt19937 random(11);
  std::string text = "BT 1 0 0 1 72 770 Tm /F2+0 9 Tf 12 TL\n";
  int y = 770;
  while (text.size() < bytes) {
    text += "1 0 0 1 72 " + std::to_string(y) + " Tm (";
    y = y > 60 ? y - 12 : 770;
    for (int w = 0; w < 12; ++w) {
      if (w) text += ' ';
      text += kWords[random() % kWordCount];
    }
    text += ") Tj\n";
  }
  return text + "ET\n";
}

void BM_Deflate(benchmark::State& state) {
  const std::string content = PageContent(static_cast<std::size_t>(state.range(0)));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  for (auto _ : state) {
    auto result = pdf::flate::Deflate(bytes, content.size(), kNoBound);
    if (!result.Ok()) state.SkipWithError("deflate failed");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
}

void BM_Inflate(benchmark::State& state) {
  const std::string content = PageContent(static_cast<std::size_t>(state.range(0)));
  const auto packed = pdf::flate::Deflate(reinterpret_cast<const std::uint8_t*>(content.data()),
                                          content.size(), kNoBound);
  for (auto _ : state) {
    auto result = pdf::flate::Inflate(packed.data.get(), packed.size, kNoBound);
    if (result.size != content.size()) state.SkipWithError("inflate gave a different size");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
}

BENCHMARK(BM_Deflate)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_Inflate)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
