#include "pdf/document/ObjectCipher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "tests/pdf/document/DocumentTestSupport.h"

namespace pdf::testing {
namespace {

const uint8_t kKey[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

std::unique_ptr<CPdfIndirect> Parse(const std::string& text) {
  int consumed = 0;
  return CPdfIndirect::ParseFromBuf(reinterpret_cast<const uint8_t*>(text.data()),
                                    static_cast<int>(text.size()), consumed);
}

std::string DataOf(CPdfIndirect& object) {
  auto* stream = dynamic_cast<CPdfStream*>(object.GetObject());
  return std::string(reinterpret_cast<const char*>(stream->GetData()),
                     static_cast<size_t>(stream->GetLength()));
}

PdfProtection With(CryptMethod method, bool encryptMetadata = true) {
  PdfProtection settings;
  settings.strings = settings.streams = settings.embeddedFiles = method;
  settings.encryptMetadata = encryptMetadata;
  settings.namedFilters["StdCF"] = method;
  return settings;
}

// Strings and stream data of every length come back after a round trip; AES gets a fresh IV
// each time, so the same object encrypts to other bytes twice.
TEST(ObjectCipherTest, RoundTripsWithEachMethod) {
  const std::string text =
      "7 0 obj << /T (a) /E () /K [(sixteen bytes!!!) <00ff>] /Length 3 >>\nstream\nabc\n"
      "endstream endobj";
  struct Case {
    CryptMethod method;
    int keyLength;
  };
  for (const Case c : {Case{CryptMethod::kRc4, 16}, Case{CryptMethod::kRc4, 5},
                       Case{CryptMethod::kAesV2, 16}, Case{CryptMethod::kAesV3, 32}}) {
    SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.keyLength);
    const CObjectCipher cipher(With(c.method), kKey, c.keyLength);
    auto object = Parse(text);
    const std::string plain = RenderText(object.get());
    cipher.Encrypt(*object);
    const std::string once = RenderText(object.get());
    EXPECT_NE(once, plain);
    if (c.method != CryptMethod::kRc4) {
      EXPECT_EQ(DataOf(*object).size() % 16, 0u);
      auto again = Parse(text);
      cipher.Encrypt(*again);
      EXPECT_NE(RenderText(again.get()), once);
    }
    cipher.Decrypt(*object);
    EXPECT_EQ(RenderText(object.get()), plain);
  }
}

// Streams that are not encrypted: cross-reference streams, metadata left clear, and streams
// whose own /Crypt filter is /Identity (which loses that filter once read).
TEST(ObjectCipherTest, StreamsThatStayClear) {
  struct Case {
    const char* name;
    std::string object;
    bool encryptMetadata;
    const char* dictionaryAfter;
  };
  const Case cases[] = {
      {"cross-reference stream", "<< /Type /XRef /Length 4 >>", true,
       "<< /Type /XRef /Length 4 >>"},
      {"metadata left clear", "<< /Type /Metadata /Length 4 >>", false,
       "<< /Type /Metadata /Length 4 >>"},
      {"own Identity filter", "<< /Filter /Crypt /DecodeParms << /Name /Identity >> /Length 4 >>",
       true, "<< /Length 4 >>"},
      {"own Identity filter before Flate",
       "<< /Filter [/Crypt /FlateDecode] /DecodeParms [<< /Name /Identity >> null] /Length 4 >>",
       true, "<< /Filter [/FlateDecode] /DecodeParms [null] /Length 4 >>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CObjectCipher cipher(With(CryptMethod::kAesV2, c.encryptMetadata), kKey, 16);
    auto object = Parse("3 0 obj " + c.object + "\nstream\nDATA\nendstream endobj");
    cipher.Decrypt(*object);
    EXPECT_EQ(DataOf(*object), "DATA");
    auto* stream = dynamic_cast<CPdfStream*>(object->GetObject());
    EXPECT_EQ(
        RenderText(&stream->GetDictionary()),
        RenderText(Parse(std::string("1 0 obj ") + c.dictionaryAfter + " endobj")->GetObject()));
  }
  // A /Crypt filter that names no filter of the dictionary cannot be read.
  const CObjectCipher cipher(With(CryptMethod::kAesV2), kKey, 16);
  auto object = Parse(
      "3 0 obj << /Filter /Crypt /DecodeParms << /Name /Other >> /Length 4 >>\nstream\nDATA\n"
      "endstream endobj");
  EXPECT_EQ(ErrorOf([&] { cipher.Decrypt(*object); }).second, "Unsupported crypt filter");
}

// Real files end AES data with a line end or leave a string without a whole block: the whole
// blocks are read, a lone IV is an empty string.
TEST(ObjectCipherTest, AesDataThatIsNotWholeBlocks) {
  const CObjectCipher cipher(With(CryptMethod::kAesV3), kKey, 32);
  auto object = Parse("5 0 obj << /Length 5 >>\nstream\nhello\nendstream endobj");
  cipher.Encrypt(*object);
  auto* stream = dynamic_cast<CPdfStream*>(object->GetObject());
  std::string data = DataOf(*object) + "\r\n";
  auto* copy = static_cast<uint8_t*>(std::malloc(data.size()));
  std::memcpy(copy, data.data(), data.size());
  stream->SetData(copy, static_cast<int>(data.size()));
  cipher.Decrypt(*object);
  EXPECT_EQ(DataOf(*object), "hello");

  auto lone = Parse("6 0 obj (0123456789abcdef) endobj");
  cipher.Decrypt(*lone);
  EXPECT_EQ(dynamic_cast<CPdfString*>(lone->GetObject())->GetLength(), 0);
}

}  // namespace
}  // namespace pdf::testing
