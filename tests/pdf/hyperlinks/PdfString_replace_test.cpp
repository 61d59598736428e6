/*
 * Runs ReplaceBytes on short strings and compares the resulting bytes with expected ones. A table
 * covers strings built from plain content, and a second test starts from a hexadecimal string
 * parsed out of PDF syntax. Both read the result back through the same helper, which takes pointer
 * and length, so a zero byte would not cut the comparison short.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/PdfString.h"

namespace pdf {
namespace {

std::string Bytes(const CPdfString& s) {
  return std::string(reinterpret_cast<const char*>(s.GetData()), s.GetLength());
}

TEST(CPdfStringReplaceBytes, Cases) {
  struct Case {
    const char* name;
    std::string content, search, replacement;
    int32_t position;
    std::string expected;
  } cases[] = {
      {"whole content", "http://a", "http://a", "http://longer.example/x", 0,
       "http://longer.example/x"},
      {"whole content, shorter", "http://a.example/", "http://a.example/", "x", 0, "x"},
      {"search longer than content", "abc", "abcd", "x", 0, "abc"},
      {"empty search", "abc", "", "x", 0, "abc"},
      {"every occurrence, not again", "aXa", "a", "aa", 0, "aaXaa"},
      {"no occurrence", "abc", "x", "y", 0, "abc"},
      {"only at the position", "a=1&a=1", "a=1", "a=22", 4, "a=1&a=22"},
      {"not near the position", "a=1&a=1", "a=1", "a=22", 3, "a=1&a=1"},
      {"position past the end", "a=1&a=1", "a=1", "x", 6, "a=1&a=1"},
      {"negative position", "abc", "b", "x", -1, "abc"},
  };
  // Position 0 replaces throughout, while 4 matches just there: in "a=1&a=1" the second "a=1"
  // starts at 4, and 3 is the "&". Whether or not anything matched, the string must end up
  // decoded.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfString s(c.content);
    s.ReplaceBytes(c.search, c.replacement, c.position);
    EXPECT_EQ(Bytes(s), c.expected);
    EXPECT_TRUE(s.IsDecoded());
  }
}

TEST(CPdfStringReplaceBytes, HexFormIsDecodedFirst) {
  std::string hex = "<687474703a2f2f61>";
  int consumed = 0;
  auto s = CPdfString::ParseFromBuf(reinterpret_cast<const uint8_t*>(hex.data()),
                                    static_cast<int>(hex.size()), consumed);
  s->ReplaceBytes("//a", "//b", 5);
  EXPECT_EQ(Bytes(*s), "http://b");
}

}  // namespace
}  // namespace pdf
