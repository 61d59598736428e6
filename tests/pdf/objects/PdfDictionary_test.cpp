#include "pdf/objects/PdfDictionary.h"

#include <gtest/gtest.h>

#include <string>

#include "ObjectTestHelpers.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfLimits.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"

namespace pdf {
namespace {

using testing::CaptureError;
using testing::Parse;
using testing::RenderText;

int IntOf(const IPdfObject* object) {
  auto* number = dynamic_cast<const CPdfNumeric*>(object);
  return number != nullptr && number->IsInteger() ? number->GetInt() : -999;
}

TEST(CPdfDictionary, ParsesEntries) {
  int consumed = 0;
  auto count = Parse<CPdfDictionary>("<</Count 24>>trailer", &consumed);
  EXPECT_EQ(consumed, 13);
  EXPECT_EQ(IntOf(count->Get("Count")), 24);

  auto refs = Parse<CPdfDictionary>("<</A 1 0 R/B 2>>");
  auto* a = dynamic_cast<CPdfIndirectRef*>(refs->Get("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->Equals(CPdfIndirectRef(1, 0)));
  EXPECT_EQ(IntOf(refs->Get("B")), 2);

  auto values = Parse<CPdfDictionary>(
      "<< /Type/Page /S (x) /H <41> /D <</E 1>> /R [1 2] /T true /F false /N null "
      "/M -1.5 /V /Name >>");
  EXPECT_EQ(values->GetCount(), 10);
  EXPECT_EQ(values->Get("N")->GetType(), pdfNull);
  EXPECT_EQ(dynamic_cast<CPdfName*>(values->Get("V"))->GetName(), "Name");

  // A single ">" is passed over; a key still pending at ">>" is dropped; duplicates stay.
  auto odd = Parse<CPdfDictionary>("<</A 1 > /A 2 /Lonely>>");
  ASSERT_EQ(odd->GetCount(), 2);
  EXPECT_EQ(IntOf(odd->Get("A")), 1);
  EXPECT_EQ(IntOf(odd->GetEntryAt(1)->GetValue()), 2);
  EXPECT_EQ(Parse<CPdfDictionary>("<<>>")->GetCount(), 0);
}

// A comment runs to the next CR or LF and counts as whitespace, also in nested arrays; what
// it holds ("]", ">>", "/K") is no syntax. In strings "%" is a character.
TEST(CPdfDictionary, CommentsAreWhitespace) {
  int consumed = 0;
  const std::string input =
      "<</A % gen >> /K 9\n1 /B [2 %]\r3]%x\r\n/C (%s) % digest (abc)\n/D 4>>tail";
  auto dictionary = Parse<CPdfDictionary>(input, &consumed);
  EXPECT_EQ(consumed, static_cast<int>(input.size()) - 4);
  ASSERT_EQ(dictionary->GetCount(), 4);
  EXPECT_EQ(IntOf(dictionary->Get("A")), 1);
  EXPECT_EQ(dictionary->Get("K"), nullptr);
  EXPECT_EQ(RenderText(dynamic_cast<const CPdfArray&>(*dictionary->Get("B"))), "[ 2 3]");
  EXPECT_EQ(RenderText(dynamic_cast<const CPdfString&>(*dictionary->Get("C"))), "<2573>");
  EXPECT_EQ(IntOf(dictionary->Get("D")), 4);
}

// White space between the parts of a reference is any run of PDF white space (form feed
// included) and comments, as writers that break lines inside "N G R" produce.
TEST(CPdfDictionary, ReferencesAcrossWhiteSpace) {
  for (const char* input :
       {"<</P 12 0 R>>", "<</P 12  0 R>>", "<</P 12 0\nR>>", "<</P 12\r\n0\tR>>", "<</P 12\f0 R>>",
        "<</P 12 % note\n0 R>>", "<</P 12 0 %c\rR/Q 1>>"}) {
    SCOPED_TRACE(input);
    const auto dictionary = Parse<CPdfDictionary>(input);
    auto* reference = dynamic_cast<CPdfIndirectRef*>(dictionary->Get("P"));
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->GetObjNum(), 12);
    EXPECT_EQ(reference->GetGenNum(), 0);
  }
  // Numbers that are no reference stay numbers: "R" must stand alone as a token.
  EXPECT_EQ(RenderText(*Parse<CPdfArray>("[1 2\n3 0 R 5]")), "[ 1 2 3 0 R 5]");
  EXPECT_EQ(CaptureError([] { Parse<CPdfArray>("[12 0 RG]"); }).message,
            "Unrecognized object found");
}

TEST(CPdfDictionary, ParseErrors) {
  const char* kFunction = "CPdfDictionary::ParseFromBuf()";
  struct Case {
    std::string input;
    const char* function;
    const char* message;
  } cases[] = {
      {"<<>", kFunction, "Not enough data available."},
      {"<[/A 1]>", kFunction, "Incorrect open bracket"},
      {"<</A 1 0>>", kFunction, "Dictionary key is not a name"},  // two numbers, no "R"
      {"<<(k) 1>>", kFunction, "Dictionary key is not a name"},
      {"<<[1] 1>>", kFunction, "Dictionary key is not a name"},
      {"<<1 2>>", kFunction, "Dictionary key is not a name"},
      {"<</A (", kFunction, "End of buffer reached unexpectedly"},
      {"<</A 1 >", kFunction, "End of buffer reached unexpectedly"},
      {"<</A 1 ", kFunction, "End of buffer reached unexpectedly"},
      {"<</A ]>>", kFunction, "Unexpected delimiter in dictionary object"},
      {"<</A 1 %c>>", kFunction, "End of buffer reached unexpectedly"},
      {"<</A {}>>", kFunction, "Unexpected delimiter in dictionary object"},
      {"<</A x>>", kFunction, "Unrecognized object found"},
      {"<</A <4G>>>", "CPdfString::ParseFromBuf()",
       "Invalid character in hex string - not hex digit"},
      {"<</A [1 )]>>", "CPdfArray::ParseFromBuf()", "Unexpected delimiter in array"},
      {"<</A#00 1>>", "CPdfName::ParseFromBuf()", "Failed to convert number after '#' sign"},
      {"<</A tru>>", "CPdfBoolean::ParseFromBuf()", "Failed to parse"},
      {"<</A nul>>", "CPdfNull::ParseFromBuf()", "Not null object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto error = CaptureError([&] { Parse<CPdfDictionary>(c.input); });
    EXPECT_EQ(error.function, c.function);
    EXPECT_EQ(error.message, c.message);
  }
}

// Repair mode, which the loader uses once the strict parse failed, reads damage as readers do.
TEST(CPdfDictionary, RepairReadsDamageAsReadersDo) {
  struct Case {
    std::string input;
    std::string entries;  // as rendered
    int consumed;         // -1: the whole input
  } cases[] = {
      {"<</A 1 0 R 0 R /B 2>>", "<<\r\n/A 1 0 R\r\n/B 2\r\n>>", -1},  // a value with no key
      {"<< 2 0 R /Pages 11 0 R >>", "<<\r\n/Pages 11 0 R\r\n>>", -1},
      {"<</A 1 0>>", "<<\r\n/A 1\r\n>>", -1},
      {"<<(k) 1 [1] /C 3>>", "<<\r\n/C 3\r\n>>", -1},
      {"<</Cou\nt 1 /Type /Pages>>", "<<\r\n/Type /Pages\r\n>>", -1},  // a bare token
      {"<</A 0M /B ] /C } /D 4>>", "<<\r\n/D 4\r\n>>", -1},
      {"<</A <4G> /B 1>>", "<<\r\n/B 1\r\n>>", -1},  // no string holds those bytes
      {"<</D <</E x /F 1>> /G [1 <</H tru>>]>>",
       "<<\r\n/D <<\r\n/F 1\r\n>>\r\n/G [ 1 <<\r\n>>]\r\n>>", -1},  // nested ones too
      // A keyword that only stands between objects: the ">>" went missing.
      {"<</A 1 /B endobj", "<<\r\n/A 1\r\n>>", 10},
      {"<</Length 2 stream\r\nxy", "<<\r\n/Length 2\r\n>>", 12},
      {"<</Root 1 0 R trailer", "<<\r\n/Root 1 0 R\r\n>>", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const int size = static_cast<int>(c.input.size());
    int used = 0;
    auto dictionary =
        CPdfDictionary::ParseFromBuf(testing::Bytes(c.input), size, used, 0, ParseMode::kRepair);
    EXPECT_EQ(RenderText(*dictionary), c.entries);
    EXPECT_EQ(used, c.consumed < 0 ? size : c.consumed);
  }
  // What cannot be delimited stays refused.
  const char* refused[] = {"<</A (open", "<</A 1 [2 3 /B 4>>", "<</A <4G", "<</A 1"};
  for (const char* input : refused) {
    SCOPED_TRACE(input);
    const std::string text = input;
    int used = 0;
    EXPECT_NE(CaptureError([&] {
                CPdfDictionary::ParseFromBuf(testing::Bytes(text), static_cast<int>(text.size()),
                                             used, 0, ParseMode::kRepair);
              }).function,
              "none");
  }
}

TEST(CPdfDictionary, GetSetFirstMatch) {
  auto dictionary = Parse<CPdfDictionary>("<</A 1 /B 2 /A 3>>");
  EXPECT_EQ(IntOf(dictionary->Get(CPdfName("A"))), 1);
  EXPECT_EQ(dictionary->Get("a"), nullptr);  // case-sensitive

  const CPdfNumeric ten(10);
  dictionary->Set("A", ten);  // replaces only the first, in place
  EXPECT_EQ(dictionary->GetEntryAt(0)->GetKey()->GetName(), "A");
  EXPECT_EQ(IntOf(dictionary->GetEntryAt(0)->GetValue()), 10);
  EXPECT_NE(dictionary->GetEntryAt(0)->GetValue(), &ten);
  EXPECT_EQ(IntOf(dictionary->GetEntryAt(2)->GetValue()), 3);

  dictionary->Set(CPdfName("C"), CPdfString("x"));  // new key: appended
  ASSERT_EQ(dictionary->GetCount(), 4);
  EXPECT_EQ(dictionary->GetEntryAt(3)->GetKey()->GetName(), "C");

  auto owned = std::make_unique<CPdfNumeric>(5);
  CPdfNumeric* raw = owned.get();
  dictionary->SetOwned("B", std::move(owned));
  EXPECT_EQ(dictionary->Get("B"), raw);
  EXPECT_EQ(dictionary->Find("B"), 1);
  EXPECT_EQ(dictionary->Find("Z"), -1);
}

TEST(CPdfDictionary, AddAcceptsOnlyEntries) {
  CPdfDictionary dictionary;
  dictionary.Add(nullptr);
  EXPECT_EQ(dictionary.GetCount(), 0);
  auto error = CaptureError([&] { dictionary.Add(std::make_unique<CPdfNumeric>(1)); });
  EXPECT_EQ(error.function, "CPdfDictionary::Add()");
  EXPECT_EQ(dictionary.GetCount(), 0);
  dictionary.Add(std::make_unique<CPdfDictionaryEntry>(std::make_unique<CPdfName>("K"),
                                                       std::make_unique<CPdfNumeric>(1)));
  EXPECT_EQ(dictionary.GetCount(), 1);
  EXPECT_EQ(dictionary.GetAt(0)->GetType(), pdfDictionaryEntry);
  EXPECT_EQ(dictionary.GetEntryAt(1), nullptr);
}

// Entries move within the dictionary's block as others are removed or added; each keeps its
// own key (shared or not) and its value.
TEST(CPdfDictionary, RemovingAndTakingEntriesKeepsTheOthers) {
  auto dictionary = Parse<CPdfDictionary>("<</A 1 /Own#20Key 2 /B (b) /Other#20Key [3] /C 4>>");
  dictionary->RemoveAt(1);
  dictionary->RemoveAt(-1);
  dictionary->RemoveAt(4);
  EXPECT_EQ(RenderText(*dictionary), "<<\r\n/A 1\r\n/B <62>\r\n/Other#20Key [ 3]\r\n/C 4\r\n>>");
  const IPdfObject* array = dictionary->Get("Other Key");
  for (int k = 0; k < 20; ++k)  // grows the block: values stay where they are
    dictionary->SetOwned("K" + std::to_string(k) + "#", std::make_unique<CPdfNumeric>(k));
  EXPECT_EQ(dictionary->Get("Other Key"), array);
  dictionary->RemoveAt(0);
  EXPECT_EQ(dictionary->GetEntryAt(1)->GetKey()->GetName(), "Other Key");

  CPdfDictionary taker;
  taker.SetOwned("Z", std::make_unique<CPdfNumeric>(9));
  taker.TakeEntries(*dictionary);
  EXPECT_EQ(dictionary->GetCount(), 0);
  EXPECT_EQ(taker.GetCount(), 23);
  EXPECT_EQ(taker.Get("Z"), nullptr);
  EXPECT_EQ(taker.Get("Other Key"), array);
  taker.Clear();
  EXPECT_EQ(taker.GetCount(), 0);
  EXPECT_EQ(taker.GetEntryAt(0), nullptr);
}

TEST(CPdfDictionary, CloneIsDeep) {
  // Keys on the list of well-known names are shared (they cannot change); others are copied.
  auto source = Parse<CPdfDictionary>("<</K [1 (s)] /D <</E 1>> /Own#20Key 2>>");
  const CPdfDictionary copy(*source);
  dynamic_cast<CPdfArray*>(source->Get("K"))->Clear();
  EXPECT_EQ(dynamic_cast<CPdfArray*>(copy.Get("K"))->GetCount(), 2);
  EXPECT_NE(copy.GetEntryAt(0), source->GetEntryAt(0));
  EXPECT_NE(copy.GetEntryAt(2)->GetKey(), source->GetEntryAt(2)->GetKey());
  source.reset();
  EXPECT_EQ(copy.GetEntryAt(0)->GetKey()->GetName(), "K");
  EXPECT_EQ(copy.GetEntryAt(2)->GetKey()->GetName(), "Own Key");
  EXPECT_EQ(RenderText(copy), "<<\r\n/K [ 1 <73>]\r\n/D <<\r\n/E 1\r\n>>\r\n/Own#20Key 2\r\n>>");
}

TEST(CPdfDictionary, Renders) {
  CPdfDictionary empty;
  EXPECT_EQ(RenderText(empty), "<<\r\n>>");
  EXPECT_EQ(empty.GetRenderSize(), 16);
  auto page = Parse<CPdfDictionary>("<</Type/Page>>");
  EXPECT_EQ(RenderText(*page), "<<\r\n/Type /Page\r\n>>");
  EXPECT_EQ(page->GetRenderSize(), 2 * (8 + 10 + 1 + 10 + 2));
  auto nested = Parse<CPdfDictionary>("<</A <</B 1>> /A 2>>");
  EXPECT_EQ(RenderText(*nested), "<<\r\n/A <<\r\n/B 1\r\n>>\r\n/A 2\r\n>>");
}

TEST(CPdfDictionary, NestingLimit) {
  std::string input;
  for (int i = 0; i < kMaxNestingDepth + 1; ++i)
    input += "<</A ";
  for (int i = 0; i < kMaxNestingDepth + 1; ++i)
    input += ">>";
  auto error = CaptureError([&] { Parse<CPdfDictionary>(input); });
  EXPECT_EQ(error.function, "CPdfDictionary::ParseFromBuf()");
  EXPECT_EQ(error.message, "Objects nested deeper than the limit of " +
                               std::to_string(kMaxNestingDepth) + " levels");
  // One level less is accepted.
  EXPECT_NO_THROW(Parse<CPdfDictionary>(input.substr(5, input.size() - 7)));
}

// parse -> render -> parse gives the same text again (strings then in hex form).
TEST(CPdfDictionary, RoundTrip) {
  const char* inputs[] = {
      "<</Type/Annot/Subtype/Link/Rect[ 0 0 595.5 842]/A<</S/URI/URI(http://x.test/a\\(b\\))>>"
      "/Border[0 0 0]/P 12 0 R/F 4/NM<FEFF0041>/Open false/X null/#41#20B 1>>",
      "<<>>",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    const std::string first = RenderText(*Parse<CPdfDictionary>(input));
    const std::string second = RenderText(*Parse<CPdfDictionary>(first));
    EXPECT_EQ(first, second);
  }
}

}  // namespace
}  // namespace pdf
