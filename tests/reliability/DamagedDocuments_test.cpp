// Damaged documents through the whole engine path of a rebrand job: load, inflate, search,
// replace, deflate, save, and load the saved bytes again. The damaged copies are made here,
// deterministically, from a few corpus files (when the corpus is beside the checkout) and from
// documents built in the test: truncations, byte flips, deleted keywords, broken Flate data,
// deep nesting, page-tree cycles, huge numbers and decompression bombs. Each copy must load or
// be refused with an engine message, within a time bound; under the sanitizer build any
// out-of-bounds access or undefined behaviour ends the run.
#include <algorithm>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/objects/Flate.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"
#include "pdf/objects/StreamFilters.h"
#include "tests/support/Corpus.h"
#include "tests/support/PdfBuilder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using ostrel::test::CPdfBuilder;

// Longest one copy may take through the whole path before the run counts as hung; generous
// for sanitizer builds on slow machines.
constexpr auto kTimeBound = std::chrono::seconds(60);
// Plain size a stream may reach in this run (the build's bound is far larger; a smaller one
// lets the bombs below hit it quickly and cheaply).
constexpr size_t kInflateBound = 16u << 20;
// Largest saved file the test allocates for; a bigger size estimate is itself a fault here.
constexpr int kMaxSaveBuffer = 256 << 20;
constexpr uint32_t kSeed = 20261222;

struct Sample {
  std::string name;
  std::string bytes;
  std::string password;
};

using ostrel::test::CorpusFolder;

uint32_t NameSeed(const std::string& name) {
  uint32_t hash = 2166136261u;  // FNV-1a, so each source gets its own fixed sequence
  for (unsigned char c : name)
    hash = (hash ^ c) * 16777619u;
  return hash ^ kSeed;
}

std::string Compress(const std::string& plain) {
  const pdf::flate::Result packed = pdf::flate::Deflate(
      reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), plain.size() + 1024);
  EXPECT_TRUE(packed.Ok());
  return std::string(reinterpret_cast<const char*>(packed.data.get()), packed.size);
}

const char kToUnicode[] =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
    "1 begincodespacerange <00> <FF> endcodespacerange\n"
    "1 beginbfrange <20> <7E> <0020> endbfrange\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end\n";

// A page with a link annotation, a font with a ToUnicode map and compressed page text that
// holds a typed address: everything the hyperlink search reads.
std::string LinkDocument() {
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>");
  builder.Object(3, "<< /Producer (Ostrel tests) >>");
  builder.Object(4,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R "
                 "/Annots [6 0 R] /Resources << /Font << /F1 7 0 R >> >> >>");
  builder.Stream(5, "/Filter /FlateDecode",
                 Compress("BT /F1 12 Tf 72 700 Td (Visit http://www.example.com/a today) Tj "
                          "0 -20 Td [(www.exa) 20 (mple.org/b)] TJ ET\n"));
  builder.Object(6,
                 "<< /Type /Annot /Subtype /Link /Rect [72 690 300 712] "
                 "/A << /S /URI /URI (http://www.example.com/a%20b?x=1&y=2) >> >>");
  builder.Object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 8 0 R >>");
  builder.Stream(8, "/Filter /FlateDecode", Compress(kToUnicode));
  builder.Trailer("/Root 1 0 R /Info 3 0 R");
  return builder.Build();
}

// The same kind of document with its objects inside a compressed object stream and the
// trailer keys in a cross-reference stream.
std::string ObjectStreamDocument() {
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
      "<< /Producer (Ostrel tests) >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources << >> "
      "/Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] "
      "/A << /S /URI /URI (https://example.net/) >> >>] >>",
  };
  std::string header, body;
  for (int i = 0; i < 4; ++i) {
    header += std::to_string(i + 1) + " " + std::to_string(body.size()) + " ";
    body += objects[i] + "\n";
  }
  CPdfBuilder builder("PDF-1.5");
  builder.Stream(
      9, "/Type /ObjStm /N 4 /First " + std::to_string(header.size()) + " /Filter /FlateDecode",
      Compress(header + body));
  builder.Stream(5, "", "BT (mail http://example.org/objstm) Tj ET");
  builder.Stream(10, "/Type /XRef /Size 11 /W [1 2 1] /Root 1 0 R /Info 3 0 R", "");
  builder.WithoutClassicXref(10);
  return builder.Build();
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

