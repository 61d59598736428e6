/*
 * Streams are taken through Inflate and Deflate, and their data, dictionary and state flags are
 * checked after each step. Inflate decodes the filters, drops their entries and sets /Length,
 * while the stream keeps its stored form; Deflate brings that form back if the data is unchanged
 * and otherwise compresses anew. The two must alternate, since each throws when the stream is
 * already in the state it leads to. A failed call must leave the stream as it was. Most tests
 * parse a small stream from text and compare against fixed bytes.
 */
#include "pdf/objects/PdfStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "ostrel/BuildSettings.h"
#include "pdf/objects/Flate.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/StreamFilters.h"
#include "platform/Hex.h"

namespace pdf {
namespace {

// Binary data from a literal that may hold zero bytes.
template <std::size_t N>
std::string Bin(const char (&literal)[N]) {
  // The array length counts the closing zero, hence N - 1. Building the string from the pointer
  // alone would stop at the first zero byte, and the zlib data below contains some.
  return std::string(literal, N - 1);
}

// These 37 bytes are too short to gain from compression: the zlib form below has 42.
const std::string kContent = "BT /F1 12 Tf 72 712 Td (Hello) Tj ET\n";
// kContent in zlib format (level 9), raw and as ReportLab writes it (ASCII85 text).
const std::string kContentZ =
    Bin("\x78\xda\x73\x0a\x51\xd0\x77\x33\x54\x30\x34\x52\x08\x49\x53\x30\x37\x52\x30\x07\xb1"
        "\x52\x14\x34\x3c\x52\x73\x72\xf2\x35\x15\x42\xb2\x14\x5c\x43\xb8\x00\xa0\x54\x08\xdb");
const std::string kContentZA85 = "GhR3G;:'MC<%p.,#Y@rK2c;=7Yu28m4Ap6@nhh.KZ4pP2\\,`1$#ho~>";

// A page of six text lines (270 bytes), long enough to compress.
std::string PageContent() {
  std::string text;
  // The heights run from 700 down to 630, so each has three digits, each line has 45 bytes and the
  // total is 6 * 45 = 270. The /Length values expected below depend on this.
  for (int i = 0; i < 6; ++i)
    text += "BT /F1 12 Tf 72 " + std::to_string(700 - 14 * i) + " Td (Hello, line " +
            std::to_string(i) + ") Tj ET\n";
  return text;
}
// PageContent() in zlib format (level 9, 92 bytes), and as ASCII85 text (117 bytes).
const std::string kPageZ =
    Bin("\x78\xda\x73\x0a\x51\xd0\x77\x33\x54\x30\x34\x52\x08\x49\x53\x30\x37\x52\x30\x37\x30"
        "\x50\x08\x49\x51\xd0\xf0\x48\xcd\xc9\xc9\xd7\x51\xc8\xc9\xcc\x4b\x55\x30\xd0\x54\x08"
        "\xc9\x52\x70\x0d\xe1\x72\x42\x53\x6c\x66\x61\x86\xa1\xd8\x10\xa7\x62\x20\x46\x57\x6c"
        "\x84\x53\xb1\xa9\x05\x86\x62\x63\x9c\x8a\x4d\x4c\x30\x14\x9b\xe0\x54\x6c\x8c\xe9\x41"
        "\x53\x98\x62\x00\x22\x9b\x42\xdc");
const std::string kPageZA85 =
    "GhR3G;:'MC<%p.,#Y@rK2c;=g0Mi$H;:+f'c,n)Z;96l'93![m<!^TDE\"1cH6;q]4@>:K.&>rt[7TXDZ;mE;*L14Y_"
    "MG6bu'V\"#[ClIUE;j_\"o,+CpS~>";

std::string Hex(const std::string& bytes) {
  std::string hex;
  // Going through unsigned char keeps the shift from giving a negative index for bytes above 127.
  // No closing ">" is added; callers that want one append it.
  for (unsigned char c : bytes) {
    hex += ostrel::platform::HexDigit(c >> 4);
    hex += ostrel::platform::HexDigit(c & 15);
  }
  return hex;
}

std::string Compress(const std::string& plain) {
  // This is for inputs whose compressed bytes are not written out here. A status other than
  // complete marks the test as failed but does not stop it.
  flate::Result r = flate::Deflate(reinterpret_cast<const std::uint8_t*>(plain.data()),
                                   plain.size(), plain.size() + 64);
  EXPECT_EQ(r.status, flate::Status::complete);
  return std::string(reinterpret_cast<const char*>(r.data.get()), r.size);
}

// A stream parsed from "<dictionary>stream CR LF <data> CR LF endstream".
std::unique_ptr<CPdfStream> MakeStream(const std::string& dictionary, const std::string& data) {
  const std::string text = dictionary + "stream\r\n" + data + "\r\nendstream";
  int consumed = 0;
  auto stream = CPdfStream::ParseFromBuf(reinterpret_cast<const std::uint8_t*>(text.data()),
                                         static_cast<int>(text.size()), consumed);
  // The data must be found whatever /Length says: callers pass a reference, a wrong number or no
  // entry at all. The line end before "endstream" does not count as data.
  EXPECT_EQ(stream->GetLength(), static_cast<int>(data.size()));
  return stream;
}

std::string Data(const CPdfStream& s) {
  // The explicit length keeps zero bytes in the data.
  return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetLength());
}

// The dictionary's PDF text without line breaks: "<< /Length 3 /Filter /FlateDecode >>".
std::string Dict(const CPdfStream& s) {
  std::uint8_t* buffer = nullptr;
  int length = 0;
  // Render allocates the buffer, and the caller has to release it with free.
  s.GetDictionary().Render(buffer, length);
  std::string text(reinterpret_cast<const char*>(buffer), length);
  std::free(buffer);
  std::string flat;
  // Dropping CR, turning LF into a space and merging runs of spaces makes the result independent
  // of where the renderer breaks lines: "<<", CR, LF, "/N 1" becomes "<< /N 1".
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') c = ' ';
    if (c == ' ' && !flat.empty() && flat.back() == ' ') continue;
    flat += c;
  }
  return flat;
}

