/*
 * Reading a PDF null takes exactly four bytes, so "nulls" succeeds and leaves its "s" unread,
 * while "nul" is reported as too short rather than as wrong text; rendering gives the same four
 * bytes that the size estimate promises.
 */
#include "pdf/objects/PdfNull.h"

#include <gtest/gtest.h>

#include "ObjectTestHelpers.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

TEST(CPdfNull, ParsesFourBytesAndRenders) {
  int consumed = 0;
  EXPECT_EQ(Parse<CPdfNull>("nulls", &consumed)->GetType(), pdfNull);
  EXPECT_EQ(consumed, 4);
  EXPECT_EQ(RenderText(CPdfNull()), "null");
  EXPECT_EQ(CPdfNull().GetRenderSize(), 4);
}

TEST(CPdfNull, ParseErrors) {
  auto shortInput = CaptureError([] { Parse<CPdfNull>("nul"); });
  EXPECT_EQ(shortInput.function, "CPdfNull::ParseFromBuf()");
  EXPECT_EQ(shortInput.message, "Not enough data");
  auto wrong = CaptureError([] { Parse<CPdfNull>("none"); });
  EXPECT_EQ(wrong.function, "CPdfNull::ParseFromBuf()");
  EXPECT_EQ(wrong.message, "Not null object");
}

}  // namespace
}  // namespace pdf
