// The Flate codec on page content: every stream of a document is inflated after loading
// and deflated again (level 9) before saving. The argument is the number of pages of
// content in the stream.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/PageFixtures.h"
#include "pdf/objects/Flate.h"

namespace {

constexpr std::size_t kNoBound = std::size_t{1} << 30;

void BM_Deflate(benchmark::State& state) {
  const std::string content = bench::PageContent(static_cast<int>(state.range(0)));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  for (auto _ : state) {
    auto result = pdf::flate::Deflate(bytes, content.size(), kNoBound);
    if (!result.Ok()) state.SkipWithError("deflate failed");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
}

void BM_Inflate(benchmark::State& state) {
  const std::string content = bench::PageContent(static_cast<int>(state.range(0)));
  const auto packed = pdf::flate::Deflate(reinterpret_cast<const std::uint8_t*>(content.data()),
                                          content.size(), kNoBound);
  for (auto _ : state) {
    auto result = pdf::flate::Inflate(packed.data.get(), packed.size, kNoBound);
    if (result.size != content.size()) state.SkipWithError("inflate gave a different size");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(content.size()));
}

BENCHMARK(BM_Deflate)->Arg(1)->Arg(16)->Arg(256);
BENCHMARK(BM_Inflate)->Arg(1)->Arg(16)->Arg(256);

}  // namespace
