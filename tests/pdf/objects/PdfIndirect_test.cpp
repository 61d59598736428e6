/*
 * Checks the reading of a whole numbered object, from "N G obj" through its body to "endobj", and
 * its rendering, copying and encryption. Strict parsing runs through Parse, while repair calls
 * ParseFromBuf directly. The consumed count is checked closely because it tells a caller where the
 * next object begins. For encryption a local helper builds the per-object key on its own, so the
 * expected bytes do not come from the class under test.
 */
#include "pdf/objects/PdfIndirect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ObjectTestHelpers.h"
#include "pdf/objects/Md5.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfDictionaryEntry.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/Rc4.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

// The consumed count covers the header, the body and "endobj" but nothing behind it: "8 0 obj
// endobj trailing" gives 14.
TEST(CPdfIndirect, ParsesObjectsOfEveryKind) {
  struct Case {
    std::string input;
    int type;  // -1: no object
    int consumed;
  } cases[] = {
      {"1 0 obj\r\n<<>>\r\nendobj", pdfDictionary, 21},
      {"2 0 obj [1 2] endobj", pdfArray, 20},
      {"3 0 obj /Name endobj", pdfName, 20},
      {"4 0 obj (s) endobj", pdfString, 18},
      {"4 0 obj <41> endobj", pdfString, 19},
      {"5 0 obj 42 endobj", pdfNumeric, 17},
      {"5 0 obj -4.5 endobj", pdfNumeric, 19},
      {"6 0 obj true endobj", pdfBoolean, 19},
      {"7 0 obj null endobj", pdfNull, 19},
      {"8 0 obj endobj trailing", -1, 14},
      {"9 0 obj<</A 1>>s endobj", pdfDictionary, 23},  // a lone "s" is passed over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    int consumed = 0;
    auto indirect = Parse<CPdfIndirect>(c.input, &consumed);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(indirect->GetGenNum(), 0);
    // An empty body leaves a null pointer, which differs from the keyword null: that one yields a
    // real object of type pdfNull.
    if (c.type < 0) {
      EXPECT_EQ(indirect->GetObject(), nullptr);
    } else {
      ASSERT_NE(indirect->GetObject(), nullptr);
      EXPECT_EQ(indirect->GetObject()->GetType(), c.type);
    }
  }
  EXPECT_EQ(Parse<CPdfIndirect>("12 3 obj 1 endobj")->GetObjNum(), 12);
  EXPECT_EQ(Parse<CPdfIndirect>("12 3 obj 1 endobj")->GetGenNum(), 3);
}

// The line end after "stream" and the one before "endstream" are not part of the data, which
// leaves the 3 bytes of "ABC". The dictionary's own entries, here /L with a reference, stay with
// the stream.
TEST(CPdfIndirect, ParsesStreamsUpToEndstream) {
  const std::string input = "7 0 obj <</L 3 0 R>>stream\r\nABC\r\nendstream endobj";
  int consumed = 0;
  auto indirect = Parse<CPdfIndirect>(input, &consumed);
  EXPECT_EQ(consumed, static_cast<int>(input.size()));
  auto* stream = dynamic_cast<CPdfStream*>(indirect->GetObject());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetLength()),
            "ABC");
  EXPECT_NE(stream->GetDictionary().Get("L"), nullptr);
}

