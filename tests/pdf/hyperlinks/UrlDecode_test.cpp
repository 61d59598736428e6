#include "pdf/hyperlinks/UrlDecode.h"

#include <gtest/gtest.h>

#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

// A UTF-16 text string as stored: its byte-order mark, then each unit in that byte order.
std::string Utf16(std::u16string_view text, bool bigEndian = true) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    // U+65E5 splits into 0x65 and 0xE5, stored in that order for big-endian and swapped for
    // little-endian.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
  }
  return out;
}

TEST(UrlDecode, TargetsReadAsABrowserShowsThem) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string in;
    std::u16string out;
  } cases[] = {
      {"escapes", "%41%42x", u"ABx"},
      {"a plus is no space", "a+b", u"a+b"},
      {"lower-case digits", "%3a%2F", u":/"},
      {"plain text", "http://a.b/c?d=1", u"http://a.b/c?d=1"},
      {"an invalid escape stays as it is", "http://example.com/bad%zzescape",
       u"http://example.com/bad%zzescape"},
      {"one digit only", "ab%4G", u"ab%4G"},
      {"one character after %", "ab%4", u"ab%4"},
      {"% at the very end", "ab%", u"ab%"},
      {"an encoded zero stays as it is", "ab%00cd", u"ab%00cd"},
      {"escaped UTF-8", "caf%C3%A9/%E2%82%AC/%F0%9F%98%80", u"caf\u00E9/\u20AC/\U0001F600"},
      {"raw UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
      {"bytes that are no UTF-8 read as code page 1252", "%E9t\xE9%80", u"\u00E9t\u00E9\u20AC"},
      {"an overlong form is no UTF-8", "%C0%AF", u"\u00C0\u00AF"},
      {"a truncated sequence is no UTF-8", "%E2%82x", u"\u00E2\u201Ax"},
      {"empty", "", u""},
      {"a UTF-8 byte-order mark is passed over",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9",
       u"caf\u00E9"},
      {"UTF-16 big-endian", Utf16(u"http://x.example/\u65E5\u00E9/\U0001F600"),
       u"http://x.example/\u65E5\u00E9/\U0001F600"},
      {"UTF-16 little-endian", Utf16(u"http://x.example/\u00E9", false),
       u"http://x.example/\u00E9"},
      {"escapes in UTF-16", Utf16(u"caf%C3%A9+%zz%E9"), u"caf\u00E9+%zz\u00E9"},
      {"an escaped byte does not join a UTF-16 character", Utf16(u"%C3\u00A9"), u"\u00C3\u00A9"},
      {"a lone surrogate",
       Utf16(u"a\xD800"
             u"b"),
       u"a\uFFFDb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UrlDecode(c.in), c.out);
  }
}

// Every kind of byte that does not show is listed, escaped, where it stands: nothing after it
// is cut off, nothing looks like something else. Replacing the whole text replaces every byte.
TEST(UrlDecode, BytesThatDoNotShowAreListedEscapedAndReplacedWhole) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string in;
    std::u16string out;
  } cases[] = {
      {"a zero byte", "http://x.example.com/a\0b"s, u"http://x.example.com/a%00b"},
      {"an encoded zero", "a%00b", u"a%00b"},
      {"zero bytes at the end", "a\0\0"s, u"a%00%00"},
      {"tab, line feed, carriage return", "a\tb\nc\rd", u"a%09b%0Ac%0Dd"},
      {"an encoded line feed", "a%0ab", u"a%0Ab"},
      {"escape and delete", "a\x1B[2J\x7F", u"a%1B[2J%7F"},
      {"a byte code page 1252 leaves undefined", "a\x81\x9D", u"a%81%9D"},
      {"a C1 control in UTF-8", "a\xC2\x85", u"a%C2%85"},
      {"a soft hyphen", "pay%C2%ADpal", u"pay%C2%ADpal"},
      {"a zero width space",
       "a\xE2\x80\x8B"
       "b",
       u"a%E2%80%8Bb"},
      {"a right-to-left override", "http://x/%E2%80%AEfdp.exe", u"http://x/%E2%80%AEfdp.exe"},
      {"a byte-order mark inside",
       "a\xEF\xBB\xBF"
       "b",
       u"a%EF%BB%BFb"},
      {"a line separator", "a%E2%80%A8b", u"a%E2%80%A8b"},
      {"a tag character", "a%F3%A0%80%81b", u"a%F3%A0%80%81b"},
      {"a zero unit in UTF-16", Utf16(std::u16string(u"ab\0c", 4)), u"ab%00c"},
      {"a control in UTF-16", Utf16(u"a\u202Eb\u0085"), u"a%E2%80%AEb%C2%85"},
      {"the odd last byte of UTF-16", Utf16(u"ab") + "c", u"ab%63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CDecodedTarget target(c.in);
    EXPECT_EQ(target.Text(), c.out);
    const std::string whole = target.Replaced(0, target.Text().size(), u"http://new.example.com/");
    EXPECT_EQ(CDecodedTarget(whole).Text(), u"http://new.example.com/");
    EXPECT_EQ(whole.size(), EncodingOfTarget(c.in) == TargetEncoding::kBytes ? 23u : 48u)
        << "no byte of the old target is left";
    // A part keeps the hidden bytes beside it.
    EXPECT_EQ(CDecodedTarget(target.Replaced(0, 1, u"Z")).Text(), u"Z" + target.Text().substr(1));
  }
  // What follows a hidden byte is found and replaced where it stands.
  const CDecodedTarget zero("http://x.example.com/a\0b"s);
  EXPECT_EQ(zero.Replaced(zero.Text().find(u"b"), zero.Text().size(), u"c"),
            "http://x.example.com/a\0c"s);
}