// A document whose page 4 has `pageEntries` and whose tree root is `pagesBody`; further
// objects may be added through `more`.
std::string DocumentWith(const std::string& pagesBody, const std::string& pageEntries,
                         const std::string& content = "BT (x) Tj ET",
                         void (*more)(CPdfBuilder&) = nullptr) {
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, pagesBody);
  builder.Object(3, "<< /Producer (Ostrel tests) >>");
  builder.Object(4, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R " + pageEntries + " >>");
  builder.Stream(5, "", content);
  if (more) more(builder);
  builder.Trailer("/Root 1 0 R /Info 3 0 R");
  return builder.Build();
}

const std::string kOnePage = "<< /Type /Pages /Kids [4 0 R] /Count 1 >>";

// Hand-made hostile documents, each aimed at one way of running out of time, stack or memory.
std::vector<Sample> HostileDocuments() {
  std::vector<Sample> out;
  auto add = [&](std::string name, std::string bytes) {
    out.push_back({"built:" + name, std::move(bytes), ""});
  };
  // Nesting far beyond the parser's limit, in an object, in page text and in a character map.
  add("nested arrays", DocumentWith(kOnePage, "/X " + Repeat("[", 200000)));
  add("nested dictionaries", DocumentWith(kOnePage, "/X " + Repeat("<< /A ", 100000)));
  add("nested closed arrays",
      DocumentWith(kOnePage, "/X " + Repeat("[", 5000) + Repeat("]", 5000)));
  add("nested text arrays", DocumentWith(kOnePage, "", "BT " + Repeat("[", 100000) + "(x) TJ ET"));
  add("nested cmap", DocumentWith(kOnePage, "/Resources << /Font << /F1 6 0 R >> >>",
                                  "BT /F1 1 Tf (x) Tj ET", [](CPdfBuilder& b) {
                                    b.Object(6, "<< /Type /Font /ToUnicode 7 0 R >>");
                                    b.Stream(7, "",
                                             "begincmap 1 beginbfchar <20> " + Repeat("[", 100000) +
                                                 " endbfchar endcmap");
                                  }));
  // Page trees that loop or explode.
  add("kids loop to root", DocumentWith("<< /Type /Pages /Kids [4 0 R 2 0 R] /Count 2 >>", ""));
  add("page is its own kid", DocumentWith(kOnePage, "/Type /Pages /Kids [4 0 R] /Count 1"));
  add("two nodes in a ring", DocumentWith("<< /Type /Pages /Kids [6 0 R] /Count 1 >>", "",
                                          "BT (x) Tj ET", [](CPdfBuilder& b) {
                                            b.Object(6,
                                                     "<< /Type /Pages /Parent 2 0 R "
                                                     "/Kids [2 0 R 4 0 R] /Count 1 >>");
                                          }));
  {
    // Each level names the next one twice: 2^40 paths through 40 objects.
    CPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 10 0 R >>");
    b.Object(3, "<< >>");
    for (int level = 0; level < 40; ++level)
      b.Object(10 + level, "<< /Type /Pages /Kids [" + std::to_string(11 + level) + " 0 R " +
                               std::to_string(11 + level) + " 0 R] /Count 2 >>");
    b.Object(50, "<< /Type /Page /Contents 5 0 R >>");
    b.Stream(5, "", "BT (x) Tj ET");
    b.Trailer("/Root 1 0 R /Info 3 0 R");
    add("exponential page tree", b.Build());
  }
  {
    // A chain of 20000 nested page-tree nodes (deep recursion in any tree walk).
    CPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 10 0 R >>");
    b.Object(3, "<< >>");
    constexpr int kDepth = 20000;
    for (int level = 0; level < kDepth; ++level)
      b.Object(10 + level,
               "<< /Type /Pages /Kids [" + std::to_string(11 + level) + " 0 R] /Count 1 >>");
    b.Object(10 + kDepth, "<< /Type /Page /Contents 5 0 R >>");
    b.Stream(5, "", "BT (x) Tj ET");
    b.Trailer("/Root 1 0 R /Info 3 0 R");
    add("deep page tree", b.Build());
  }
  // Numbers at and beyond the ends of their ranges.
  add("count beyond int", DocumentWith("<< /Type /Pages /Kids [4 0 R] /Count 99999999999 >>", ""));
  add("negative count", DocumentWith("<< /Type /Pages /Kids [4 0 R] /Count -7 >>", ""));
  add("huge object number",
      DocumentWith(kOnePage, "/X 2147483647 0 R", "BT (x) Tj ET", [](CPdfBuilder& b) {
        // Raw: the builder's table would list every number up to the highest.
        b.Raw("2147483647 0 obj (far) endobj\n2147483646 65535 obj (near) endobj\n");
      }));
  for (const char* length : {"2147483647", "-5", "99999999999999999999", "1e30", "6 0 R"}) {
    std::string text = DocumentWith(kOnePage, "");
    const std::string marker = "/Length ";
    const size_t at = text.find(marker);
    const size_t end = text.find_first_of(">", at);
    text.replace(at + marker.size(), end - at - marker.size(), length);
    text.insert(text.find("trailer"), "6 0 obj 4294967296 endobj\n");
    add(std::string("stream length ") + length, text);
  }
  for (const char* entries :
       {"/N 2147483647 /First 2147483647", "/N 1 /First -3", "/N 1 /First 4"}) {
    CPdfBuilder b("PDF-1.5");
    b.Stream(9, std::string("/Type /ObjStm ") + entries, "1 99999999 2 -4 3 0 << >>");
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, kOnePage);
    b.Object(3, "<< >>");
    b.Object(4, "<< /Type /Page /Parent 2 0 R >>");
    b.Trailer("/Root 1 0 R /Info 3 0 R");
    add(std::string("object stream ") + entries, b.Build());
  }
  add("xref of 2^31 entries",
      "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "xref\n0 2147483647\n0000000000 65535 f \ntrailer << /Root 1 0 R /Info 1 0 R >>\n");
  // Decompression bombs: one Flate layer, two layers, and a predictor with huge rows.
  {
    const std::string zeros(64u << 20, '\0');
    const std::string once = Compress(zeros);
    CPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, kOnePage);
    b.Object(3, "<< >>");
    b.Object(4, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>");
    b.Stream(5, "/Filter /FlateDecode", once);
    b.Stream(6, "/Filter [/FlateDecode /FlateDecode]", Compress(once));
    b.Stream(7, "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 16777216 >>",
             Compress(std::string(1u << 16, '\0')));
    b.Trailer("/Root 1 0 R /Info 3 0 R");
    add("flate bombs", b.Build());
  }
  // Encryption dictionaries with values out of every range.
  for (const char* encrypt :
       {"/Filter /Standard /V 2 /R 3 /Length 4096 /O <00> /U <00> /P -4",
        "/Filter /Standard /V 2 /R 3 /Length -40 /O <> /U <> /P 0",
        "/Filter /Standard /V 99 /R 99 /O (x) /U (y) /P 1",
        "/Filter /Standard /V 4 /R 4 /CF << /StdCF << /CFM /AESV2 >> >> /O <00> /U <00>",
        "/Filter /Standard"}) {
    CPdfBuilder b;
    b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Object(2, kOnePage);
    b.Object(3, "<< >>");
    b.Object(4, "<< /Type /Page /Parent 2 0 R >>");
    b.Object(6, std::string("<< ") + encrypt + " >>");
    b.Trailer("/Root 1 0 R /Info 3 0 R /Encrypt 6 0 R /ID [<0011> <0011>]");
    add(std::string("encryption ") + encrypt, b.Build());
  }
  return out;
}

