/*
 * Checks how a PDF string object reads, holds, converts and writes its bytes. A literal string in
 * round brackets is unescaped while parsing and counts as decoded; a hex string in angle brackets
 * keeps its digits as text until Decode or Crypt turns them into bytes. That form decides what
 * GetBytes, GetString and rendering give, so a parsed hex string has to be decoded before it is
 * compared with plain bytes.
 */
#include "pdf/objects/PdfString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "ObjectTestHelpers.h"
#include "pdf/objects/Rc4.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

// Parsing stops at the bracket that balances the first one, so " tail" is left unread and consumed
// is 11, both outer brackets included. Octal escapes keep the low eight bits: \777 is 511, which
// leaves 255.
TEST(CPdfString, ParsesLiteralStrings) {
  // The input and content are std::string because one case holds a NUL byte, which would end a
  // plain C string early.
  struct Case {
    std::string input;
    std::string content;
    int consumed;
  } cases[] = {
      {"(a(b)c)", "a(b)c", 7},
      {"(a(b(c)d)e) tail", "a(b(c)d)e", 11},
      {"(a\\)b)", "a)b", 6},
      {"(\\101)", "A", 6},
      {"(\\12)", "\n", 5},
      {"(\\7)", "\x07", 4},
      {"(\\777)", "\xff", 6},  // modulo 256
      {"(\\1012)", "A2", 7},   // at most three octal digits
      {"(\\n\\r\\t\\b\\f\\(\\)\\\\)", "\n\r\t\b\f()\\", 18},
      {"(a\\\nb)", "ab", 6},    // line continuation
      {"(\\\nab)", "ab", 6},    // one that leaves nothing before the rest
      {"(a\\\r\nb)", "ab", 7},  // a whole CR LF continues the line
      {std::string("(\0\r\n)", 5), std::string("\0\r\n", 3), 5},
      {"()", "", 2},
      // Longer than most strings, with and without escapes.
      {"(" + std::string(300, 'x') + ")", std::string(300, 'x'), 302},
      {"(" + std::string(300, 'x') + "\\101(y))", std::string(300, 'x') + "A(y)", 309},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    int consumed = 0;
    auto string = Parse<CPdfString>(c.input, &consumed);
    EXPECT_TRUE(string->IsDecoded());
    EXPECT_EQ(string->GetBytes(), c.content);
    EXPECT_EQ(consumed, c.consumed);
  }
}

// White space between the digits is dropped but counted as consumed. The length is that of the
// digits, 4 here, not of the 2 bytes they stand for, and an odd digit count is kept as it is.
TEST(CPdfString, ParsesHexStringsAsRead) {
  int consumed = 0;
  auto string = Parse<CPdfString>("<41 42>", &consumed);
  EXPECT_FALSE(string->IsDecoded());
  EXPECT_EQ(string->GetBytes(), "4142");
  EXPECT_EQ(string->GetLength(), 4);
  EXPECT_EQ(consumed, 7);
  auto odd = Parse<CPdfString>("<4a\r\n4>");
  EXPECT_EQ(odd->GetBytes(), "4a4");
}

