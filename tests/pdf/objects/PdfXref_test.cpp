/*
 * Checks reading and writing of the cross-reference table, which tells where each object of a PDF
 * file starts. Parsing collects subsections, each with a first object number, a count and its
 * entries, and stops before the trailer or at the end of the input. Rendering always puts out the
 * free entry of object 0 by itself, whether or not the table holds one, so a parsed table does not
 * come back byte for byte.
 */
#include "pdf/objects/PdfXref.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ObjectTestHelpers.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

// Each entry takes 20 bytes with its line end: ten digits, a space, five digits, a space, the type
// and CR LF. The parse test reads this text and the render test must produce it.
const std::string kThreeEntries =
    "xref\r\n0 3\r\n0000000000 65535 f\r\n0000000017 00000 n\r\n0000000081 00000 n\r\n";

TEST(CPdfXref, ParsesOneSubsection) {
  // The second form ends its lines with a bare LF; a space before it keeps the entries at 20
  // bytes.
  for (const std::string& section :
       {kThreeEntries,
        std::string(
            "xref\n0 3\n0000000000 65535 f \n0000000017 00000 n \n0000000081 00000 n \n")}) {
    SCOPED_TRACE(section);
    const std::string input = section + "trailer\r\n<<>>";
    int consumed = 0;
    auto table = Parse<CPdfXref>(input, &consumed);
    // The trailer keyword stays unread for whoever parses next.
    EXPECT_EQ(consumed, static_cast<int>(section.size()));
    ASSERT_EQ(table->GetSubsections().size(), 1u);
    const CPdfXrefSubsection& subsection = table->GetSubsections()[0];
    EXPECT_EQ(subsection.first, 0);
    EXPECT_EQ(subsection.count, 3);
    ASSERT_EQ(subsection.entries.size(), 3u);
    EXPECT_EQ(subsection.entries[0].offset, 0);
    EXPECT_EQ(subsection.entries[0].generation, 65535);
    EXPECT_EQ(subsection.entries[0].type, 'f');
    EXPECT_EQ(subsection.entries[2].offset, 81);
    EXPECT_EQ(subsection.entries[2].type, 'n');
  }
}

// No trailer follows here, so the end of the buffer closes the last subsection and still counts as
// success.
TEST(CPdfXref, ParsesSeveralSubsectionsToTheEnd) {
  const std::string input = "xref\r\n0 1\r\n0000000000 65535 f\r\n3 1\r\n0000025325 00000 n\r\n";
  int consumed = 0;
  auto table = Parse<CPdfXref>(input, &consumed);
  EXPECT_EQ(consumed, static_cast<int>(input.size()));
  ASSERT_EQ(table->GetSubsections().size(), 2u);
  EXPECT_EQ(table->GetSubsections()[1].first, 3);
  EXPECT_EQ(table->GetSubsections()[1].entries[0].offset, 25325);
  // A header without entries at the very end still counts.
  EXPECT_EQ(Parse<CPdfXref>("xref\r\n0 0\r\n")->GetSubsections().size(), 1u);
  // The keyword alone is a valid table without subsections.
  EXPECT_EQ(Parse<CPdfXref>("xref\r\n")->GetSubsections().size(), 0u);
}

