#include "pdf/objects/PdfName.h"

#include <gtest/gtest.h>

#include <string>

#include "ObjectTestHelpers.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

TEST(CPdfName, Parses) {
  struct Case {
    std::string input;
    std::string name;
    int consumed;
  } cases[] = {
      {"/Type/Page", "Type", 5},
      {"/A#20B ", "A B", 6},
      {"/", "", 1},
      {"/ x", "", 1},
      {"/a\xe9z", "a\xe9z", 4},  // bytes above 127 are kept
      {"/x#2F#2fy", "x//y", 9},
      {"/Name\x0c", "Name", 5},  // form feed is white space
      // A "#" that starts no escape is itself, as before PDF 1.2.
      {"/A#2", "A#2", 4},
      {"/A#", "A#", 3},
      {"/A#G0 ", "A#G0", 5},
      {"/##", "##", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    int consumed = 0;
    auto name = Parse<CPdfName>(c.input, &consumed);
    EXPECT_EQ(name->GetName(), c.name);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(name->GetLength(), static_cast<int>(c.name.size()));
  }
}

TEST(CPdfName, ParseErrors) {
  struct Case {
    std::string input;
    const char* message;
  } cases[] = {
      {"Type", "Failed to parse"},
      {"", "Failed to parse"},
      {"/A#00", "Failed to convert number after '#' sign"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfName>(c.input); });
    EXPECT_EQ(error.function, "CPdfName::ParseFromBuf()");
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(CPdfName, RendersWithEscapes) {
  struct Case {
    std::string name;
    std::string text;
  } cases[] = {
      {"A B", "/A#20B"},
      {"a/b", "/a#2fb"},
      {"", "/"},
      {"x#y", "/x#23y"},  // a bare "#" would read back as an escape
      {"a\x0c\x01\xe9", "/a#0c\x01\xe9"},
      {std::string("\0\t()<>[]{}%", 11), "/#00#09#28#29#3c#3e#5b#5d#7b#7d#25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RenderText(CPdfName(c.name), false), c.text);
  }
}

// Tripling escapes stay within the 2n + 2 estimate, and the text parses back.
TEST(CPdfName, RoundTrip) {
  for (const CPdfName& name : {CPdfName(std::string("a b/c\x01\xff", 7)), CPdfName("#Beam"),
                               CPdfName("#"), CPdfName("x#2")}) {
    SCOPED_TRACE(name.GetName());
    const std::string text = RenderText(name, false);
    EXPECT_TRUE(Parse<CPdfName>(text)->Equals(name)) << text;
  }
}

// A name holds either the well-known list's text or one of its own; copies, moves and
// changes between the two kinds keep every name's own text apart.
TEST(CPdfName, CopiesMovesAndChangesKeepTheirText) {
  const std::string texts[] = {"Type", "F1", "", "A name longer than any inline text"};
  for (const std::string& first : texts) {
    for (const std::string& second : texts) {
      SCOPED_TRACE(first + " / " + second);
      CPdfName name(first);
      CPdfName copy(name);
      name.SetName(second);
      EXPECT_EQ(copy.GetName(), first);
      EXPECT_EQ(name.GetName(), second);
      EXPECT_EQ(std::string(name.GetString()), second);
      EXPECT_EQ(name.GetLength(), static_cast<int>(second.size()));
      EXPECT_EQ(name.Equals(copy), first == second);
      CPdfName assigned(second);
      assigned = copy;
      EXPECT_TRUE(assigned.Equals(copy));
      CPdfName moved(std::move(assigned));
      EXPECT_EQ(moved.GetName(), first);
      EXPECT_EQ(assigned.GetName(), "");
      name = std::move(moved);
      EXPECT_EQ(name.GetName(), first);
      name.Clear();
      EXPECT_EQ(name.GetLength(), 0);
      EXPECT_EQ(RenderText(dynamic_cast<const CPdfName&>(*copy.Clone())), RenderText(copy));
    }
  }
}

}  // namespace
}  // namespace pdf
