/*
 * Checks that a CPdfBoolean reads exactly the keyword it matches, leaves what follows to the
 * caller, and writes the same word back.
 */
#include "pdf/objects/PdfBoolean.h"

#include <gtest/gtest.h>

#include "ObjectTestHelpers.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

TEST(CPdfBoolean, ParsesAndRenders) {
  int consumed = 0;
  EXPECT_TRUE(Parse<CPdfBoolean>("trueX", &consumed)->GetValue());
  EXPECT_EQ(consumed, 4);
  EXPECT_FALSE(Parse<CPdfBoolean>("false]", &consumed)->GetValue());
  EXPECT_EQ(consumed, 5);
  EXPECT_TRUE(CPdfBoolean().GetValue());
  EXPECT_EQ(RenderText(CPdfBoolean(true)), "true");
  EXPECT_EQ(RenderText(CPdfBoolean(false)), "false");
  EXPECT_EQ(CPdfBoolean(false).GetRenderSize(), 5);
}

// "tru" is shorter than the four bytes the parser needs before it compares, while "fals" and
// "yes!" have them and match neither keyword.
TEST(CPdfBoolean, ParseErrors) {
  struct Case {
    const char* input;
    const char* message;
  } cases[] = {{"tru", "Not enough data available"},
               {"fals", "Failed to parse"},
               {"yes!", "Failed to parse"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfBoolean>(c.input); });
    EXPECT_EQ(error.function, "CPdfBoolean::ParseFromBuf()");
    EXPECT_EQ(error.message, c.message);
  }
}

}  // namespace
}  // namespace pdf
