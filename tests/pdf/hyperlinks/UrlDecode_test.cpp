#include "pdf/hyperlinks/UrlDecode.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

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
      {"the text ends at a raw zero byte", "ab\0%41"s, u"ab"},
      {"escaped UTF-8", "caf%C3%A9/%E2%82%AC/%F0%9F%98%80", u"caf\u00E9/\u20AC/\U0001F600"},
      {"raw UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
      {"bytes that are no UTF-8 read as code page 1252", "%E9t\xE9%80", u"\u00E9t\u00E9\u20AC"},
      {"an overlong form is no UTF-8", "%C0%AF", u"\u00C0\u00AF"},
      {"a truncated sequence is no UTF-8", "%E2%82x", u"\u00E2\u201Ax"},
      {"empty", "", u""},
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
  const std::size_t at = target.Text().find(u"a b");
  EXPECT_EQ(target.Replaced(at, at + 3, u"Zo\u00EB ?&"), "http://s.example/?q=Zo%C3%AB ?&&x=%7E")
      << "what the user typed is new: ASCII as typed, the rest as UTF-8 escapes";
  EXPECT_EQ(target.Replaced(0, target.Text().size(), u"x"), "x");
  // A character read from an escape is replaced together with its bytes.
  const CDecodedTarget escaped("a%C3%A9b");
  EXPECT_EQ(escaped.Replaced(1, 2, u"e"), "aeb");
  EXPECT_EQ(UrlEncodeTyped(u"\u20AC\U0001F600"), "%E2%82%AC%F0%9F%98%80");
}

}  // namespace
}  // namespace pdf