// Damaged copies of one document, the same ones on every run.
void AddDamagedCopies(const Sample& source, std::vector<Sample>& out, int truncations, int flips) {
  std::mt19937 random(NameSeed(source.name));
  const std::string& bytes = source.bytes;
  const size_t size = bytes.size();
  auto add = [&](const std::string& what, std::string damaged) {
    out.push_back({source.name + " " + what, std::move(damaged), source.password});
  };
  out.push_back(source);
  // Cut at evenly spaced offsets, at random ones and just before the end.
  for (int i = 1; i <= truncations; ++i) {
    const size_t at = i <= truncations / 2 ? size * static_cast<size_t>(i) / (truncations / 2 + 1)
                                           : random() % size;
    add("cut at " + std::to_string(at), bytes.substr(0, at));
  }
  for (size_t back : {1u, 2u, 7u, 20u})
    if (back < size)
      add("cut " + std::to_string(back) + " before end", bytes.substr(0, size - back));
  // One to eight bytes changed at random places, to random values or to PDF delimiters.
  static const char kDelimiters[] = "()<>[]{}/%\r\n 0R";
  for (int i = 0; i < flips; ++i) {
    std::string damaged = bytes;
    const int count = 1 + static_cast<int>(random() % 8);
    for (int j = 0; j < count; ++j) {
      const size_t at = random() % size;
      damaged[at] = random() % 2 ? static_cast<char>(random())
                                 : kDelimiters[random() % (sizeof kDelimiters - 1)];
    }
    add("flip " + std::to_string(i), std::move(damaged));
  }
  // A keyword deleted: its first, last and one random occurrence.
  for (const char* keyword :
       {"endobj", "obj", "endstream", "stream", "xref", "trailer", "startxref", ">>", "<<",
        "/Length", "/Root", "/Kids", "/Parent", "/Filter", "/Encrypt", "/ID", " R", "]", ")"}) {
    std::vector<size_t> places;
    for (size_t at = bytes.find(keyword); at != std::string::npos && places.size() < 100000;
         at = bytes.find(keyword, at + 1))
      places.push_back(at);
    if (places.empty()) continue;
    std::vector<size_t> chosen = {places.front(), places.back(), places[random() % places.size()]};
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    const size_t length = std::string(keyword).size();
    for (size_t at : chosen) {
      std::string damaged = bytes;
      damaged.erase(at, length);
      add(std::string("without '") + keyword + "' at " + std::to_string(at), std::move(damaged));
    }
  }
  // A /Length, /Count, /N or /First set to a huge or negative number.
  for (const char* key : {"/Length ", "/Count ", "/N ", "/First ", "/Size "}) {
    const size_t first = bytes.find(key);
    if (first == std::string::npos) continue;
    for (const char* value : {"2147483647", "-1", "4294967296"}) {
      std::string damaged = bytes;
      const size_t at = first + std::string(key).size();
      const size_t end = damaged.find_first_not_of("0123456789", at);
      damaged.replace(at, (end == std::string::npos ? size : end) - at, value);
      add(std::string(key) + value, std::move(damaged));
    }
  }
  // Nesting far past the limit pushed in after a random "obj".
  if (const size_t at = bytes.find(" obj", random() % size); at != std::string::npos)
    add("nesting at " + std::to_string(at),
        bytes.substr(0, at + 4) + " " + std::string(3000, '[') + bytes.substr(at + 4));
  // Flate data broken: the bytes after "stream" overwritten inside, or the stream cut short
  // (its /Length then also lies).
  std::vector<size_t> streams;
  for (size_t at = bytes.find("stream"); at != std::string::npos; at = bytes.find("stream", at + 1))
    if (at == 0 || bytes[at - 1] != 'd') streams.push_back(at + 6);
  for (int i = 0; i < 6 && !streams.empty(); ++i) {
    const size_t start = streams[random() % streams.size()];
    const size_t end = std::min(size, bytes.find("endstream", start));
    if (end <= start + 4) continue;
    std::string damaged = bytes;
    const size_t span = end - start;
    if (i % 2 == 0) {
      for (size_t at = start + 2 + random() % (span - 2), n = 0; at < end && n < 16; ++at, ++n)
        damaged[at] = static_cast<char>(random());
      add("flate data overwritten at " + std::to_string(start), std::move(damaged));
    } else {
      damaged.erase(start + span / 2, span - span / 2);
      add("flate data cut at " + std::to_string(start), std::move(damaged));
    }
  }
}