int LengthEntry(const CPdfStream& s) {
  const auto* length = dynamic_cast<const CPdfNumeric*>(s.GetDictionary().Get("Length"));
  EXPECT_NE(length, nullptr);
  // A missing or non-integer entry gives -1, which no caller expects, so the caller's comparison
  // fails without a null pointer being followed.
  return length != nullptr && length->IsInteger() ? length->GetInt() : -1;
}

// Both the function name and the message have to match. Only PdfExcpt is caught; another exception
// type goes on to the test framework and fails the test there.
template <typename F>
void ExpectError(F call, const std::string& function, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "no exception, expected \"" << message << "\"";
  } catch (const PdfExcpt& e) {
    EXPECT_EQ(e.GetFunction(), function);
    EXPECT_EQ(e.GetMessage(), message);
  }
}

// Replaces the data by a copy of `plain`, as a page edit does.
void Change(CPdfStream& s, const std::string& plain) {
  auto* block = static_cast<std::uint8_t*>(std::malloc(plain.size()));
  // A failed ASSERT returns from this helper only, and the calling test goes on.
  ASSERT_NE(block, nullptr);
  std::copy(plain.begin(), plain.end(), block);
  // The block is not freed here after being handed over. Setting data counts as a change even if
  // the bytes equal the old ones; several tests use this to force real compression.
  s.SetData(block, static_cast<int>(plain.size()), true);
}

