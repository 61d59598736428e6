/*
 * Reads the builder's files back as bytes to check what it computed. StartXref finds the newest
 * table from the end of the file, and a walk over that table compares its offsets with the object
 * headers they lead to; text searches cover /Length, /Size and /Prev. For an update the walk
 * follows only the new table, not the base's.
 */
#include "tests/support/PdfBuilder.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

// Every "n" entry of the table that starts at `xrefAt` must point at "<number> <gen> obj".
void ExpectOffsetsPointAtObjects(const std::string& file, size_t xrefAt) {
  size_t pos = file.find('\n', xrefAt) + 1;
  while (file.compare(pos, 7, "trailer") != 0) {
    const int first = std::atoi(file.c_str() + pos);
    const int count = std::atoi(file.c_str() + file.find(' ', pos) + 1);
    pos = file.find('\n', pos) + 1;
    // Entries are 20 bytes long, so after the loop `pos` is at the next subsection or the trailer.
    for (int k = 0; k < count; ++k, pos += 20) {
      // Stops a malformed table from leading the reads past the end; the assertion leaves only
      // this helper, not the calling test.
      ASSERT_LT(pos + 20, file.size());
      // The type letter follows 10 digits, a space, 5 digits and a space. Free entries have no
      // object to check.
      if (file[pos + 17] != 'n') continue;
      const size_t offset = std::strtoull(file.c_str() + pos, nullptr, 10);
      const int generation = std::atoi(file.c_str() + pos + 11);
      const std::string expected =
          std::to_string(first + k) + " " + std::to_string(generation) + " obj";
      EXPECT_EQ(file.compare(offset, expected.size(), expected), 0) << expected;
    }
  }
}

size_t StartXref(const std::string& file) {
  // Skips the 9 letters of the keyword and its newline.
  return std::strtoull(file.c_str() + file.rfind("startxref") + 10, nullptr, 10);
}

TEST(PdfBuilderTest, OffsetsLengthsAndTrailerAreComputed) {
  // Two pages use objects 1 to 7, so adding 9 leaves a gap that must split the table.
  const std::string file = SimpleDocument({"BT ET", "q Q"}).Object(9, "(gap)", 2).Build();
  EXPECT_EQ(file.rfind("%PDF-1.4\n", 0), 0u);
  EXPECT_NE(file.find("/Length 5>>\nstream\nBT ET\nendstream"), std::string::npos);
  EXPECT_NE(file.find("trailer\n<< /Size 10 /Root 1 0 R /Info 3 0 R >>"), std::string::npos);
  const size_t xrefAt = StartXref(file);
  ASSERT_EQ(file.compare(xrefAt, 5, "xref\n"), 0);
  EXPECT_NE(file.find("xref\n0 1\n0000000000 65535 f \n1 7\n"), std::string::npos);
  EXPECT_NE(file.find("\n9 1\n"), std::string::npos) << "8 is left out";
  ExpectOffsetsPointAtObjects(file, xrefAt);
  EXPECT_EQ(file.substr(file.size() - 6), "%%EOF\n");
}

TEST(PdfBuilderTest, UpdatesPointBackAtTheirBase) {
  const std::string base = SimpleDocument({"BT ET"}).Build();
  CPdfBuilder update("");
  update.Object(3, "<< /Producer (second) >>").Trailer("/Root 1 0 R /Info 3 0 R");
  const std::string file = update.BuildUpdate(base);
  // An update has to keep the base byte for byte, or the offsets in the base's own table would no
  // longer hold.
  ASSERT_EQ(file.rfind(base, 0), 0u);
  EXPECT_NE(file.find("/Prev " + std::to_string(StartXref(base))), std::string::npos);
  ExpectOffsetsPointAtObjects(file, StartXref(file));
}

}  // namespace
}  // namespace ostrel::test
