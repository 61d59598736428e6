#include "pdf/document/PdfDocument.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "pdf/objects/Flate.h"
#include "pdf/objects/PdfStream.h"
#include "platform/Hex.h"
#include "tests/pdf/document/DocumentTestSupport.h"

namespace pdf::testing {
namespace {

constexpr int kFirstStream = 10;

std::string Compress(const std::string& plain) {
  auto result = flate::Deflate(Bytes(plain), plain.size(), plain.size() + 64);
  return std::string(reinterpret_cast<const char*>(result.data.get()), result.size);
}

std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out += ostrel::platform::HexDigit(c >> 4);
    out += ostrel::platform::HexDigit(c & 15);
  }
  return out + ">";
}

// `count` streams of every kind the loops meet, in turns: Flate text, a broken Flate stream,
// a function stream, a chain of ASCIIHex and Flate, ASCII85 alone, a filter this program does
// not decode, plain text, and incompressible plain bytes (Deflate refuses them).
std::string ManyStreams(int count) {
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(3, "<< /Title (streams) >>")
      .Trailer(
          "/Root 1 0 R /Info 3 0 R /ID [<00112233445566778899aabbccddeeff> "
          "<00112233445566778899aabbccddeeff>]");
  std::mt19937 random(7);
  for (int i = 0; i < count; ++i) {
    const int number = kFirstStream + i;
    std::string text;
    for (int k = 0; k < 40 + i % 50; ++k)
      text += "q " + std::to_string(number * k) + " 0 0 1 0 0 cm (stream text) Tj Q\n";
    switch (i % 8) {
      case 0:
        builder.Stream(number, "/Filter /FlateDecode", Compress(text));
        break;
      case 1:
        builder.Stream(number, "/Filter /FlateDecode", "not zlib at all " + text);
        break;
      case 2:
        builder.Stream(number, "/FunctionType 4 /Domain [0 1] /Filter /FlateDecode",
                       Compress("{ dup }"));
        break;
      case 3:
        builder.Stream(number, "/Filter [/ASCIIHexDecode /FlateDecode]", Hex(Compress(text)));
        break;
      case 4:
        builder.Stream(number, "/Filter /ASCII85Decode", "9jqo^BlbD-BleB1DJ+*+F(f,q~>");
        break;
      case 5:
        builder.Stream(number, "/Filter /DCTDecode", "\xff\xd8 picture bytes");
        break;
      case 6:
        builder.Stream(number, "", text);
        break;
      default: {
        std::string noise(300, '\0');
        for (char& c : noise)
          c = static_cast<char>(random());
        builder.Stream(number, "", noise);
      }
    }
  }
  return builder.Build();
}

std::string Loaded(const std::string& file, int threads,
                   const std::function<void(CPdfDocument&)>& work) {
  CPdfDocument document;
  LoadString(document, file);
  document.SetStreamThreads(threads);
  work(document);
  return SaveToString(document);
}

TEST(PdfDocumentStreamsTest, HelperThreadsGiveTheSameDocumentAsOneThread) {
  const std::string file = ManyStreams(400);
  const auto inflate = [](CPdfDocument& document) { EXPECT_TRUE(document.InflateAllStreams()); };
  const auto both = [](CPdfDocument& document) {
    EXPECT_TRUE(document.InflateAllStreams());
    EXPECT_TRUE(document.DeflateAllStreams());
  };
  const std::string inflated = Loaded(file, 1, inflate);
  const std::string recompressed = Loaded(file, 1, both);
  EXPECT_NE(inflated, recompressed);
  for (int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_EQ(Loaded(file, threads, inflate), inflated);
    EXPECT_EQ(Loaded(file, threads, both), recompressed);
  }
}

// The streams DeflateAllStreams works on: the inflated ones with compressible data.
int ToDeflate(const CPdfDocument& document) {
  int count = 0;
  for (const auto& object : document.GetObjects()) {
    const auto* stream = dynamic_cast<const CPdfStream*>(object->GetObject());
    if (stream != nullptr && !stream->IsCompressed() && stream->WillRecompress()) ++count;
  }
  return count;
}