// Two layers report errors: the table checks the layout and the field widths, while a field that
// is no number at all fails in CPdfNumeric, whose name then stands in the error. A nine-digit
// offset is refused although its value is readable, and so is 00000001.7, which has the right
// width but is no integer.
TEST(CPdfXref, ParseErrors) {
  const char* kFunction = "CPdfXref::ParseFromBuf()";
  struct Case {
    std::string input;
    const char* function;
    const char* message;
  } cases[] = {
      {"xref \r\n0 1\r\n", kFunction, "syntax error"},
      {"", kFunction, "syntax error"},
      {"trailer", kFunction, "syntax error"},
      {"xref\r\n0000000017 00000 n\r\n", kFunction, "Error: unbound entry"},
      {"xref\r\n1 2\r\n3 1\r\n", kFunction, "Error: empty subsection."},
      {"xref\r\n0 1\r\n0000000017 00000 x\r\n", kFunction, "Error: unexpected character"},
      {"xref\r\n0 1\r\n0000000017-00000 n\r\n", kFunction, "Error: incorrect offset value"},
      {"xref\r\n0 1\r\n0000000017 00000-n\r\n", "CPdfNumeric::ParseFromBuf()",
       "Unexpected non-numeric character"},
      {"xref\r\n0 1\r\n000000017 00000 n \r\n", kFunction, "Error: incorrect offset value"},
      {"xref\r\n0 1\r\n00000001.7 00000 n\r\n", kFunction, "Error: incorrect offset value"},
      {"xref\r\n0 1\r\n0000000017 0000  n\r\n", kFunction, "Error: incorrect generation value"},
      {"xref\r\n0 1\r\n0000000017  0000 n\r\n", "CPdfNumeric::ParseFromBuf()",
       "Error - zero-length numeric value"},
      {"xref\r\n0 1\r\n0000000017 00000/n\r\n", kFunction, "Error: unexpected character"},
      {"xref\r\n0 1\r\n0000000017 0000. n\r\n", kFunction, "Error: incorrect generation value"},
      {"xref\r\n1.5 2\r\n", kFunction, "Error: incorrect number"},
      {"xref\r\n1 2.5\r\n", kFunction, "Error: incorrect number"},
      {"xref\r\n1\r\n", kFunction, "Error: unexpected character"},
      {"xref\r\n1/2\r\n", kFunction, "Error: unexpected character"},
      {"xref\r\n1 \r\n", "CPdfNumeric::ParseFromBuf()", "Error - zero-length numeric value"},
      {"xref\r\nxref\r\n", "CPdfNumeric::ParseFromBuf()", "Unexpected non-numeric character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfXref>(c.input); });
    EXPECT_EQ(error.function, c.function);
    EXPECT_EQ(error.message, c.message);
  }
}

// The free entry of object 0 is written in front of what the table holds. A subsection that starts
// at 1 continues it, so both share one header: first 1 and count 2 come out as 0 3.
TEST(CPdfXref, Renders) {
  CPdfXrefSubsection written;
  written.first = 1;
  written.count = 2;
  written.AddEntry({17, 0, 'n'});
  written.AddEntry({81, 0, 'n'});
  CPdfXref table;
  table.AddSubsection(written);
  EXPECT_EQ(RenderText(table), kThreeEntries);
  // The size is an upper bound: 171 bytes for a text of 71.
  EXPECT_EQ(table.GetRenderSize(), 6 + 25 + 40 + 100);

  CPdfXrefSubsection third;
  // Object 3 does not follow on from object 0, so the free entry gets its own header, 0 1.
  third.first = 3;
  third.count = 1;
  third.AddEntry({25325, 0, 'n'});
  CPdfXref other;
  other.AddSubsection(third);
  EXPECT_EQ(RenderText(other),
            "xref\r\n0 1\r\n0000000000 65535 f\r\n3 1\r\n0000025325 00000 n\r\n");
  // Even an empty table is written with the entry of object 0.
  EXPECT_EQ(RenderText(CPdfXref()), "xref\r\n0 1\r\n0000000000 65535 f\r\n");

  // Values wider than the fixed fields never overrun the block.
  CPdfXrefSubsection wide;
  // The lowest int is spelled as a difference because 2147483648 itself does not fit in an int.
  wide.first = -2147483647 - 1;
  wide.count = -2147483647 - 1;
  for (int i = 0; i < 50; ++i)
    wide.AddEntry({-2147483647 - 1, -2147483647 - 1, 'n'});
  CPdfXref wideTable;
  wideTable.AddSubsection(wide);
  uint8_t* buffer = nullptr;
  int length = 0;
  // Given a null pointer and a length of 0, Render supplies the block and its length through both
  // arguments; the caller releases it with free.
  wideTable.Render(buffer, length);
  const std::string text(reinterpret_cast<char*>(buffer), length);
  std::free(buffer);
  EXPECT_NE(text.find("-2147483648 -2147483648 n\r\n"), std::string::npos);
  // The 50 entries are all written although count is negative, so the entry list drives the loop.
  // Each takes 27 bytes: two numbers of 11 characters, two spaces, the type and CR LF. The wide
  // header takes 25, as does the fixed head with its entry.
  EXPECT_EQ(text.size(), 6u + 25 + 25 + 50 * 27);
}

TEST(CPdfXref, RoundTripAndClone) {
  const std::string input =
      "xref\r\n0 1\r\n0000000000 65535 f\r\n3 2\r\n0000025325 00000 n\r\n0000000009 00002 f\r\n";
  auto table = Parse<CPdfXref>(input);
  auto clone = table->Clone();
  EXPECT_EQ(clone->GetType(), pdfXref);
  const std::string text = RenderText(*dynamic_cast<CPdfXref*>(clone.get()));
  // The parsed table holds the 0 1 subsection too, so the fixed head is written twice.
  auto again = Parse<CPdfXref>(text);
  EXPECT_EQ(again->GetSubsections().size(), 3u);
  // Each further round adds the head again: 5 bytes of header and 20 of entry.
  EXPECT_EQ(RenderText(*again).size(), text.size() + 25);
}

}  // namespace
}  // namespace pdf
