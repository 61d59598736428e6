#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace ostrel::platform {
namespace {

TEST(Utf8Test, RoundTripsEveryPlane) {
  const std::u16string text = u"A\u00e9\u20ac\U0001F600z";
  const std::string utf8 = Utf16ToUtf8(text);
  EXPECT_EQ(utf8, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
  EXPECT_EQ(Utf8ToUtf16(utf8), text);
}

TEST(Utf8Test, InvalidInputBecomesReplacementCharacters) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string expected;
  };
  const Case cases[] = {
      {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
      {"truncated at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"invalid lead byte", "\xFF", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.expected);
  }
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace ostrel::platform

namespace ostrel::platform {
namespace {

// File names and arguments as bytes: whatever they hold comes back unchanged, and two
// different names never meet in one UTF-16 text.
TEST(Utf8Test, EscapedBytesRoundTrip) {
  const struct {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"UTF-8", "caf\xc3\xa9 \xf0\x9f\x93\x84", u"caf\u00e9 \U0001F4C4"},
      {"Latin-1 byte", "out\xe9.pdf", u"out\xdce9.pdf"},
      {"lone continuation", "a\x80", u"a\xdc80"},
      {"truncated sequence", "\xe2\x82", u"\xdce2\xdc82"},
      {"encoded surrogate", "\xed\xb2\x80", u"\xdced\xdcb2\xdc80"},
      {"replacement character itself", "\xef\xbf\xbd", u"\ufffd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BytesToEscapedUtf16(c.bytes), c.text);
    EXPECT_EQ(EscapedUtf16ToBytes(c.text), c.bytes);
  }
  // A pair that only looks like an escape stays one character.
  EXPECT_EQ(EscapedUtf16ToBytes(u"\xd83d\xdc84"), "\xf0\x9f\x92\x84");
}

}  // namespace
}  // namespace ostrel::platform
