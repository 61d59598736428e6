/*
 * Checks that looking up a listed text yields the same name object each time, and that a
 * dictionary entry points at that shared object when its key text is listed but otherwise keeps
 * the key it was given.
 */
#include "pdf/objects/WellKnownNames.h"

#include <gtest/gtest.h>

#include <memory>

#include "pdf/objects/PdfDictionaryEntry.h"
#include "pdf/objects/PdfNumeric.h"

namespace pdf {
namespace {

TEST(WellKnownNames, FindsEachListedTextOnceAndNothingElse) {
  for (const char* text : {"Type", "Length", "Rect", "A", "", "FlateDecode", "Identity-H"}) {
    SCOPED_TRACE(text);
    const CPdfName* name = FindWellKnownName(text);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetName(), text);
    EXPECT_EQ(FindWellKnownName(text), name);
    EXPECT_TRUE(IsWellKnownName(name));
  }
  for (const char* text : {"type", "Type ", "F1", "Typ", "Lengths"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FindWellKnownName(text), nullptr);
  }
  // Equal text in a separate object is not enough: being well known is a matter of address, not of
  // characters.
  const CPdfName own("Type");
  EXPECT_FALSE(IsWellKnownName(&own));
  EXPECT_FALSE(IsWellKnownName(nullptr));
}

TEST(WellKnownNames, EntriesShareListedKeysAndOwnTheOthers) {
  const CPdfDictionaryEntry listed(CPdfName("Type"), std::make_unique<CPdfNumeric>(1));
  EXPECT_EQ(listed.GetKey(), FindWellKnownName("Type"));
  auto key = std::make_unique<CPdfName>("F1");
  // Taken before the move, because key is null afterwards.
  const CPdfName* given = key.get();
  const CPdfDictionaryEntry own(std::move(key), nullptr);
  EXPECT_EQ(own.GetKey(), given);  // taken over, not copied
  EXPECT_EQ(CPdfDictionaryEntry().GetKey()->GetName(), "");
  EXPECT_EQ(CPdfDictionaryEntry(nullptr, nullptr).GetKey()->GetName(), "");
}

}  // namespace
}  // namespace pdf