TEST(PdfDocumentStreamsTest, CancellingStopsTheHandingOutAndLeavesEveryStreamWhole) {
  const std::string file = ManyStreams(400);
  const std::string finished = Loaded(file, 1, [](CPdfDocument& document) {
    document.InflateAllStreams();
    document.DeflateAllStreams();
  });
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    CPdfDocument document;
    LoadString(document, file);
    document.SetStreamThreads(threads);
    // The check comes before each stream is handed out: answering true at the 41st lets at
    // most 40 streams run.
    int checks = 0;
    EXPECT_FALSE(document.InflateAllStreams([&] { return ++checks > 40; }));
    EXPECT_EQ(checks, 41);
    int inflated = 0;
    int lastInflated = 0;
    for (const auto& object : document.GetObjects()) {
      const auto* stream = dynamic_cast<const CPdfStream*>(object->GetObject());
      if (stream != nullptr && !stream->IsCompressed()) {
        ++inflated;
        lastInflated = object->GetObjNum();
      }
    }
    // Of the first 40 streams, the Flate, chained, ASCII85 and plain ones are inflated (when
    // the helpers took them before the cancellation).
    EXPECT_LE(inflated, 25);
    if (threads == 1) EXPECT_EQ(inflated, 25);
    EXPECT_LT(lastInflated, kFirstStream + 40);

    // Cancelled at once, nothing starts; a later run completes the work as if uninterrupted.
    EXPECT_EQ(document.DeflateAllStreams([] { return true; }), ToDeflate(document) == 0);
    EXPECT_TRUE(document.InflateAllStreams());
    const int toDeflate = ToDeflate(document);
    checks = 0;
    EXPECT_TRUE(document.DeflateAllStreams([&] {
      ++checks;
      return false;
    }));
    EXPECT_GE(checks, toDeflate);
    EXPECT_GT(toDeflate, 100);
    EXPECT_EQ(SaveToString(document), finished);
  }
}

// The stream objects of a saved file by number, as the loader reads them (data as stored).
std::map<int, std::pair<std::string, std::string>> StoredStreams(const std::string& file) {
  CPdfDocument document;
  EXPECT_EQ(LoadString(document, file), LoadResult::kLoaded);
  std::map<int, std::pair<std::string, std::string>> streams;
  for (const auto& object : document.GetObjects()) {
    const auto* stream = dynamic_cast<const CPdfStream*>(object->GetObject());
    if (stream == nullptr) continue;
    std::string filter;
    if (const IPdfObject* value = stream->GetDictionary().Get("Filter")) {
      uint8_t* text = nullptr;
      int length = 0;
      dynamic_cast<const IPdfRenderable&>(*value).Render(text, length);
      filter.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
      std::free(text);
    }
    streams[object->GetObjNum()] = {std::string(reinterpret_cast<const char*>(stream->GetData()),
                                                static_cast<size_t>(stream->GetLength())),
                                    filter};
  }
  return streams;
}

// A rewrite decodes every stream and changes one: every other stream is written with its
// bytes and filters as loaded, whether it could be decoded or not; only the changed one is
// compressed anew.
TEST(PdfDocumentStreamsTest, UnchangedStreamsKeepTheirBytes) {
  const std::string file = ManyStreams(40);
  const int changed = kFirstStream + 3;  // the ASCIIHex and Flate chain
  const std::string text = "BT /F1 12 Tf (changed) Tj ET\n";
  const std::string saved = Loaded(file, 4, [&](CPdfDocument& document) {
    EXPECT_TRUE(document.InflateAllStreams());
    auto* stream = dynamic_cast<CPdfStream*>(document.FindObject(changed, 0));
    ASSERT_NE(stream, nullptr);
    std::string page;
    for (int i = 0; i < 20; ++i)
      page += text;
    auto* block = static_cast<uint8_t*>(std::malloc(page.size()));
    std::copy(page.begin(), page.end(), block);
    stream->SetData(block, static_cast<int>(page.size()), true);
    EXPECT_TRUE(document.DeflateAllStreams());
  });
  const auto before = StoredStreams(file);
  const auto after = StoredStreams(saved);
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [number, stored] : before) {
    SCOPED_TRACE(number);
    ASSERT_EQ(after.count(number), 1u);
    if (number == changed) {
      EXPECT_EQ(after.at(number).second, "/FlateDecode");
      EXPECT_NE(after.at(number).first, stored.first);
    } else {
      EXPECT_TRUE(after.at(number).first == stored.first);
      EXPECT_EQ(after.at(number).second, stored.second);
    }
  }
}

}  // namespace
}  // namespace pdf::testing
