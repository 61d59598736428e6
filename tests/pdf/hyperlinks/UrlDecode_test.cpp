#include "pdf/hyperlinks/UrlDecode.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

TEST(UrlDecode, Cases) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"escapes and plus", "%41%42+x", "AB x"},
      {"lower-case digits", "%3a%2F", ":/"},
      {"plain text", "http://a.b/c?d=1", "http://a.b/c?d=1"},
      {"digits stop at a non-digit", "%4G", "\x04"},
      {"no digit gives zero and ends the result", "ab%G4cd", "ab"},
      {"encoded zero ends the result", "ab%00cd", "ab"},
      {"one character after %", "ab%4", "ab4"},
      {"% at the very end", "ab%", "ab"},
      {"input ends at its zero byte", "ab\0%41"s, "ab"},
      {"high bytes", "%E9t\xE9", "\xE9t\xE9"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string decoded = UrlDecode(c.in);
    EXPECT_EQ(decoded, c.out);
    EXPECT_LE(decoded.size(), c.in.size());
  }
}

}  // namespace
}  // namespace pdf
