/*
 * Checks PdfExcpt as a standard exception and as a carrier of context that grows while the error
 * travels up through callers. The inner parser sets an offset within its own part, outer callers
 * add where that part begins, and DescribeContext joins object number, byte and function into text
 * for a user.
 */
#include "pdf/objects/PdfExcpt.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace pdf {
namespace {

TEST(PdfExcptTest, IsAStandardExceptionWhoseTextIsTheMessage) {
  try {
    throw PdfExcpt("CPdfDocument::Load()", "Unexpected end of file.");
  } catch (const std::runtime_error& error) {
    // Caught by its base class, the exception gives the message alone; the function name is
    // reached through the derived type.
    EXPECT_STREQ(error.what(), "Unexpected end of file.");
    const auto& engine = dynamic_cast<const PdfExcpt&>(error);
    EXPECT_EQ(engine.GetFunction(), "CPdfDocument::Load()");
    EXPECT_EQ(engine.GetMessage(), "Unexpected end of file.");
    EXPECT_EQ(engine.GetCode(), PdfErrorCode::kMalformed) << "the default kind";
  }
  const PdfExcpt bare("Font dictionary is missing");
  EXPECT_EQ(bare.GetFunction(), "unknown");
  EXPECT_EQ(PdfExcpt(PdfErrorCode::kIo, "CPdfDocument::Save()", "File I/O error").GetCode(),
            PdfErrorCode::kIo);
}

TEST(PdfExcptTest, ContextIsAddedOnTheWayUpAndDescribedOnOneLine) {
  PdfExcpt error("CPdfDictionary::ParseFromBuf()", "Invalid dictionary");
  EXPECT_EQ(error.DescribeContext(), "") << "the function text alone says nothing to a user";
  error.SetOffsetIfUnknown(7);  // where the dictionary parser met it
  error.AddOffsetBase(1000);    // the object began at byte 1000 of the file
  error.SetObjectNumberIfUnknown(12);
  error.SetObjectNumberIfUnknown(3);  // set closer to the failure: kept
  error.SetOffsetIfUnknown(5);
  // 7 within the object plus its start at 1000 makes 1007; the later 5 is ignored because an
  // offset is already known.
  EXPECT_EQ(error.GetOffset(), 1007);
  EXPECT_EQ(error.GetObjectNumber(), 12);
  EXPECT_EQ(error.DescribeContext(), "object 12, byte 1007, in CPdfDictionary::ParseFromBuf()");

  PdfExcpt unplaced("x", "y");
  unplaced.AddOffsetBase(40);  // no offset inside: the part's own start
  EXPECT_EQ(unplaced.DescribeContext(), "byte 40, in x");
  unplaced.SetDetail("/tmp/out.pdf: Permission denied");
  EXPECT_EQ(unplaced.GetDetail(), "/tmp/out.pdf: Permission denied");
  EXPECT_EQ(unplaced.DescribeContext(), "/tmp/out.pdf: Permission denied\nbyte 40, in x");
}

}  // namespace
}  // namespace pdf
