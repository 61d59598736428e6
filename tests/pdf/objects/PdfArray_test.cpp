/*
 * Exercises the array class through text and through its mutators: literals go in by way of Parse,
 * and results come back as element types, counts, consumed bytes or rendered text. Strict parsing
 * is checked first, with the exact error fields, then repair parsing, which needs the direct
 * ParseFromBuf call because Parse passes no mode. Later tests build on both directions, rendering
 * an array to prove that copies are independent, that encryption undoes itself, or that the text
 * parses back. The nesting tests generate their input from kMaxNestingDepth, so they follow the
 * limit when it changes.
 */
#include "pdf/objects/PdfArray.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ObjectTestHelpers.h"
#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfLimits.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

TEST(CPdfArray, ParsesElementsOfEveryKind) {
  int consumed = 0;
  // The count of 14 ends just after "]", so the trailing text is left for the caller.
  auto box = Parse<CPdfArray>("[ 0 0 595 842] tail", &consumed);
  EXPECT_EQ(consumed, 14);
  ASSERT_EQ(box->GetCount(), 4);
  EXPECT_EQ(dynamic_cast<CPdfNumeric*>(box->GetAt(3))->GetInt(), 842);

  auto refs = Parse<CPdfArray>("[1 0 R 5 0 R]");
  ASSERT_EQ(refs->GetCount(), 2);
  EXPECT_TRUE(dynamic_cast<CPdfIndirectRef*>(refs->GetAt(1))->Equals(CPdfIndirectRef(5, 0)));

  // A reference whose numbers no object can have leads nowhere: null in its place.
  auto beyond = Parse<CPdfArray>("[4200000004 0 R 1 3000000000 R 7]");
  // Each out-of-range triple collapses into a single null, so nine tokens minus brackets is not
  // the count: two nulls and the 7 make three.
  ASSERT_EQ(beyond->GetCount(), 3);
  EXPECT_EQ(beyond->GetAt(0)->GetType(), pdfNull);
  EXPECT_EQ(beyond->GetAt(1)->GetType(), pdfNull);
  EXPECT_EQ(dynamic_cast<CPdfNumeric*>(beyond->GetAt(2))->GetInt(), 7);

  // Two spaces or a line end are no reference: three numbers and a bare "R" fail.
  auto numbers = Parse<CPdfArray>("[1  0 2\n0]");
  EXPECT_EQ(numbers->GetCount(), 4);

  // "<41>" and "<</K 1>>" share their first character, so the parser has to look at the second one
  // to tell a hex string from a dictionary. Literal and hex strings both report pdfString.
  auto mixed = Parse<CPdfArray>("[/N (s) <41> <</K 1>> [true] false null -.5]");
  ASSERT_EQ(mixed->GetCount(), 8);
  const int types[] = {pdfName,  pdfString,  pdfString, pdfDictionary,
                       pdfArray, pdfBoolean, pdfNull,   pdfNumeric};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(mixed->GetAt(i)->GetType(), types[i]) << i;
}