TEST(PdfStream_flate, FlateStreamBecomesPlainAndIsCompressedAgain) {
  auto s = MakeStream("<</Length 3 0 R/Filter/FlateDecode/Type/XObject>>", kPageZ);
  s->Inflate();
  EXPECT_FALSE(s->IsCompressed());
  EXPECT_TRUE(s->HoldsStoredForm());
  EXPECT_EQ(Data(*s), PageContent());
  // /Length keeps its place, but the reference 3 0 R becomes the direct number 270. /Filter is
  // gone, since the data is no longer encoded.
  EXPECT_EQ(Dict(*s), "<< /Length 270 /Type /XObject >>");
  EXPECT_EQ(LengthEntry(*s), 270);

  // Unchanged, the stream gets its data and dictionary as loaded back, with a direct /Length.
  s->Deflate();
  EXPECT_TRUE(s->IsCompressed());
  EXPECT_FALSE(s->HoldsStoredForm());
  EXPECT_EQ(Data(*s), kPageZ);
  EXPECT_EQ(Dict(*s), "<< /Length 92 /Filter /FlateDecode /Type /XObject >>");

  // Changed data is compressed.
  s->Inflate();
  Change(*s, PageContent());
  EXPECT_FALSE(s->HoldsStoredForm());
  s->Deflate();
  EXPECT_TRUE(s->IsCompressed());
  EXPECT_EQ(Data(*s), kPageZ);  // level 9
  // The order tells the two paths apart: the restored dictionary above has /Filter in its old
  // place, while after real compression it is a new entry at the end.
  EXPECT_EQ(Dict(*s), "<< /Length 92 /Type /XObject /Filter /FlateDecode >>");

  s->Inflate();
  EXPECT_EQ(Data(*s), PageContent());
  ExpectError([&] { s->Inflate(); }, "CPdfStream::Inflate()", "The stream is already uncompressed");
}

// Data changed in place (as encryption does) gives the stored form up too, and so does a copy
// of a stream keep it.
TEST(PdfStream_flate, StoredFormGoesWithAnyChangeOfTheData) {
  auto s = MakeStream("<</Filter/FlateDecode>>", kPageZ);
  s->Inflate();
  // The copy is taken before the change, so it must keep its own stored form when the original
  // loses its own.
  const CPdfStream copy(*s);
  EXPECT_TRUE(copy.HoldsStoredForm());
  // One write through the mutable pointer, without SetData, has to be enough. If the stored form
  // survived, Deflate would bring back the old "B" and lose the edit.
  s->GetMutableData()[0] = 'b';
  EXPECT_FALSE(s->HoldsStoredForm());
  s->Deflate();
  s->Inflate();
  EXPECT_EQ(Data(*s), "b" + PageContent().substr(1));

  CPdfStream restored(copy);
  restored.Deflate();
  EXPECT_EQ(Data(restored), kPageZ);
  // This dictionary had no /Length when parsed, so the entry is added at the end with the stored
  // size of 92.
  EXPECT_EQ(Dict(restored), "<< /Filter /FlateDecode /Length 92 >>");
}

TEST(PdfStream_flate, StreamWithoutFilterIsPlainAndStaysPlain) {
  auto s = MakeStream("<</Length 99 /X 1>>", kContent);
  const std::string parsed = Dict(*s);
  // Without a filter there is nothing to decode, so Inflate only changes the state. The wrong
  // /Length 99 stays beside 37 bytes of data, and Deflate adds no filter.
  s->Inflate();
  EXPECT_FALSE(s->IsCompressed());
  EXPECT_EQ(Data(*s), kContent);
  EXPECT_EQ(Dict(*s), parsed);  // not touched, not even /Length
  s->Deflate();
  EXPECT_FALSE(s->IsCompressed());
  EXPECT_EQ(Data(*s), kContent);
  EXPECT_EQ(Dict(*s), parsed);
}

