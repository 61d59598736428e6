#include "pdf/hyperlinks/FontRepertoire.h"

#include <gtest/gtest.h>

namespace pdf {
namespace {

TEST(FontRepertoire, CharactersBeyondTheBmpAreOneCharacterEach) {
  // U+1F600 and U+1F601 share their high surrogate: each is missing whole, and once.
  const std::u16string text = u"a\U0001F600b\u4F8B\U0001F601\U0001F600";
  const std::u16string missing = CFontRepertoire::CodePage1252().Missing(text);
  EXPECT_EQ(missing, u"\U0001F600\u4F8B\U0001F601");
  EXPECT_EQ(NameCharacters(missing), "U+1F600 U+4F8B U+1F601");
}

TEST(FontRepertoire, ALoneSurrogateIsACharacterOfItsOwn) {
  const std::u16string text = {u'x', char16_t{0xDC01}, char16_t{0xD83D}};
  EXPECT_EQ(NameCharacters(CFontRepertoire::CodePage1252().Missing(text)), "U+DC01 U+D83D");
}

}  // namespace
}  // namespace pdf