TEST(CPdfArray, ParseErrors) {
  // An error inside an element carries the element's own function name, as the last two rows show.
  // In "[1 %c]" the comment swallows the bracket, hence the missing-bracket message.
  struct Case {
    std::string input;
    const char* function;
    const char* message;
  } cases[] = {
      {"1 2]", "CPdfArray::ParseFromBuf()", "Incorrect open bracket"},
      {"[1 2", "CPdfArray::ParseFromBuf()", "Closing bracket not found"},
      {"[1 <", "CPdfArray::ParseFromBuf()", "End of buffer reached unexpectedly"},
      {"[1 (", "CPdfArray::ParseFromBuf()", "End of buffer reached unexpectedly"},
      {"[1 )]", "CPdfArray::ParseFromBuf()", "Unexpected delimiter in array"},
      {"[1 %c]", "CPdfArray::ParseFromBuf()", "Closing bracket not found"},
      {"[{]", "CPdfArray::ParseFromBuf()", "Unexpected delimiter in array"},
      {"[1 R]", "CPdfArray::ParseFromBuf()", "Unrecognized object found"},
      {"[1 (a\\q)]", "CPdfString::ParseFromBuf", "Invalid escape sequence"},
      {"[1 2x]", "CPdfNumeric::ParseFromBuf()", "Unexpected non-numeric character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfArray>(c.input); });
    EXPECT_EQ(error.function, c.function);
    EXPECT_EQ(error.message, c.message);
  }
}

// Repair mode (the loader's second reading of a damaged object): an element that starts no
// object is null in its place, and a keyword between objects means the "]" was lost.
TEST(CPdfArray, RepairKeepsThePlacesOfTheElements) {
  // In the last row "ob" becomes null, and reading stops before "trailer": "[1 2 ob" plus the line
  // end is 8 bytes, so the caller can still read the keyword.
  struct Case {
    std::string input;
    std::string rendered;
    int consumed;  // -1: the whole input
  } cases[] = {
      {"[0M 0 400 400bj]", "[ null 0 400 null]", -1},
      {"[1 ) <4G> } 2]", "[ 1 null null null 2]", -1},
      {"[1 [x] <</A y>>]", "[ 1 [ null] <<\r\n>>]", -1},
      {"[1 2 ob\ntrailer", "[ 1 2 null]", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const int size = static_cast<int>(c.input.size());
    int used = 0;
    auto array =
        CPdfArray::ParseFromBuf(testing::Bytes(c.input), size, used, 0, ParseMode::kRepair);
    EXPECT_EQ(RenderText(*array), c.rendered);
    EXPECT_EQ(used, c.consumed < 0 ? size : c.consumed);
  }
  // Repair still refuses a string with no end, since nothing marks where the next element would
  // start.
  const std::string open = "[1 (never closed";
  int used = 0;
  EXPECT_NE(CaptureError([&] {
              CPdfArray::ParseFromBuf(testing::Bytes(open), static_cast<int>(open.size()), used, 0,
                                      ParseMode::kRepair);
            }).function,
            "none");
}

TEST(CPdfArray, CollectionOperations) {
  CPdfArray array;
  for (int i = 0; i < 3; ++i)
    array.Add(std::make_unique<CPdfNumeric>(i));
  // Indexes outside the array are harmless: GetAt gives null, and RemoveAt and ReplaceAt change
  // nothing. ReplaceAt at index 2 of a two-element array therefore does not append.
  EXPECT_EQ(array.GetAt(-1), nullptr);
  EXPECT_EQ(array.GetAt(3), nullptr);
  array.RemoveAt(-1);
  array.RemoveAt(3);
  EXPECT_EQ(array.GetCount(), 3);
  array.RemoveAt(1);
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(dynamic_cast<CPdfNumeric*>(array.GetAt(1))->GetInt(), 2);
  array.ReplaceAt(1, std::make_unique<CPdfNumeric>(7));
  array.ReplaceAt(2, std::make_unique<CPdfNumeric>(8));
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(dynamic_cast<CPdfNumeric*>(array.GetAt(1))->GetInt(), 7);
  array.Clear();
  EXPECT_EQ(array.GetCount(), 0);
}

TEST(CPdfArray, CloneAndAssignAreDeep) {
  auto source = Parse<CPdfArray>("[(a) [1]]");
  auto clone = source->Clone();
  auto* copy = dynamic_cast<CPdfArray*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetAt(0), source->GetAt(0));
  // Changing the nested array, not just the outer one, is what exposes a shallow copy.
  dynamic_cast<CPdfArray*>(copy->GetAt(1))->Add(std::make_unique<CPdfNumeric>(2));
  EXPECT_EQ(RenderText(*source), "[ <61> [ 1]]");
  CPdfArray assigned;
  assigned.Add(std::make_unique<CPdfNumeric>(9));
  assigned.Assign(*copy);
  EXPECT_EQ(RenderText(assigned), "[ <61> [ 1 2]]");
}

TEST(CPdfArray, Renders) {
  CPdfArray array;
  EXPECT_EQ(RenderText(array), "[]");
  EXPECT_EQ(array.GetRenderSize(), 4);
  array.Add(std::make_unique<CPdfNumeric>(1));
  array.Add(std::make_unique<CPdfBoolean>(true));
  EXPECT_EQ(RenderText(array), "[ 1 true]");
  // The estimate is twice the sum of 2 for the brackets and the parts' own estimates: 2 * 110 =
  // 220 here, and 2 * 2 = 4 when empty.
  EXPECT_EQ(array.GetRenderSize(), 2 * (2 + 102 + 6));
}

TEST(CPdfArray, CryptReachesNestedStrings) {
  const uint8_t key[] = {7, 7, 7};
  auto array = Parse<CPdfArray>("[(ab) 1 [(ab)] <</S (ab)>>]");
  // Applying the same key twice must restore the text, so each string has to be processed exactly
  // once per call. One string missed at a deeper level would still show as <6162> after the first
  // pass.
  array->Crypt(key, 3);
  const std::string once = RenderText(*array);
  EXPECT_EQ(once.find("<6162>"), std::string::npos);
  array->Crypt(key, 3);
  EXPECT_EQ(RenderText(*array), "[ <6162> 1 [ <6162>] <<\r\n/S <6162>\r\n>>]");
}

// Nested(2, "[", "]") gives "[[]]". An opener such as "[<</A " adds two containers per level, an
// array and a dictionary.
std::string Nested(int levels, const std::string& open, const std::string& close) {
  std::string text;
  for (int i = 0; i < levels; ++i)
    text += open;
  for (int i = 0; i < levels; ++i)
    text += close;
  return text;
}

// Deep nesting is refused with a message naming the limit, not followed into the stack.
TEST(CPdfArray, NestingLimit) {
  auto deepest = Parse<CPdfArray>(Nested(kMaxNestingDepth, "[", "]"));
  EXPECT_EQ(deepest->GetCount(), 1);
  const std::string limit = std::to_string(kMaxNestingDepth);
  for (const std::string& input : {Nested(kMaxNestingDepth + 1, "[", "]"), Nested(100000, "[", "]"),
                                   Nested(50000, "[<</A ", ">>]")}) {
    SCOPED_TRACE(input.substr(0, 12));
    auto error = CaptureError([&] { Parse<CPdfArray>(input); });
    // Only parts of the message are compared, because with mixed nesting the refusal may come from
    // the array or the dictionary parser.
    EXPECT_NE(error.message.find(limit), std::string::npos) << error.message;
    EXPECT_NE(error.message.find("nested"), std::string::npos) << error.message;
  }
}

// The worker thread of the program parses; the limit must hold on its (default) stack.
TEST(CPdfArray, NestingLimitOnWorkerThread) {
  std::string message;
  std::thread worker([&] {
    message = CaptureError([&] { Parse<CPdfArray>(Nested(200000, "[<</K ", ">>]")); }).message;
    // Half the limit in pairs stays within it. An exception here would leave the thread function
    // and terminate the program.
    Parse<CPdfArray>(Nested(kMaxNestingDepth / 2, "[<</K ", ">>]"));
  });
  worker.join();
  EXPECT_NE(message.find(std::to_string(kMaxNestingDepth)), std::string::npos);
}

// A text longer than the up-front reservation (kMaxRenderReserve) grows its block.
TEST(CPdfArray, RendersBeyondTheReservation) {
  CPdfArray array;
  for (int i = 0; i < 10000; ++i)
    array.Add(std::make_unique<CPdfString>("0123456789"));
  const std::string text = RenderText(array);
  EXPECT_GT(text.size(), static_cast<size_t>(kMaxRenderReserve));
  // Each element takes 23 characters: a space, two angle brackets and 20 hex digits. The outer
  // brackets add 2.
  EXPECT_EQ(text.size(), 2 + 10000 * 23u);
  EXPECT_EQ(Parse<CPdfArray>(text)->GetCount(), 10000);
}

// The doubling estimates of nested containers saturate instead of overflowing.
TEST(CPdfArray, DeepEstimatesSaturate) {
  auto deepest = Parse<CPdfArray>(Nested(kMaxNestingDepth, "[", "]"));
  // Estimates run 4, 12, 28 and so on, roughly doubling per level; a wrapped sum could turn up
  // negative or zero.
  EXPECT_GT(deepest->GetRenderSize(), 0);
  std::string expected = "[]";
  for (int i = 1; i < kMaxNestingDepth; ++i)
    expected = "[ " + expected + "]";
  EXPECT_EQ(RenderText(*deepest), expected);
}

}  // namespace
}  // namespace pdf