// The header's three tokens may be parted by any white space, as real writers do; where a
// writer left out "endobj", the next object's header ends the object.
TEST(CPdfIndirect, HeaderAcrossWhiteSpace) {
  for (const std::string input :
       {"1 0\nobj 1 endobj", "1  0 obj 1 endobj", "1 0  obj 1 endobj", "1\r\n0\r\nobj 1 endobj",
        "1 0\fobj\f1\fendobj", "1 % n\n0 % g\nobj 1 endobj"}) {
    SCOPED_TRACE(input);
    int consumed = 0;
    auto indirect = Parse<CPdfIndirect>(input, &consumed);
    EXPECT_EQ(indirect->GetObjNum(), 1);
    EXPECT_EQ(indirect->GetGenNum(), 0);
    EXPECT_EQ(consumed, static_cast<int>(input.size()));
    EXPECT_EQ(dynamic_cast<const CPdfNumeric&>(*indirect->GetObject()).GetInt(), 1);
  }
  int consumed = 0;
  auto unterminated = Parse<CPdfIndirect>("1 0 obj <</A 1>>\n2 0 obj 3 endobj", &consumed);
  // 17 is the offset of "2 0 obj", so the next object can be parsed from there.
  EXPECT_EQ(consumed, 17);
  EXPECT_EQ(unterminated->GetObject()->GetType(), pdfDictionary);
}

// Comments before the header, between header and body, between a stream's dictionary and
// its keyword and before "endobj" count as whitespace; inside stream data they are data.
TEST(CPdfIndirect, CommentsAreWhitespace) {
  const std::string plain = "%lead\n3 0 obj % body next\r<</A 1>> %end\nendobj";
  int consumed = 0;
  auto indirect = Parse<CPdfIndirect>(plain, &consumed);
  // The count starts at the buffer's first byte, so the comment ahead of the header is included.
  EXPECT_EQ(consumed, static_cast<int>(plain.size()));
  EXPECT_EQ(indirect->GetObjNum(), 3);
  EXPECT_EQ(RenderText(dynamic_cast<const CPdfDictionary&>(*indirect->GetObject())),
            "<<\r\n/A 1\r\n>>");

  auto withStream =
      Parse<CPdfIndirect>("4 0 obj <</L 1>> % data next\nstream\r\n%AB\r\nendstream endobj");
  auto* stream = dynamic_cast<CPdfStream*>(withStream->GetObject());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetLength()),
            "%AB");

  // A comment reaching the end of the buffer hides the "endobj" it holds.
  EXPECT_EQ(CaptureError([] { Parse<CPdfIndirect>("5 0 obj 1 %endobj"); }).message,
            "Unexpected end of buffer");
}

// The body holds one object and no more. A reference is no body either: in "5 0 R" the 5 is taken
// as the object and what follows as a second one. In "1 2 0 ob" the tail is not a complete header,
// so it does not end the object and counts as further content. "stream" needs a dictionary before
// it and is accepted once.
TEST(CPdfIndirect, ParseErrors) {
  const char* kFunction = "CPdfIndirect::ParseFromBuf()";
  struct Case {
    std::string input;
    const char* function;
    const char* message;
  } cases[] = {
      {"1 0 obj 5 6 endobj", kFunction, "Multiple objects"},
      {"1 0 obj 5 0 R endobj", kFunction, "Multiple objects"},
      {"1 0 obj <<>> /A endobj", kFunction, "Multiple objects"},
      {"1 0 obj /A true endobj", kFunction, "Multiple objects"},
      {"1 0obj 1 endobj", kFunction, "Unexpected character token"},
      {"1 0 ob 1 endobj", kFunction, "Unexpected character token"},
      {"1 0 objx 1 endobj", kFunction, "Unexpected character token"},
      {"1x 0 obj 1 endobj", "CPdfNumeric::ParseFromBuf()", "Unexpected non-numeric character"},
      // Numbers too large for an object's header would come back negative.
      {"4200000004 0 obj <<>> endobj", kFunction, "Unexpected character token"},
      {"1 4200000004 obj <<>> endobj", kFunction, "Unexpected character token"},
      {"1 0 obj 1 2 0 ob", kFunction, "Multiple objects"},
      {"<<>> 1 0 obj", kFunction, "Unexpected character token"},
      {"1 0 obj stream\r\nx\r\nendstream endobj", kFunction, "Unexpected character token"},
      {"1 0 obj 1 endstrea", kFunction, "Unexpected character token"},
      {"1 0 obj x endobj", kFunction, "Unexpected character token"},
      {"1 0 obj ) endobj", kFunction, "Unexpected delimiter"},
      {"1 0 obj 1 ", kFunction, "Unexpected end of buffer"},
      {"1 0 obj <</A 1>> endob", kFunction, "Unexpected character token"},
      {"1 0 obj <</Length 1>>stream\r\nx\r\nendstream stream\r\ny\r\nendstream endobj", kFunction,
       "Unexpected character token"},
      {"1 0 obj <</A (x>> endobj", "CPdfString::ParseFromBuf()",
       "Malformed string - trailing ')' not found or unbalanced number of '(' and ')'"},
      {"1 0 obj <</A 1>>stream\r\nno end in sight", "CPdfStream::ParseFromBuf()",
       "'endstream' token not found"},
  };
  // Errors raised inside the body or the header's numbers keep the name of the parser that met
  // them, as "1x" does with the numeric parser.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfIndirect>(c.input); });
    EXPECT_EQ(error.function, c.function);
    EXPECT_EQ(error.message, c.message);
  }
}

