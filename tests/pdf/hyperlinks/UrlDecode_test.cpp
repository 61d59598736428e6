/*
 * Checks how link targets are decoded for display and how an edited target is written back.
 * Decoding accepts percent escapes over UTF-8, code page 1252 or UTF-16 bytes. Replacing takes a
 * range in the decoded text, maps it to the stored bytes and leaves the bytes outside it
 * unchanged. A helper builds the UTF-16 inputs and expected outputs in either byte order.
 */
#include "pdf/hyperlinks/UrlDecode.h"

#include <gtest/gtest.h>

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

// The choice of encoding covers the whole target: in "%E2%82x" the UTF-8 sequence is incomplete,
// so both bytes are read as code page 1252 and give U+00E2 and U+201A. A raw zero byte ends the
// text, while "%00" stays as three characters.
TEST(UrlDecode, TargetsReadAsABrowserShowsThem) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after an embedded zero, which a plain literal would lose. Some
  // literals are split because a following letter such as "c" or "b" would be read as part of the
  // hex escape.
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
      {"the text ends at a raw zero byte", "ab\0%41"s, u"ab"},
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
      {"an odd last byte is no UTF-16 unit", Utf16(u"ab") + "c", u"ab"},
      {"UTF-16 ends at a zero unit", Utf16(std::u16string(u"ab\0c", 4)), u"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UrlDecode(c.in), c.out);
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
