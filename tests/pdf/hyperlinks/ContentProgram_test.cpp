/*
 * Checks how a content stream is split into operations, each with its operands and its place in
 * the source. Describe flattens a parsed program into one line per operation, which the table of
 * cases compares with the expected reading, including input that is cut off or malformed. The
 * second test goes back from operations to the source text they came from.
 */
#include "pdf/hyperlinks/ContentProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pdf {
namespace {

std::unique_ptr<CContentProgram> Parse(const std::string& content) {
  return CContentProgram::Parse(std::vector<uint8_t>(content.begin(), content.end()));
}

// Each operation as "keyword(operand kinds)", a string's kind as its decoded bytes in
// brackets ("[in]" marks one inside a text object), a number as its value, a name with "/".
std::vector<std::string> Describe(const CContentProgram& program) {
  std::vector<std::string> out;
  for (const CContentOperation& operation : program.Operations()) {
    std::string line(program.KeywordOf(operation));
    // An inline image is listed under a fixed word, with its whole dictionary and data taken as
    // one operation.
    if (operation.op == ContentOperator::inlineImage) line = "image";
    line += "(";
    bool first = true;
    for (const CContentOperand& operand : program.OperandsOf(operation)) {
      line += first ? "" : " ";
      first = false;
      switch (operand.kind) {
        // Tenths keep one decimal visible in a whole number: 700.5 becomes 7005. A token that
        // could not be read as a number becomes "?".
        case CContentOperand::Kind::number:
          // Rounded: 1.2 * 10 truncates to 11 where the product keeps x87's extra precision.
          line += operand.unread ? "?" : std::to_string(std::lround(operand.number * 10));
          break;
        case CContentOperand::Kind::name:
          line += "/" + std::string(operand.bytes);
          break;
        case CContentOperand::Kind::string:
          line += std::string(operand.inText ? "in" : "") + "[" + std::string(operand.bytes) + "]";
          break;
        // Arrays show as < and > because square brackets already mark strings here.
        case CContentOperand::Kind::arrayStart:
          line += "<";
          break;
        case CContentOperand::Kind::arrayEnd:
          line += ">";
          break;
        case CContentOperand::Kind::dictStart:
          line += "<<";
          break;
        case CContentOperand::Kind::dictEnd:
          line += ">>";
          break;
        // Whatever has no kind of its own is shown as it stands in the source, such as true or a
        // stray ")".
        case CContentOperand::Kind::other:
          line += std::string(program.Text(operand.begin, operand.end));
          break;
      }
    }
    out.push_back(line + ")");
  }
  return out;
}

TEST(CContentProgram, OperationsWithTheirOperandsAsAReaderReadsThem) {
  // ETBT is one unknown keyword, so it neither ends nor starts a text object. In the image data,
  // "EIx" does not end the image, since EI must stand as a word of its own. An operand left over
  // at the end is still kept, in an operation with an empty keyword: "(in[open])".
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> operations;
  } cases[] = {
      {"text operators",
       "BT /F1 12 Tf 72 700.5 Td (Hi) Tj [(W) -20 <6f72>] TJ 14 TL (n) ' 1 2 (q) \" ET",
       {"BT()", "Tf(/F1 120)", "Td(720 7005)", "Tj(in[Hi])", "TJ(< in[W] -200 in[or] >)", "TL(140)",
        "'(in[n])", "\"(10 20 in[q])", "ET()"}},
      {"strings outside text objects are operands too",
       "(a) Tj BT (b) Tj ET",
       {"Tj([a])", "BT()", "Tj(in[b])", "ET()"}},
      {"keywords only at token boundaries, names with escapes",
       "BT /GET1 1 Tf ETBT /F#31 2 Tf ET",
       {"BT()", "Tf(/GET1 10)", "ETBT()", "Tf(/F1 20)", "ET()"}},
      {"dictionaries, keywords that are operands, a stray delimiter",
       "/P <</MCID 0 /On true>> BDC ) EMC",
       {"BDC(/P << /MCID 0 /On true >>)", "EMC())"}},
      {"an inline image is one operation",
       "q BI /W 2 /H 1 ID \nBT <(\x80 EIx EI\n(after) Tj Q",
       {"q()", "image()", "Tj([after])", "Q()"}},
      {"escapes and nested brackets in literal strings",
       "BT (a\\(b\\051) Tj (c(d)e) Tj (g\\\nh) Tj <4 1> Tj ET",
       {"BT()", "Tj(in[a(b)])", "Tj(in[c(d)e])", "Tj(in[gh])", "Tj(in[A])", "ET()"}},
      {"what does not parse is read as far as it goes",
       "BT (abc) Tj (open",
       {"BT()", "Tj(in[abc])", "(in[open])"}},
      {"a hex string with a stray byte keeps its digits",
       "BT <4G1> Tj ET",
       {"BT()", "Tj(in[A])", "ET()"}},
      {"numbers as the object parser reads them", "1.2.3 -- 1a Tz", {"Tz(12 0 ?)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parsed program lives only until the end of this statement, which is enough because
    // Describe returns copies.
    EXPECT_EQ(Describe(*Parse(c.content)), c.operations);
  }
}

TEST(CContentProgram, OperationsKnowWhereTheyStand) {
  const std::string content = "q 1 0 0 1 5 5 cm BT (a) Tj ET Q";
  auto program = Parse(content);
  // Stops the test on a wrong count, since the lines below index into the list. The six are q, cm,
  // BT, Tj, ET and Q.
  ASSERT_EQ(program->Operations().size(), 6u);
  const CContentOperation& cm = program->Operations()[1];
  EXPECT_EQ(cm.op, ContentOperator::cm);
  // An operation spans from its first operand to the end of its keyword, without the spaces around
  // it.
  EXPECT_EQ(program->Text(cm.begin, cm.end), "1 0 0 1 5 5 cm");
  EXPECT_EQ(program->KeywordOf(cm), "cm");
  const CContentOperation& show = program->Operations()[3];
  EXPECT_EQ(program->Text(show.begin, show.end), "(a) Tj");
  // Empty content still gives a program, with no operations, rather than a null pointer.
  EXPECT_EQ(Parse("")->Operations().size(), 0u);
}

}  // namespace
}  // namespace pdf
