#include "pdf/objects/PdfStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ObjectTestHelpers.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/Rc4.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

std::string DataOf(const CPdfStream& stream) {
  return stream.GetLength() > 0
             ? std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetLength())
             : "";
}

uint8_t* Block(const std::string& bytes) {
  auto* block = static_cast<uint8_t*>(std::malloc(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

int LengthEntry(const CPdfStream& stream) {
  auto* number = dynamic_cast<const CPdfNumeric*>(stream.GetDictionary().Get("Length"));
  return number != nullptr ? number->GetInt() : -1;
}

TEST(CPdfStream, ParsesDataBetweenTheKeywords) {
  struct Case {
    std::string input;
    std::string data;
  } cases[] = {
      {"<</Length 3>>stream\r\nABC\r\nendstream", "ABC"},
      {"<</Length 99>>\nstream\nABC\nendstream", "ABC"},
      {"<<>>stream\rABC\rendstream", "\rABC"},  // a lone CR after "stream" is data
      // ... unless a direct /Length shows it ends the line, as it does spaces before the end.
      {"<</Length 3>>stream\rABC\rendstream", "ABC"},
      {"<</Length 3>>stream  \r\nABC\rendstream", "ABC"},
      {"<</Length 9>>stream  \nABC\nendstream", "  \nABC"},  // neither fits: as before
      {"<<>>stream\r\nAB\n\nendstream", "AB\n"},
      {"<<>>stream\r\nxx endstream inside\r\nendstream", "xx "},
      {"<<>>stream\r\nendstream", ""},
      {"<<>>stream\r\n\nendstream", ""},
      {"<<>> < stream\r\nX\r\nendstream", "X"},  // a "<" alone is passed over
      // Data ending in CR or LF keeps it when a direct /Length says so.
      {"<</Length 4>>stream\r\nABC\r\nendstream", "ABC\r"},
      {"<</Length 4>>stream\nABC\n\nendstream", "ABC\n"},
      {"<</Length 4>>stream\nABC\r\r\nendstream", "ABC\r"},
      {"<</Length 4>>stream\nABC\rendstream", "ABC\r"},        // no marker at all
      {"<</Length 5>>stream\r\nABC\r\nendstream", "ABC\r\n"},  // up to the keyword: all kept
      {"<</Length 6>>stream\r\nABC\r\nendstream", "ABC"},      // past the keyword: the marker rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    int consumed = 0;
    auto stream = Parse<CPdfStream>(c.input, &consumed);
    EXPECT_EQ(DataOf(*stream), c.data);
    EXPECT_EQ(consumed, static_cast<int>(c.input.rfind("endstream") == c.input.find("endstream")
                                             ? c.input.size()
                                             : c.input.find("endstream") + 9));
    EXPECT_TRUE(stream->IsCompressed());
    EXPECT_TRUE(stream->WillRecompress());
  }
  // /Length stays as read, even when it is a reference.
  auto stream = Parse<CPdfStream>("<</Length 7 0 R>>stream\nA\nendstream");
  EXPECT_NE(dynamic_cast<CPdfIndirectRef*>(stream->GetDictionary().Get("Length")), nullptr);
}

// A direct /Length that disagrees with the data found is put right: written back unchanged it
// would make the next reader take other bytes as the data.
TEST(CPdfStream, WrongDirectLengthIsPutRight) {
  for (const char* input :
       {"<</Length 99>>stream\nab\r\nc\nendstream", "<</Length 7>>stream\nab\r\nc\nendstream",
        "<</Length 2.5>>stream\nab\r\nc\nendstream"}) {
    SCOPED_TRACE(input);
    auto stream = Parse<CPdfStream>(input);
    EXPECT_EQ(DataOf(*stream), "ab\r\nc");
    EXPECT_EQ(LengthEntry(*stream), 5);
    EXPECT_EQ(DataOf(*Parse<CPdfStream>(RenderText(*stream))), "ab\r\nc");
  }
}

// A stream without a /Length, or with one that is no number, gets the length of its data:
// written back without one, data that starts with an object's header (here, where no line end
// followed "stream") would end there when read again.
TEST(CPdfStream, MissingLengthIsGiven) {
  struct Case {
    const char* input;
    const char* data;
  } cases[] = {
      {"<<>>stream2 0 obj x\nendstream", "2 0 obj x"},
      {"<</Length /Four>>stream\nab endobj c\nendstream", "ab endobj c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto stream = Parse<CPdfStream>(c.input);
    EXPECT_EQ(DataOf(*stream), c.data);
    EXPECT_EQ(LengthEntry(*stream), static_cast<int>(std::strlen(c.data)));
    EXPECT_EQ(DataOf(*Parse<CPdfStream>(RenderText(*stream))), c.data);
  }
}

TEST(CPdfStream, ParseErrors) {
  const char* kFunction = "CPdfStream::ParseFromBuf()";
  struct Case {
    std::string input;
    const char* function;
    const char* message;
  } cases[] = {
      {"<<>> ", kFunction, "Unexpected end of buffer"},
      {"<<>> <", kFunction, "Unexpected end of buffer"},
      {"<<>> [stream", kFunction, "Unexpected delimiter"},
      {"<<>> xstream\r\n\r\nendstream", kFunction, "Unexpected character token"},
      {"<<>> stream\r\nend", kFunction, "Unexpected end of buffer"},
      {"<<>> streak\r\n\r\nendstream", kFunction, "Unexpected character token"},
      {"<<>> stream\r\nABC\r\nend", kFunction, "'endstream' token not found"},
      {"<</A (>> stream\r\n\r\nendstream", "CPdfString::ParseFromBuf()",
       "Malformed string - trailing ')' not found or unbalanced number of '(' and ')'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfStream>(c.input); });
    EXPECT_EQ(error.function, c.function);
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(CPdfStream, SetDataKeepsLengthInStep) {
  auto stream = Parse<CPdfStream>("<</Length 7 0 R/Filter/FlateDecode>>stream\nA\nendstream");
  stream->SetData(Block("hello"), 5);
  EXPECT_EQ(DataOf(*stream), "hello");
  EXPECT_EQ(LengthEntry(*stream), 5);
  EXPECT_EQ(stream->GetDictionary().Find("Length"), 0);  // replaced in place
  EXPECT_TRUE(stream->IsCompressed());
  stream->SetData(Block("xy"), 2, true);
  EXPECT_FALSE(stream->IsCompressed());
  EXPECT_EQ(LengthEntry(*stream), 2);

  CPdfStream fresh;
  fresh.GetDictionary().Set("Type", CPdfName("XObject"));
  fresh.SetData(nullptr, 0);
  EXPECT_EQ(fresh.GetDictionary().Find("Length"), 1);  // appended at the end
  EXPECT_EQ(LengthEntry(fresh), 0);
}

TEST(CPdfStream, RendersAndRoundTrips) {
  CPdfStream stream;
  stream.SetData(Block("ABC"), 3);
  EXPECT_EQ(RenderText(stream), "<<\r\n/Length 3\r\n>>\r\nstream\r\nABC\r\nendstream");
  EXPECT_EQ(stream.GetRenderSize(), 2 * (stream.GetDictionary().GetRenderSize() + 10 + 3) + 22);
  auto again = Parse<CPdfStream>(RenderText(stream));
  EXPECT_EQ(DataOf(*again), "ABC");
  EXPECT_EQ(RenderText(*again), RenderText(stream));

  // Data larger than any up-front reservation is written in full.
  const std::string big(300000, 'z');
  stream.SetData(Block(big), static_cast<int>(big.size()));
  EXPECT_EQ(DataOf(*Parse<CPdfStream>(RenderText(stream))), big);
}

TEST(CPdfStream, CloneCopiesDataAndFlags) {
  auto stream = Parse<CPdfStream>("<</S (a)>>stream\nDATA\nendstream");
  stream->SetData(Block("plain"), 5, true);
  const CPdfStream copy(*stream);
  EXPECT_EQ(DataOf(copy), "plain");
  EXPECT_NE(copy.GetData(), stream->GetData());
  EXPECT_FALSE(copy.IsCompressed());
  EXPECT_NE(copy.GetDictionary().Get("S"), stream->GetDictionary().Get("S"));
}

TEST(CPdfStream, CryptCoversDictionaryAndData) {
  const uint8_t key[] = {9, 8, 7, 6, 5};
  auto stream = Parse<CPdfStream>("<</S (ab)>>stream\nDATA\nendstream");
  stream->Crypt(key, 5);
  std::string data = "DATA", text = "ab";
  Rc4Crypt(key, 5, reinterpret_cast<uint8_t*>(data.data()), 4);
  Rc4Crypt(key, 5, reinterpret_cast<uint8_t*>(text.data()), 2);
  EXPECT_EQ(DataOf(*stream), data);
  EXPECT_EQ(dynamic_cast<CPdfString*>(stream->GetDictionary().Get("S"))->GetBytes(), text);
}

}  // namespace
}  // namespace pdf
