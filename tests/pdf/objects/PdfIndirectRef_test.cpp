/*
 * Checks how a reference such as "12 0 R" is read and written back. There are two entry points,
 * the throwing ParseFromBuf behind the Parse helper and TryParseFromBuf, which answers with a null
 * pointer instead. The tests feed both the same inputs, so that they cannot drift apart in what
 * they accept or how much they consume.
 */
#include "pdf/objects/PdfIndirectRef.h"

#include <gtest/gtest.h>

#include "ObjectTestHelpers.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

TEST(CPdfIndirectRef, ParsesAndRenders) {
  int consumed = 0;
  auto reference = Parse<CPdfIndirectRef>("12 0 R>>", &consumed);
  EXPECT_EQ(reference->GetObjNum(), 12);
  EXPECT_EQ(reference->GetGenNum(), 0);
  EXPECT_EQ(consumed, 6);
  EXPECT_EQ(RenderText(*reference), "12 0 R");
  // An allowance well above the 6 characters the text takes.
  EXPECT_EQ(reference->GetRenderSize(), 100);
  EXPECT_TRUE(reference->Equals(CPdfIndirectRef(12, 0)));
  EXPECT_FALSE(reference->Equals(CPdfIndirectRef(12, 1)));
}

TEST(CPdfIndirectRef, PartsSeparatedByAnyWhiteSpace) {
  struct Case {
    const char* input;
    // Counts the bytes up to and including "R", with white space and comments: "12 0\r\n R>>"
    // gives 8 and leaves ">>".
    int consumed;
  } cases[] = {{"12  0 R", 7},      {"12\n0 R", 6},  {"12 0\nR", 6},
               {"12 0\r\n R>>", 8}, {"12\f0\tR", 6}, {"12 % note\n0 R", 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    for (bool throwing : {true, false}) {
      int consumed = 0;
      const std::string text = c.input;
      auto reference = throwing
                           ? Parse<CPdfIndirectRef>(text, &consumed)
                           : CPdfIndirectRef::TryParseFromBuf(
                                 testing::Bytes(text), static_cast<int>(text.size()), consumed);
      ASSERT_NE(reference, nullptr);
      EXPECT_EQ(reference->GetObjNum(), 12);
      EXPECT_EQ(reference->GetGenNum(), 0);
      EXPECT_EQ(consumed, c.consumed);
    }
  }
}

// Five bytes are the least a reference can take, so "1 0 " fails on length while "12 0 " gets as
// far as the missing "R". In "12 0R" the second number is read as "0R", so the numeric parser
// reports it; "12 /0 R" leaves that parser no digits at all.
TEST(CPdfIndirectRef, ParseErrors) {
  struct Case {
    const char* input;
    const char* function;
    const char* message;
  } cases[] = {
      {"1 0 ", "CPdfIndirectRef::ParseFromBuf()", "Not enough data available"},
      {"12/0 R", "CPdfIndirectRef::ParseFromBuf()", "Unexpected character in reference"},
      {"12 0R", "CPdfNumeric::ParseFromBuf()", "Unexpected non-numeric character"},
      {"12 0/R", "CPdfIndirectRef::ParseFromBuf()", "Unexpected character in reference"},
      {"12 0 RG", "CPdfIndirectRef::ParseFromBuf()", "'R' token expected"},
      {"12 0 obj", "CPdfIndirectRef::ParseFromBuf()", "'R' token expected"},
      {"12 0 ", "CPdfIndirectRef::ParseFromBuf()", "'R' token expected"},
      {"1x 0 R", "CPdfNumeric::ParseFromBuf()", "Unexpected non-numeric character"},
      {"12 /0 R", "CPdfNumeric::ParseFromBuf()", "Error - zero-length numeric value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfIndirectRef>(c.input); });
    EXPECT_EQ(error.function, c.function);
    EXPECT_EQ(error.message, c.message);
    // The non-throwing form refuses exactly what the throwing one rejects.
    int consumed = 0;
    const std::string text = c.input;
    EXPECT_EQ(CPdfIndirectRef::TryParseFromBuf(testing::Bytes(text), static_cast<int>(text.size()),
                                               consumed),
              nullptr);
  }
}

}  // namespace
}  // namespace pdf