// A value typed with a control character is saved escaped; a change that would not read as
// asked is refused instead of saved: one that splits the bytes of a character, or whose bytes
// join those beside it into another character.
TEST(UrlDecode, ATargetIsSavedOnlyAsAsked) {
  EXPECT_EQ(UrlEncodeTyped(std::u16string(u"a\tb\0c\x7F", 6)), "a%09b%00c%7F");
  EXPECT_EQ(CDecodedTarget("x").Replaced(0, 1, u"a\tb"), "a%09b");
  const struct {
    const char* name;
    std::string in;
    std::size_t begin, end;
    std::u16string value;
  } refused[] = {
      {"inside an escape", "a%00b", 2, 3, u"1"},
      {"bytes that join into another character",
       "\xC3"
       "b",
       1, 2, u"%A9"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const CDecodedTarget target(c.in);
    try {
      target.Replaced(c.begin, c.end, c.value);
      ADD_FAILURE() << "saved although it reads otherwise";
    } catch (const PdfExcpt& error) {
      EXPECT_EQ(error.GetMessage(), "A link target cannot be saved with the new value as typed");
      EXPECT_EQ(error.GetCode(), PdfErrorCode::kInvalidRequest);
    }
  }
}

TEST(UrlDecode, AReplacementKeepsTheBytesOfWhatDidNotChange) {
  // "?q=a%20b&x=%7E" reads "?q=a b&x=~"; replacing "a b" keeps "%7E" and the rest.
  const CDecodedTarget target("http://s.example/?q=a%20b&x=%7E");
  ASSERT_EQ(target.Text(), u"http://s.example/?q=a b&x=~");
  // The range is half-open and counts decoded characters: "a b" is 20 to 23 here, but takes up the
  // five stored bytes "a%20b".
  const std::size_t at = target.Text().find(u"a b");
  EXPECT_EQ(target.Replaced(at, at + 3, u"Zo\u00EB ?&"), "http://s.example/?q=Zo%C3%AB ?&&x=%7E")
      << "what the user typed is new: ASCII as typed, the rest as UTF-8 escapes";
  EXPECT_EQ(target.Replaced(0, target.Text().size(), u"x"), "x");
  // A character read from an escape is replaced together with its bytes.
  const CDecodedTarget escaped("a%C3%A9b");
  // The one character at index 1 stands for the six bytes "%C3%A9".
  EXPECT_EQ(escaped.Replaced(1, 2, u"e"), "aeb");
  // The surrogate pair is joined first and gives one four-byte sequence, not two of three bytes.
  EXPECT_EQ(UrlEncodeTyped(u"\u20AC\U0001F600"), "%E2%82%AC%F0%9F%98%80");
}

TEST(UrlDecode, AUtf16TargetStaysUtf16WhenChanged) {
  // The byte-order mark, the byte order and the untouched characters keep their bytes; the
  // typed text follows the same rule as in any target.
  for (const bool bigEndian : {true, false}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const CDecodedTarget target(Utf16(u"http://\u65E5.example/%7E?id=1", bigEndian));
    ASSERT_EQ(target.Text(), u"http://\u65E5.example/~?id=1");
    const std::size_t at = target.Text().find(u"id=1");
    // The escape for the typed character is itself written as UTF-16 units, and "%7E" outside the
    // range stays escaped though it reads as "~".
    EXPECT_EQ(target.Replaced(at, at + 4, u"ref=\u00FC"),
              Utf16(u"http://\u65E5.example/%7E?ref=%C3%BC", bigEndian));
    EXPECT_EQ(target.Replaced(0, target.Text().size(), u"x"), Utf16(u"x", bigEndian));
  }
  const CDecodedTarget pair(Utf16(u"a\U0001F600b"));
  // The pair takes up two units of the decoded text, so the range 1 to 3 covers one visible
  // character.
  EXPECT_EQ(pair.Replaced(1, 3, u"-"), Utf16(u"a-b"));
}

}  // namespace
}  // namespace pdf
