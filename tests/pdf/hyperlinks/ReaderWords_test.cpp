/*
 * Runs short content streams through parsing, page layout and word reading, and checks where one
 * word ends and the next begins. Words() chains these steps and flattens the words it gets into
 * one string, so that each case is a single comparison.
 */
#include "pdf/hyperlinks/ReaderWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/hyperlinks/ContentInterpreter.h"
#include "pdf/hyperlinks/ContentProgram.h"
#include "tests/support/StandardFontResources.h"

namespace pdf {
namespace {

// The reader's words of `content` in Courier (0.6 em a glyph), "|" after a word whose line
// ends.
std::string Words(const std::string& content) {
  ostrel::test::CStandardFontResources resources("Courier");
  resources.AddForm("Fm", "BT /F 10 Tf 0 700 Td (inside) Tj ET", {1, 0, 0, 1, 0, 0}, 9);
  auto program = CContentProgram::Parse(std::vector<uint8_t>(content.begin(), content.end()));
  CPageLayout layout;
  LayOutPage(*program, nullptr, resources, layout);
  CReaderText text;
  ReadWords(layout, text);
  std::string out;
  for (const CFinderWord& word : text.words) {
    out += out.empty() ? "" : " ";
    for (const char16_t c : word.text)
      out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    if (word.lineEndsAfter) out += "|";
  }
  return out;
}

TEST(ReadWords, WordsEndWhereAReaderSeesThemEnd) {
  // At 10 points a Courier glyph is 6 wide and the limit of 0.15 em is 1.5. In TJ, -160 opens a
  // gap of 1.6 and parts the words; -140 opens 1.4 and does not. Glyphs at 72 and 78 touch, while
  // one at 90 leaves a gap of 6.
  struct Case {
    const char* name;
    std::string content;  // after "BT /F 10 Tf 72 700 Td ", before " ET"
    const char* words;
  } cases[] = {
      {"spaces, and a glyph that stands for none", "(ab cd\teg) Tj", "ab cd eg"},
      {"a gap wider than 0.15 em", "[(ab) -160 (cd) -140 (ef)] TJ", "ab cdef"},
      {"a line change", "(ab) Tj 0 -12 Td (cd) Tj", "ab| cd"},
      {"a move back along the line", "(abcd) Tj -30 0 Td (ef) Tj", "abcd| ef"},
      {"glyphs placed one by one join by their places",
       "1 0 0 1 72 700 Tm (a) Tj 1 0 0 1 78 700 Tm (b) Tj 1 0 0 1 90 700 Tm (c) Tj", "ab c"},
      {"a form parts what is around it", "(ab) Tj /Fm Do (cd) Tj", "ab inside cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Words("BT /F 10 Tf 72 700 Td " + c.content + " ET"), c.words);
  }
}

}  // namespace
}  // namespace pdf