// Function and message are compared as exact text, so a reworded error in the parser has to be
// changed here too. A backslash as the last byte reports the missing bracket, not a bad escape.
TEST(CPdfString, ParseErrors) {
  const char* kBracket =
      "Malformed string - trailing ')' not found or unbalanced number of '(' and ')'";
  struct Case {
    std::string input;
    const char* function;
    const char* message;
  } cases[] = {
      {"abc", "CPdfString::ParseFromBuf()", "Incorrect open bracket."},
      {"", "CPdfString::ParseFromBuf()", "Incorrect open bracket."},
      {"<4G>", "CPdfString::ParseFromBuf()", "Invalid character in hex string - not hex digit"},
      {"<41", "CPdfString::ParseFromBuf()",
       "Malformed string - trailing '>' not found or unbalanced number of '<' and '>'"},
      {"(abc", "CPdfString::ParseFromBuf()", kBracket},
      {"(a(b)", "CPdfString::ParseFromBuf()", kBracket},
      {"(abc\\", "CPdfString::ParseFromBuf()", kBracket},
      {"(\\q)", "CPdfString::ParseFromBuf", "Invalid escape sequence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfString>(c.input); });
    EXPECT_EQ(error.function, c.function);
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(CPdfString, DecodeAndEquals) {
  auto hex = Parse<CPdfString>("<4142>");
  const CPdfString decoded("AB");
  // The undecoded string holds the four characters 4142, so it differs from AB until Decode has
  // run.
  EXPECT_FALSE(hex->Equals(decoded));
  hex->Decode();
  EXPECT_TRUE(hex->Equals(decoded));
  hex->Decode();  // already decoded: no change
  EXPECT_EQ(hex->GetBytes(), "AB");
  auto upper = Parse<CPdfString>("<4a4B>");
  upper->Decode();
  EXPECT_EQ(upper->GetBytes(), "JK");
  // An odd last digit reads as if followed by 0.
  auto odd = Parse<CPdfString>("<41424>");
  odd->Decode();
  EXPECT_EQ(odd->GetBytes(), "AB@");
  // The lone 7 becomes 0x70, the letter p.
  auto single = Parse<CPdfString>("<7>");
  single->Decode();
  EXPECT_EQ(single->GetBytes(), "p");
}

// The two leading bytes choose the byte order: FE FF puts the high byte first, FF FE the low one.
// A mark with no text after it comes back unchanged, and an undecoded hex string gives its digits.
TEST(CPdfString, GetStringNarrowsUtf16) {
  const CPdfString utf16(std::string("\xfe\xff\0A\0B", 6));
  EXPECT_STREQ(utf16.GetString(), "AB");
  // The literal is split after \xfe because A is a hex digit too and would otherwise be read as
  // part of the escape. The length is passed since the text holds NUL bytes.
  const CPdfString reversed(
      std::string("\xff\xfe"
                  "A\0B\0",
                  6));
  EXPECT_STREQ(reversed.GetString(), "AB");
  const CPdfString markOnly("\xfe\xff");
  EXPECT_STREQ(markOnly.GetString(), "\xfe\xff");
  EXPECT_STREQ(Parse<CPdfString>("<4142>")->GetString(), "4142");
  EXPECT_STREQ(CPdfString().GetString(), "");
}

// The kept IV and the GetString text live beside the bytes: either stays while the other
// comes and goes, and every change of the bytes lets the IV go.
TEST(CPdfString, KeptIvLastsWhileTheBytesStay) {
  const uint8_t iv[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // Each change runs on a new string, so one that fails to drop the IV cannot be hidden by the
  // change before it.
  const std::function<void(CPdfString&)> changes[] = {
      [](CPdfString& s) { s.SetData(nullptr, 0); },
      [](CPdfString& s) { s.Crypt(reinterpret_cast<const uint8_t*>("k"), 1); },
      [](CPdfString& s) { s.Clear(); },
      [](CPdfString& s) { s = CPdfString("other"); },
  };
  for (size_t k = 0; k < std::size(changes); ++k) {
    SCOPED_TRACE(k);
    CPdfString string("bytes");
    EXPECT_EQ(string.GetKeptIv(), nullptr);
    EXPECT_STREQ(string.GetString(), "bytes");
    // GetString is called before and after this, so its text exists when the IV arrives and must
    // survive that.
    string.KeepIv(iv);
    EXPECT_STREQ(string.GetString(), "bytes");
    ASSERT_NE(string.GetKeptIv(), nullptr);
    EXPECT_EQ(std::memcmp(string.GetKeptIv(), iv, 16), 0);
    // A copy starts without the IV, even though its bytes are the same.
    EXPECT_EQ(CPdfString(string).GetKeptIv(), nullptr);
    changes[k](string);
    EXPECT_EQ(string.GetKeptIv(), nullptr);
    // Builds the text once more before the bytes are emptied; the last check would then catch old
    // text being given out after SetData.
    string.GetString();
    string.KeepIv(iv);
    string.SetData(nullptr, 0);
    EXPECT_STREQ(string.GetString(), "");
  }
}

// SetData keeps the very pointer it is given, so the blocks come from malloc and the test does not
// free them. A third argument sets the form, two arguments leave it alone, and Clear goes back to
// decoded.
TEST(CPdfString, SetDataTakesOverTheBlock) {
  CPdfString string("old");
  auto* block = static_cast<uint8_t*>(std::malloc(3));
  std::memcpy(block, "414", 3);
  string.SetData(block, 3, false);
  EXPECT_FALSE(string.IsDecoded());
  EXPECT_EQ(string.GetData(), block);
  auto* next = static_cast<uint8_t*>(std::malloc(2));
  std::memcpy(next, "42", 2);
  string.SetData(next, 2);  // the form stays as it was
  EXPECT_FALSE(string.IsDecoded());
  EXPECT_EQ(string.GetBytes(), "42");
  string.Clear();
  EXPECT_TRUE(string.IsDecoded());
  EXPECT_EQ(string.GetLength(), 0);
}

TEST(CPdfString, CloneIsIndependent) {
  auto hex = Parse<CPdfString>("<4142>");
  auto clone = hex->Clone();
  auto* copy = dynamic_cast<CPdfString*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->Equals(*hex));
  // Decoding the copy must not reach the original, which still holds its digits afterwards.
  copy->Decode();
  EXPECT_FALSE(hex->IsDecoded());
  EXPECT_NE(copy->GetData(), hex->GetData());
}

// The eight digits become four bytes before the cipher runs; encrypting the digits themselves
// would give eight bytes. RC4 is its own inverse and the key stream starts afresh with each Crypt,
// so the second call brings ABCD back.
TEST(CPdfString, CryptDecodesThenAppliesRc4) {
  const uint8_t key[] = {1, 2, 3, 4, 5};
  auto string = Parse<CPdfString>("<41424344>");
  string->Crypt(key, 5);
  EXPECT_TRUE(string->IsDecoded());
  std::string expected = "ABCD";
  Rc4Crypt(key, 5, reinterpret_cast<uint8_t*>(expected.data()), expected.size());
  EXPECT_EQ(string->GetBytes(), expected);
  string->Crypt(key, 5);
  EXPECT_EQ(string->GetBytes(), "ABCD");
}

// Decoded bytes are written as lower-case digits, while digits that were read keep their case.
TEST(CPdfString, RendersInHexForm) {
  EXPECT_EQ(RenderText(CPdfString("AB")), "<4142>");
  EXPECT_EQ(CPdfString("AB").GetRenderSize(), 6);
  EXPECT_EQ(RenderText(CPdfString()), "<>");
  auto hex = Parse<CPdfString>("<4A4b>");
  EXPECT_EQ(RenderText(*hex), "<4A4b>");
  // The render size is room to reserve, not the exact length: 12 here for the 6 characters
  // written.
  EXPECT_EQ(hex->GetRenderSize(), 12);
  const CPdfString binary(std::string("\0\xff\x10", 3));
  EXPECT_EQ(RenderText(binary), "<00ff10>");
  EXPECT_TRUE(binary.IsDecoded());  // rendering leaves the form alone
}

TEST(CPdfString, RoundTripThroughHex) {
  // Brackets, a backslash, NUL and line ends would need care in a literal string; as hex digits
  // they need none.
  const std::string bytes("(\\)\0\xfe\r\n", 7);
  const CPdfString original(bytes);
  auto parsed = Parse<CPdfString>(RenderText(original));
  parsed->Decode();
  EXPECT_TRUE(parsed->Equals(original));
}

}  // namespace
}  // namespace pdf
