/*
 * Checks how a typed password is turned into the form used for keys: characters are mapped and
 * normalized, and the result is limited to 127 bytes of UTF-8. Text that the rules refuse is no
 * error; it comes back exactly as typed.
 */
#include "pdf/document/Saslprep.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

TEST(SaslprepTest, PreparesWhatUsersTypeAndKeepsWhatItRefuses) {
  struct Case {
    const char* name;
    std::string typed;
    std::string prepared;
  };
  const Case cases[] = {
      {"ASCII as it is", "s3cret pass!", "s3cret pass!"},
      {"soft hyphen mapped to nothing", "I\u00ADX", "IX"},
      {"no-break space mapped to a space", "a\u00A0b", "a b"},
      {"compatibility forms normalized", "\u2168 \uFB01", "IX fi"},
      {"combining accent composed", "e\u0301t\u00E9", "\u00E9t\u00E9"},
      {"feminine ordinal", "\u00AA", "a"},
      {"control character refused: taken as typed", "ab\u0007", "ab\u0007"},
      {"right-to-left text ending left-to-right refused", "\u0627\u0031", "\u0627\u0031"},
      {"right-to-left text alone", "\u05D0\u05D1", "\u05D0\u05D1"},
      // A soft hyphen shows whether the text was prepared (and lost it) or refused.
      {"right-to-left text around a digit", "\u05D0\u00AD1\u05D1", "\u05D01\u05D1"},
      {"right-to-left text holding a Latin letter refused", "\u05D0\u00ADa\u05D1",
       "\u05D0\u00ADa\u05D1"},
      {"right-to-left text holding a Greek letter refused", "\u05D0\u00AD\u03B1\u05D1",
       "\u05D0\u00AD\u03B1\u05D1"},
      {"left-to-right text of two scripts", "\u00ADa\u03B1", "a\u03B1"},
      {"not UTF-8: taken as typed", "pa\xE9ss", "pa\xE9ss"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaslprepPassword(c.typed), c.prepared);
  }
}

TEST(SaslprepTest, CutsTo127BytesOnACharacterBoundary) {
  // With one-byte characters the limit itself is a boundary, so 130 bytes become 127.
  EXPECT_EQ(SaslprepPassword(std::string(130, 'x')), std::string(127, 'x'));
  // 63 two-byte characters are 126 bytes; the 64th would end past 127.
  std::string typed;
  for (int i = 0; i < 64; ++i)
    typed += "\u00E9";
  // substr counts bytes: 126 keep 63 whole characters. The letter is already composed, so
  // normalizing does not change its length.
  EXPECT_EQ(SaslprepPassword(typed), typed.substr(0, 126));
}

}  // namespace
}  // namespace pdf
