// Reading a font's ToUnicode map, done once per page and font while a document loads.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/PageFixtures.h"
#include "pdf/hyperlinks/CMap.h"

namespace {

void BM_CMapLoadFromStream(benchmark::State& state) {
  const std::string text = bench::ToUnicodeMap();
  for (auto _ : state) {
    pdf::CMap map;
    map.LoadFromStream(reinterpret_cast<const uint8_t*>(text.data()),
                       static_cast<int>(text.size()));
    if (map.GetEntryCount() != 133) state.SkipWithError("the map lost entries");
    benchmark::DoNotOptimize(map);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK(BM_CMapLoadFromStream);

}  // namespace