struct Report {
  bool loaded = false;
  std::string refusal;  // "stage: message" when refused
  std::string fault;
};

// The rebrand path over one sample.
Report Exercise(const Sample& sample) {
  Report report;
  std::string stage = "load";
  try {
    pdf::CPdfDocument document;
    const auto* data = reinterpret_cast<const uint8_t*>(sample.bytes.data());
    const int size = static_cast<int>(sample.bytes.size());
    const pdf::LoadResult loaded =
        pdf::LoadWithPassword(document, data, size, sample.password, true);
    if (loaded == pdf::LoadResult::kCancelled) {
      report.fault = "load cancelled without a callback";
      return report;
    }
    if (loaded == pdf::LoadResult::kWrongPassword) {
      report.refusal = "load: wrong password";
      return report;
    }
    const int pages = document.GetPageCount();
    stage = "search";
    document.InflateAllStreams();
    pdf::CHyperlinkDocument hyperlinks(document);
    pdf::CPdfSearchResultList results;
    hyperlinks.Search(results, {pdf::CPdfSearchRequest{"", "", 0, pdf::kSearchHyperlinks}});
    stage = "replace";
    // One request per result identity, as the hyperlink table makes them.
    std::vector<pdf::CPdfReplacementRequest> requests;
    std::set<std::tuple<int32_t, int32_t, std::vector<int32_t>>> identities;
    for (size_t i = 0; i < results.size() && requests.size() < 200; ++i) {
      const pdf::CPdfSearchResult& result = *results[i];
      if (result.GetValue().empty() ||
          !identities.insert({result.GetType(), result.GetPage(), result.GetIds()}).second)
        continue;
      requests.emplace_back(result);
      requests.back().SetReplacement(u"https://ostrel.example/r?i=" +
                                     std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
    }
    hyperlinks.Replace(requests);
    stage = "save";
    document.DeflateAllStreams();
    int required = 0;
    try {
      document.Save(nullptr, required);
    } catch (const pdf::PdfSmallBfrExcpt& small) {
      required = small.GetRequiredSize();
    }
    if (required <= 0 || required > kMaxSaveBuffer) {
      report.fault = "save asks for " + std::to_string(required) + " bytes";
      return report;
    }
    std::vector<uint8_t> saved(static_cast<size_t>(required));
    int written = required;
    document.Save(saved.data(), written);
    report.loaded = true;
    if (document.IsEncrypted() || !sample.password.empty()) return report;
    // What was saved must load again, with every page.
    stage = "reload";
    pdf::CPdfDocument again;
    if (pdf::LoadWithPassword(again, saved.data(), written, "", true) != pdf::LoadResult::kLoaded) {
      report.fault = "the saved file does not load again";
    } else if (again.GetPageCount() != pages) {
      report.fault = "the saved file has " + std::to_string(again.GetPageCount()) +
                     " pages instead of " + std::to_string(pages);
    }
  } catch (const pdf::PdfExcpt& error) {
    if (error.GetMessage().empty()) report.fault = stage + ": refused with an empty message";
    if (stage == "reload") report.fault = "the saved file is refused: " + error.GetMessage();
    report.refusal = stage + ": " + error.GetMessage();
  } catch (const std::bad_alloc&) {
    report.fault = stage + ": out of memory";
  } catch (const std::exception& error) {
    report.fault = stage + ": unexpected exception: " + error.what();
  }
  return report;
}

// Runs every sample on a pool of threads; a watchdog ends the process when one sample takes
// longer than the bound, naming it.
std::vector<Report> RunAll(const std::vector<Sample>& samples) {
  std::vector<Report> reports(samples.size());
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
  std::atomic<size_t> next{0};
  std::atomic<unsigned> finished{0};
  std::vector<std::atomic<int64_t>> starts(workers);
  std::vector<std::atomic<size_t>> current(workers);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; ++w) {
    starts[w] = 0;
    threads.emplace_back([&, w] {
      for (size_t i; (i = next.fetch_add(1)) < samples.size();) {
        current[w] = i;
        starts[w] = Clock::now().time_since_epoch().count();
        reports[i] = Exercise(samples[i]);
        starts[w] = 0;
      }
      finished.fetch_add(1);
    });
  }
  while (finished.load() < workers) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const int64_t now = Clock::now().time_since_epoch().count();
    for (unsigned w = 0; w < workers; ++w) {
      const int64_t start = starts[w].load();
      if (start != 0 && Clock::duration(now - start) > kTimeBound) {
        std::fprintf(stderr, "HUNG: '%s' takes longer than %lld s\n",
                     samples[current[w]].name.c_str(), static_cast<long long>(kTimeBound.count()));
        std::fflush(stderr);
        std::abort();
      }
    }
  }
  for (auto& thread : threads)
    thread.join();
  return reports;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Small corpus files that between them hold link annotations, encryption, object and