TEST(PdfStream_flate, InflateLeavesSomeStreamsAsTheyAre) {
  struct Case {
    const char* name;
    std::string dictionary;
    std::string data;
  } cases[] = {
      {"function stream, /FunctionType first", "<</FunctionType 4/Filter/FlateDecode>>", kContentZ},
      {"empty data", "<</Filter/FlateDecode>>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeStream(c.dictionary, c.data);
    const std::string dictBefore = Dict(*s);
    // Here Inflate returns without an exception yet leaves the stream compressed, so a caller has
    // to ask IsCompressed() and cannot take a normal return as proof of plain data.
    s->Inflate();
    EXPECT_TRUE(s->IsCompressed());
    EXPECT_EQ(Data(*s), c.data);
    EXPECT_EQ(Dict(*s), dictBefore);
  }
  // The same two entries in the other order are decoded: /FunctionType holds Inflate back only
  // when it comes before /Filter.
  auto filterFirst = MakeStream("<</Filter/FlateDecode/FunctionType 4>>", kContentZ);
  filterFirst->Inflate();
  EXPECT_EQ(Data(*filterFirst), kContent);
}

TEST(PdfStream_flate, StreamsThatCannotBeDecodedStayCompressedAndUntouched) {
  std::string badCheck = kContentZ;
  // A zlib stream ends with its Adler-32 check value. Flipping the lowest bit of the last byte
  // (0xdb becomes 0xda) leaves the compressed data intact and breaks only the check.
  badCheck.back() ^= 1;
  struct Case {
    const char* name;
    std::string dictionary;
    std::string data;
  } cases[] = {
      {"JPEG data", "<</Filter/DCTDecode/Length 6>>", Bin("\xff\xd8\xff\xe0\x00\x10")},
      // zlib data under a filter that is not Flate is not inflated.
      {"LZW", "<</Filter/LZWDecode>>", kContentZ},
      {"run length", "<</Filter/RunLengthDecode>>", kContentZ},
      {"crypt filter", "<</Filter/Crypt>>", kContentZ},
      {"JBIG2 after Flate", "<</Filter[/FlateDecode/JBIG2Decode]>>", kContentZ},
      {"DCT after ASCII85", "<</Filter[/ASCII85Decode/DCTDecode]>>", kContentZA85},
      {"empty chain", "<</Filter[]>>", kContent},
      {"filter by reference", "<</Filter 5 0 R>>", kContentZ},
      {"parameters by reference", "<</Filter/FlateDecode/DecodeParms 6 0 R>>", kContentZ},
      {"unknown predictor", "<</Filter/FlateDecode/DecodeParms<</Predictor 5>>>>", kContentZ},
      {"real-valued columns", "<</Filter/FlateDecode/DecodeParms<</Predictor 12/Columns 2.5>>>>",
       kContentZ},
      {"not zlib", "<</Filter/FlateDecode>>", "plain text"},
      {"wrong check value", "<</Filter/FlateDecode>>", badCheck},
      {"bad ASCII85 before Flate", "<</Filter[/A85/Fl]>>", "GhR3G;:'vMC<~>"},
      {"nothing decoded", "<</Filter/FlateDecode>>",
       std::string("\x78\xda\x03\x00\x00\x00\x00\x01", 8)},
  };
  // The chains that end in an image filter fail as a whole: the decodable first step must not be
  // kept. The last case is a valid zlib stream of zero bytes; an empty result counts as failure,
  // unlike empty input, which is left alone without an error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeStream(c.dictionary, c.data);
    const std::string dictBefore = Dict(*s);
    ExpectError([&] { s->Inflate(); }, "CPdfStream::Inflate()", "Failed to inflate data");
    EXPECT_TRUE(s->IsCompressed());
    EXPECT_EQ(Data(*s), c.data);
    EXPECT_EQ(Dict(*s), dictBefore);
    // Deflate's refusal confirms that the failed Inflate did not leave the stream marked as plain.
    ExpectError([&] { s->Deflate(); }, "CPdfStream::Deflate()", "The stream is already compressed");
  }
}

TEST(PdfStream_flate, TruncatedFlateDataGivesWhatCouldBeDecoded) {
  // Twelve of the 42 bytes are kept, enough for the nine characters "BT /F1 12". The check value
  // is cut off too, and its absence is accepted, whereas a wrong one makes Inflate fail.
  auto s = MakeStream("<</Filter/FlateDecode>>", kContentZ.substr(0, 12));
  s->Inflate();
  EXPECT_EQ(Data(*s), "BT /F1 12");
  EXPECT_EQ(LengthEntry(*s), 9);
}

