/*
 * Checks NFKC normalization of UTF-8 text: plain and empty strings stay as they are, while
 * ligatures, combining accents and compatibility numerals change.
 */
#include "platform/Unicode.h"

#include <gtest/gtest.h>

namespace ostrel::platform {
namespace {

TEST(Unicode, NormalizesToFormKc) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const Case& c : {Case{"plain", "plain"}, Case{"\uFB01x", "fix"}, Case{"e\u0301", "\u00E9"},
                        Case{"\u2168", "IX"}, Case{"", ""}}) {
    SCOPED_TRACE(c.in);
    std::string out;
    ASSERT_TRUE(NormalizeNfkc(c.in, out));
    EXPECT_EQ(out, c.out);
  }
  std::string out;
  // The byte 0xFF never occurs in valid UTF-8.
  EXPECT_FALSE(NormalizeNfkc("bad \xFF byte", out));
}

}  // namespace
}  // namespace ostrel::platform
