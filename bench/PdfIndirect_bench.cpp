// Parsing and rendering of single indirect objects, the work document loading and saving
// repeat for every object of a file. The fixtures are shaped like a real producer's
// objects: a link annotation, a page, a font with its widths and a picture stream.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pdf/objects/PdfIndirect.h"

namespace {

// Measures parsing and rendering on the same few objects, each kept as a label and its complete
// text. Fixtures builds them once, and the benchmark argument is an index into that list, so an
// object added there is measured both ways without further registration. Parsing reads the text
// anew in each iteration, while rendering parses once beforehand and then writes that one object
// again and again.
struct Fixture {
  const char* name;
  std::string text;
};

std::string PictureObject() {
  std::mt19937 random(7);
  // 96 * 64 * 3 bytes; the size is repeated as /Length in the dictionary below, so the two must
  // change together. The fixed seed gives the same bytes on each run.
  std::string data(18432, '\0');
  for (char& c : data)
    c = static_cast<char>(random());
  return "12 0 obj\r\n<< /BitsPerComponent 8 /ColorSpace /DeviceRGB /Filter [ /FlateDecode ] "
         "/Height 64 /Length 18432 /Subtype /Image /Type /XObject /Width 96 >>\r\nstream\r\n" +
         data + "\r\nendstream\r\nendobj\r\n";
}

std::string FontObject() {
  std::string widths;
  // One width for each code from /FirstChar 0 to /LastChar 132. The whole parts run between 277
  // and 976: code 18 gives 277 + 666 = 943, and code 19 wraps round to 277 + 3 = 280.
  for (int i = 0; i < 133; ++i)
    widths += std::to_string(277 + (i * 37) % 700) + ".8711 ";
  return "2506 0 obj\r\n<< /BaseFont /AAAAAA+DejaVuSans /FirstChar 0 /FontDescriptor 2505 0 R "
         "/LastChar 132 /Name /F2+0 /Subtype /TrueType /ToUnicode 2503 0 R /Type /Font "
         "/Widths [ " +
         widths + "] >>\r\nendobj\r\n";
}

const std::vector<Fixture>& Fixtures() {
  // Made on the first call, which comes from FixtureArgs while the benchmarks are being
  // registered, so it does not depend on the order in which globals are initialised.
  static const std::vector<Fixture> fixtures = {
      {"link annotation",
       "3 0 obj\r\n<< /A << /S /URI /Type /Action /URI "
       "(https://www.example.com/go/1/1?ref=bench) >> /Border [ 0 0 0 ] "
       "/Rect [ 70 412.8898 182 426.8898 ] /Subtype /Link /Type /Annot >>\r\nendobj\r\n"},
      {"page",
       "7 0 obj\r\n<< /Annots [ 3 0 R 4 0 R 5 0 R ] /Contents 8 0 R /MediaBox [ 0 0 595.2756 "
       "841.8898 ] /Parent 2507 0 R /Resources << /Font 1 0 R /ProcSet [ /PDF /Text /ImageB "
       "/ImageC /ImageI ] /XObject << /FormXob.1 6 0 R >> >> /Rotate 0 /Trans << >> "
       "/Type /Page >>\r\nendobj\r\n"},
      {"font", FontObject()},
      {"picture stream", PictureObject()},
  };
  return fixtures;
}

void BM_ParseIndirect(benchmark::State& state) {
  const Fixture& fixture = Fixtures()[state.range(0)];
  const auto* bytes = reinterpret_cast<const uint8_t*>(fixture.text.data());
  const int length = static_cast<int>(fixture.text.size());
  for (auto _ : state) {
    int consumed = 0;
    // The object is destroyed at the end of the iteration, so the time covers freeing it as well.
    auto object = pdf::CPdfIndirect::ParseFromBuf(bytes, length, consumed);
    benchmark::DoNotOptimize(object);
  }
  // The argument is a bare index, so the label tells which object a result belongs to.
  state.SetLabel(fixture.name);
  state.SetBytesProcessed(state.iterations() * length);
}

void BM_RenderIndirect(benchmark::State& state) {
  const Fixture& fixture = Fixtures()[state.range(0)];
  int consumed = 0;
  const auto object =
      pdf::CPdfIndirect::ParseFromBuf(reinterpret_cast<const uint8_t*>(fixture.text.data()),
                                      static_cast<int>(fixture.text.size()), consumed);
  int64_t written = 0;
  for (auto _ : state) {
    uint8_t* buffer = nullptr;
    int length = 0;
    object->Render(buffer, length);
    benchmark::DoNotOptimize(buffer);
    // Throughput counts the bytes rendered, whose number need not equal that of the text parsed.
    written += length;
    // The caller owns the rendered buffer and releases it with free, not delete; this too is
    // timed.
    std::free(buffer);
  }
  state.SetLabel(fixture.name);
  state.SetBytesProcessed(written);
}

void FixtureArgs(benchmark::internal::Benchmark* b) {
  // One run per fixture, with arguments 0 to 3 for the present four.
  for (size_t i = 0; i < Fixtures().size(); ++i)
    b->Arg(static_cast<int64_t>(i));
}

BENCHMARK(BM_ParseIndirect)->Apply(FixtureArgs);
BENCHMARK(BM_RenderIndirect)->Apply(FixtureArgs);

}  // namespace