TEST(PdfStream_flate, InflateIsNotCutAtAHundredTimesTheCompressedSize) {
  // The plain data is 2 MiB of spaces with an "x" at every thousandth byte, regular enough to
  // shrink to less than a hundredth.
  std::string plain(2 << 20, ' ');
  for (std::size_t i = 0; i < plain.size(); i += 1000)
    plain[i] = 'x';
  const std::string packed = Compress(plain);
  // Without this ratio the test would say nothing about such a limit, so it stops here if the data
  // packs less tightly.
  ASSERT_LT(packed.size() * 100, plain.size());
  auto s = MakeStream("<</Filter/FlateDecode>>", packed);
  s->Inflate();
  EXPECT_EQ(s->GetLength(), static_cast<int>(plain.size()));
  // Comparing inside EXPECT_TRUE avoids printing two strings of 2 MiB on failure.
  EXPECT_TRUE(Data(*s) == plain);
}

TEST(PdfStream_flate, DecompressionBombFailsAndLeavesTheStream) {
  // Stream lengths are ints, so the configured limit is also held to INT_MAX.
  EXPECT_EQ(filters::MaxInflatedStreamSize(), static_cast<std::size_t>(std::min<long long>(
                                                  ostrel::settings::kMaxInflatedSize, INT_MAX)));
  const std::string bomb = Compress(std::string(1 << 20, '\0'));
  const std::string chained = "<</Filter[/AHx/FlateDecode]/DecodeParms[null<</Predictor 1>>]>>";
  const std::string bombHex = Hex(bomb);

  // The limit is set one byte below the 1 MiB that the data expands to. The call returns the
  // previous limit, which is needed at the end.
  const std::size_t saved = filters::SetMaxInflatedStreamSizeForTesting((1 << 20) - 1);
  // The second pair puts a hex layer around the same data, so the limit must also hold for a later
  // step of a chain.
  for (const auto& [dictionary, data] :
       {std::pair{std::string("<</Filter/FlateDecode>>"), bomb}, std::pair{chained, bombHex}}) {
    SCOPED_TRACE(dictionary);
    auto s = MakeStream(dictionary, data);
    const std::string dictBefore = Dict(*s);
    ExpectError([&] { s->Inflate(); }, "CPdfStream::Inflate()", "Failed to inflate data");
    EXPECT_TRUE(s->IsCompressed());
    EXPECT_EQ(Data(*s), data);
    EXPECT_EQ(Dict(*s), dictBefore);
  }
  filters::SetMaxInflatedStreamSizeForTesting(1 << 20);  // exactly the plain size is allowed
  auto atBound = MakeStream("<</Filter/FlateDecode>>", bomb);
  atBound->Inflate();
  EXPECT_EQ(atBound->GetLength(), 1 << 20);
  // The limit outlives this test, and others in the same process would run with 1 MiB if it were
  // not put back.
  filters::SetMaxInflatedStreamSizeForTesting(saved);
}