// cross-reference streams, incremental updates, ToUnicode maps and several pages.
const char* const kCorpusSources[] = {
    "examples__qtest__overlay-page__annotations-out.pdf",
    "enc-R3,V2,U=view,O=master.pdf",
    "enc-R2,V1,U=view,O=view.pdf",
    "enc-XI-base.pdf",
    "qpdfjob-ctest2.pdf",
    "form-no-need-appearances.pdf",
    "examples__qtest__set-form-values__form-out.pdf",
    "xref-with-short-size.pdf",
    "11-pages.pdf",
    "encrypted-with-images.pdf",
    "enc-R3,V2,O=master.pdf",
    "enc-R2,V1.pdf",
    "duplicate-pages.pdf",
    "indirect-filter.pdf",
    "empty-decode-parms.pdf",
};

TEST(DamagedDocuments, EveryCopyLoadsOrIsRefusedWithAMessage) {
  std::vector<Sample> sources = {{"built:links", LinkDocument(), ""},
                                 {"built:object streams", ObjectStreamDocument(), ""}};
#if defined(_WIN32)
  // Under Wine the copies of the corpus files take many minutes (every load starts the
  // stream helper threads, which is slow there); the native and sanitizer builds run them.
  const fs::path corpus;
#else
  const fs::path corpus = CorpusFolder();
#endif
  for (const char* name : kCorpusSources) {
    std::error_code error;
    if (corpus.empty() || !fs::is_regular_file(corpus / name, error)) continue;
    const std::string file = name;
    const size_t at = file.find("U=");
    const std::string password =
        at == std::string::npos ? "" : file.substr(at + 2, file.find_first_of(",.", at) - at - 2);
    sources.push_back({file, ReadFile(corpus / name), password});
  }
  std::vector<Sample> samples = HostileDocuments();
  for (const Sample& source : sources)
    AddDamagedCopies(source, samples, 60, 100);

  const size_t previousBound = pdf::filters::SetMaxInflatedStreamSizeForTesting(kInflateBound);
  const std::vector<Report> reports = RunAll(samples);
  pdf::filters::SetMaxInflatedStreamSizeForTesting(previousBound);

  size_t loaded = 0;
  std::map<std::string, size_t> refusals;
  for (size_t i = 0; i < samples.size(); ++i) {
    const Report& report = reports[i];
    EXPECT_EQ(report.fault, "") << samples[i].name;
    if (report.loaded) ++loaded;
    if (!report.refusal.empty()) ++refusals[report.refusal];
  }
  // Every pristine source must load: a refusal there would make its copies prove little.
  for (size_t i = 0; i < samples.size(); ++i) {
    for (const Sample& source : sources) {
      if (samples[i].name == source.name) {
        EXPECT_TRUE(reports[i].loaded) << source.name << ": " << reports[i].refusal;
      }
    }
  }

  std::printf("%zu copies from %zu sources (%s): %zu loaded, %zu refused\n", samples.size(),
              sources.size(), corpus.empty() ? "no corpus" : "with corpus files", loaded,
              samples.size() - loaded);
  std::vector<std::pair<std::string, size_t>> grouped(refusals.begin(), refusals.end());
  std::sort(grouped.begin(), grouped.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [reason, count] : grouped)
    std::printf("  %5zu  %s\n", count, reason.c_str());
}

}  // namespace