// Repair mode, which the loader uses once the strict parse failed: damage after a container
// is passed over, a stream that lost "endstream" ends by its /Length or before "endobj".
TEST(CPdfIndirect, RepairReadsDamageAsReadersDo) {
  // A container already read is kept and what follows is skipped up to "endobj", or up to the next
  // header or "xref" when that keyword is damaged: the fourth case stops at 39, in front of "2 0
  // obj". The rendered /Length is the size of the data found: it appears where the dictionary had
  // none, and the reference "9 0 R", which has no target in this buffer, gives way to 3.
  struct Case {
    std::string input;
    std::string object;  // as rendered
    int consumed;
  } cases[] = {
      {"1 0 obj <</A 1>> >endobj", "<<\r\n/A 1\r\n>>", 24},
      {"1 0 obj <</A 1>> /B 2 endobj", "<<\r\n/A 1\r\n>>", 28},
      {"1 0 obj [1] x) endobj 2 0 obj", "[ 1]", 21},
      {"1 0 obj <<>>stream\nab\nendstream\nenwobj\n2 0 obj 1 endobj",
       "<<\r\n/Length 2\r\n>>\r\nstream\r\nab\r\nendstream", 39},
      {"1 0 obj <</Length 2>>stream\nab\nenxstream\nendobj",
       "<<\r\n/Length 2\r\n>>\r\nstream\r\nab\r\nendstream", 47},
      {"1 0 obj <</Length 9 0 R>>stream\nabc\nendobj",
       "<<\r\n/Length 3\r\n>>\r\nstream\r\nabc\r\nendstream", 42},
      {"1 0 obj <</A 1 0 R 0 R>> endobj", "<<\r\n/A 1 0 R\r\n>>", 31},
      {"1 0 obj <</A 1>> enwobj\nxref\n0 1", "<<\r\n/A 1\r\n>>", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    int consumed = 0;
    auto indirect = CPdfIndirect::ParseFromBuf(
        testing::Bytes(c.input), static_cast<int>(c.input.size()), consumed, ParseMode::kRepair);
    ASSERT_NE(indirect->GetObject(), nullptr);
    // Rendering is an interface of its own that not every object has, so the object is cast to it
    // first.
    EXPECT_EQ(RenderText(*dynamic_cast<const IPdfRenderable*>(indirect->GetObject())), c.object);
    EXPECT_EQ(consumed, c.consumed);
  }
  // A body that is no container keeps its refusal; so does damage no "endobj" ends.
  const std::pair<const char*, const char*> refused[] = {
      {"1 0 obj 5 6 endobj", "Multiple objects"},
      {"1 0 obj <</A 1>> junk", "Unexpected end of buffer"},
      {"1 0 obj <</A 1>>stream\nno end in sight", "'endstream' token not found"},
  };
  for (const auto& [input, message] : refused) {
    SCOPED_TRACE(input);
    const std::string text = input;
    int consumed = 0;
    EXPECT_EQ(CaptureError([&] {
                CPdfIndirect::ParseFromBuf(testing::Bytes(text), static_cast<int>(text.size()),
                                           consumed, ParseMode::kRepair);
              }).message,
              message);
  }
  // Without any /Length, the next object's header before "endstream" ends the data, strictly
  // too: the stream does not swallow the objects after it.
  const std::string lost = "1 0 obj <<>>stream\nab\n2 0 obj 1 endobj 3 0 obj <<>>stream\nendstream";
  int consumed = 0;
  auto indirect = Parse<CPdfIndirect>(lost, &consumed);
  // The header of object 2 begins at byte 22. The line end before that header is not counted as
  // data, which leaves "ab" and the length 2.
  EXPECT_EQ(consumed, 22);
  EXPECT_EQ(dynamic_cast<const CPdfStream*>(indirect->GetObject())->GetLength(), 2);
}

TEST(CPdfIndirect, Renders) {
  CPdfIndirect empty(7, 0);
  // Without an object nothing is written, not even the header, so the estimate is 0.
  EXPECT_EQ(empty.GetRenderSize(), 0);
  EXPECT_EQ(RenderText(empty), "");
  CPdfIndirect indirect(7, 0, std::make_unique<CPdfDictionary>());
  EXPECT_EQ(RenderText(indirect), "7 0 obj\r\n<<\r\n>>\r\nendobj");
  // The allowance is generous: 2 * 223 + 16 makes 462 for a text of 23 characters. The 16 inside
  // the sum is the estimate of an empty dictionary.
  EXPECT_EQ(indirect.GetRenderSize(), 2 * (100 + 1 + 100 + 6 + 16) + 16);

  // An object that cannot be rendered (a bare dictionary entry) fails the size query.
  CPdfIndirect odd(1, 0, std::make_unique<CPdfDictionaryEntry>());
  // The error carries no function name of its own, so it shows "unknown", the default of PdfExcpt.
  auto error = CaptureError([&] { odd.GetRenderSize(); });
  EXPECT_EQ(error.function, "unknown");
  EXPECT_EQ(error.message, "Error: NULL in indirect object");
  // ... also when the failure lies deeper inside the object.
  auto array = std::make_unique<CPdfArray>();
  // The entry sits one level down, in an array that could otherwise be rendered; the failure
  // surfaces with the same text as above, not with one about the array.
  array->Add(std::make_unique<CPdfDictionaryEntry>());
  CPdfIndirect deep(2, 0, std::move(array));
  auto deepError = CaptureError([&] { deep.GetRenderSize(); });
  EXPECT_EQ(deepError.function, "unknown");
  EXPECT_EQ(deepError.message, "Error: NULL in indirect object");
}

// A copy owns its own object and renders the same text. ReleaseObject hands the ownership out and
// leaves a null pointer behind, which Clone must cope with, and SetObject takes the object back.
TEST(CPdfIndirect, CloneAndSetObject) {
  auto source = Parse<CPdfIndirect>("4 1 obj [(a) 2] endobj");
  const CPdfIndirect copy(*source);
  EXPECT_EQ(copy.GetObjNum(), 4);
  EXPECT_EQ(copy.GetGenNum(), 1);
  EXPECT_NE(copy.GetObject(), source->GetObject());
  EXPECT_EQ(RenderText(copy), RenderText(*source));
  auto released = source->ReleaseObject();
  EXPECT_EQ(source->GetObject(), nullptr);
  EXPECT_EQ(dynamic_cast<CPdfIndirect*>(source->Clone().get())->GetObject(), nullptr);
  source->SetObject(std::move(released));
  EXPECT_EQ(source->GetObject()->GetType(), pdfArray);
}

// The per-object key: MD5 of the file key, three bytes of the object number and two of the
// generation (least significant first), cut to keyLength + 5 bytes, at most 16.
std::vector<uint8_t> ObjectKey(const std::vector<uint8_t>& fileKey, uint32_t objNum,
                               uint32_t genNum) {
  // Object 0x012345 with generation 0x0102 appends the bytes 45 23 01 02 01 in hex.
  std::vector<uint8_t> material = fileKey;
  for (uint8_t byte : {uint8_t(objNum), uint8_t(objNum >> 8), uint8_t(objNum >> 16),
                       uint8_t(genNum), uint8_t(genNum >> 8)})
    material.push_back(byte);
  auto digest = Md5Digest(material.data(), material.size());
  // A 5-byte file key gives 10 bytes, while a 16-byte key would give 21 and is capped at 16, the
  // whole MD5 digest.
  return {digest.begin(), digest.begin() + std::min<size_t>(fileKey.size() + 5, 16)};
}

TEST(CPdfIndirect, CryptUsesThePerObjectKey) {
  // The two lengths fall on either side of the cap in ObjectKey.
  for (size_t keyLength : {5u, 16u}) {
    SCOPED_TRACE(keyLength);
    std::vector<uint8_t> fileKey(keyLength);
    for (size_t i = 0; i < keyLength; ++i)
      fileKey[i] = uint8_t(0x30 + i);
    const std::vector<uint8_t> objectKey = ObjectKey(fileKey, 0x012345, 0x0102);
    EXPECT_EQ(objectKey.size(), keyLength == 5 ? 10u : 16u);

    // 74565 is 0x012345 and 258 is 0x0102. Neither number stays the same with its bytes reversed,
    // so a wrong byte order shows up as wrong text.
    auto indirect = Parse<CPdfIndirect>("74565 258 obj <</A [(abc) [(abc)]] /N 5>> endobj");
    ASSERT_EQ(indirect->GetObjNum(), 0x012345);
    indirect->Crypt(fileKey.data(), static_cast<int>(keyLength));
    std::string expected = "abc";
    // RC4 works in place on the copy of "abc". Both strings of the object must end up with these
    // same bytes, so the key stream starts afresh for each string instead of running on through
    // the object.
    Rc4Crypt(objectKey.data(), objectKey.size(), reinterpret_cast<uint8_t*>(expected.data()), 3);
    auto* array =
        dynamic_cast<CPdfArray*>(dynamic_cast<CPdfDictionary*>(indirect->GetObject())->Get("A"));
    EXPECT_EQ(dynamic_cast<CPdfString*>(array->GetAt(0))->GetBytes(), expected);
    EXPECT_EQ(
        dynamic_cast<CPdfString*>(dynamic_cast<CPdfArray*>(array->GetAt(1))->GetAt(0))->GetBytes(),
        expected);
  }
  // Objects that are not cryptable are left alone.
  auto number = Parse<CPdfIndirect>("3 0 obj 17 endobj");
  const uint8_t key[5] = {1, 2, 3, 4, 5};
  number->Crypt(key, 5);
  EXPECT_EQ(RenderText(*number), "3 0 obj\r\n17\r\nendobj");
}

// parse -> render -> parse -> render is stable for every kind of object.
TEST(CPdfIndirect, RoundTrip) {
  // Strings come back in hex and white space is normalized, so the first rendering is compared
  // with the second and not with the input. The stream case has a line end inside its 5 bytes of
  // data, which must survive as data.
  const char* inputs[] = {
      "1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj",
      "2 0 obj [/A (b) <0c> 3.25 -7 true null [ ] <<>>] endobj",
      "3 0 obj <</Length 5/Filter/FlateDecode>>stream\nab\r\nc\nendstream\nendobj",
      "4 0 obj <<>>stream\r\n\r\nendstream endobj",
      "5 0 obj (x\\(y\\)) endobj",
      "6 0 obj endobj",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const std::string first = RenderText(*Parse<CPdfIndirect>(input));
    if (first.empty()) continue;  // an empty object writes nothing
    const std::string second = RenderText(*Parse<CPdfIndirect>(first));
    EXPECT_EQ(first, second);
  }
}

}  // namespace
}  // namespace pdf