// Filter chains are decoded completely; /Filter and /DecodeParms go. Deflate gives an
// unchanged stream its chain back and compresses changed data with a single /FlateDecode.
TEST(PdfStream_flate, FilterChainsAreDecodedCompletely) {
  // Two rows of three bytes under the PNG Up filter: 1 2 3 / 5 7 9.
  const std::string png = Compress(std::string("\x00\x01\x02\x03\x02\x04\x05\x06", 8));
  // The same rows under the TIFF predictor with one 8-bit color: 1 2 3 / 5 7 9.
  const std::string tiff = Compress(std::string("\x01\x01\x01\x05\x02\x02", 6));
  // In the PNG data each row starts with its filter type: row one is stored as is (0), row two
  // adds the row above (2), giving 4+1, 5+2, 6+3. TIFF adds the left neighbour: 1, 1+1, 2+1 and 5,
  // 5+2, 7+2.
  const std::string rows = "\x01\x02\x03\x05\x07\x09";
  const std::string pngHex = Hex(png);
  struct Case {
    const char* name;
    std::string dictionary;
    std::string data;
    std::string plain;
    std::string dictAfter;
  } cases[] = {
      {"ReportLab page content", "<</Filter[/ASCII85Decode/FlateDecode]/Length 117>>", kPageZA85,
       PageContent(), "<< /Length 270 >>"},
      {"abbreviated names", "<</Length 55/Filter[/A85/Fl]>>", kContentZA85, kContent,
       "<< /Length 37 >>"},
      {"one-element array", "<</Filter[/FlateDecode]/DecodeParms[null]>>", kPageZ, PageContent(),
       "<< /Length 270 >>"},
      {"PNG predictor", "<</DecodeParms<</Predictor 12/Columns 3>>/Filter/FlateDecode/N 1>>", png,
       rows, "<< /N 1 /Length 6 >>"},
      {"PNG predictor after ASCIIHex, parallel parameters",
       "<</Filter[/ASCIIHexDecode/FlateDecode]/DecodeParms[null<</Predictor 15/Columns 3>>]>>",
       pngHex + ">", rows, "<< /Length 6 >>"},
      {"TIFF predictor", "<</Filter/FlateDecode/DecodeParms<</Predictor 2/Columns 3/Colors 1>>>>",
       tiff, rows, "<< /Length 6 >>"},
      {"single Flate keeps parameters that ask for nothing",
       "<</Filter/FlateDecode/DecodeParms<</Predictor 1/Columns 7>>>>", kPageZ, PageContent(),
       "<< /DecodeParms << /Predictor 1 /Columns 7 >> /Length 270 >>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeStream(c.dictionary, c.data);
    auto loaded = MakeStream(c.dictionary, c.data);
    // Deflate writes a direct /Length even if the parsed entry was wrong or missing, so the
    // expected dictionary is a second parse with that entry set to the true size.
    loaded->GetDictionary().SetOwned(
        "Length", std::make_unique<CPdfNumeric>(static_cast<int>(c.data.size())));
    s->Inflate();
    EXPECT_FALSE(s->IsCompressed());
    EXPECT_EQ(Data(*s), c.plain);
    EXPECT_EQ(Dict(*s), c.dictAfter);
    EXPECT_EQ(LengthEntry(*s), static_cast<int>(c.plain.size()));
    // Unchanged, the chain comes back as it was.
    CPdfStream unchanged(*s);
    // A copy is deflated so that s itself stays plain for the changed-data half below.
    unchanged.Deflate();
    EXPECT_EQ(Data(unchanged), c.data);
    EXPECT_EQ(Dict(unchanged), Dict(*loaded));
    // Deflate throws when the result is not shorter, as with the 37-byte content that needs 42.
    // Only the 270-byte pages go on.
    if (c.plain.size() < 100) continue;  // too short to compress
    Change(*s, c.plain);
    s->Deflate();
    // Parameters with /Predictor 1 ask for no extra step, so they may stay beside the new filter;
    // those of a real predictor or a chain must be gone.
    if (c.dictAfter.find("DecodeParms") == std::string::npos) {
      EXPECT_EQ(s->GetDictionary().Get("DecodeParms"), nullptr) << Dict(*s);
    }
    const auto* filter = dynamic_cast<const CPdfName*>(s->GetDictionary().Get("Filter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetName(), "FlateDecode");
    // Inflating once more shows that the new filter and whatever parameters remain describe the
    // data correctly.
    s->Inflate();
    EXPECT_EQ(Data(*s), c.plain);
  }
}

TEST(PdfStream_flate, DeflateFailureKeepsThePlainStream) {
  // Data that does not compress: zlib's framing makes it longer than the plain form.
  auto s = MakeStream("<</Filter/ASCIIHexDecode>>", "00ff13a7>");
  s->Inflate();
  const std::string plain = Data(*s);
  // The bytes are the same, but setting them discards the stored form. Otherwise Deflate would
  // just restore the hex text and never try to compress.
  Change(*s, plain);
  // The zlib header and check value alone take six bytes, more than the four bytes of data.
  ExpectError([&] { s->Deflate(); }, "CPdfStream::Deflate()", "Cannot deflate stream data.");
  EXPECT_FALSE(s->IsCompressed());
  EXPECT_EQ(Data(*s), plain);
  // The failed attempt must not leave a /Filter entry beside plain data, or a reader would try to
  // decode it.
  EXPECT_EQ(Dict(*s), "<< /Length 4 >>");
}

}  // namespace
}  // namespace pdf
