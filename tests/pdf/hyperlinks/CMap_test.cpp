/*
 * Checks how a character map is read from the text of a CMap stream: the code space and code
 * width, the texts and CIDs given to codes, and the messages for malformed or oversized input.
 * Load parses a string into a fresh map, Dest asks that map for the text of one code, and
 * LoadError returns the message of a failed load. Most inputs put kWide or kNarrow first, because
 * the code width they declare decides how the source codes after them are read.
 */
#include "pdf/hyperlinks/CMap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "pdf/hyperlinks/HyperlinkLimits.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {
namespace {

// Callers often pass a temporary string and query the map after it is gone, so the map must own
// its texts rather than point into the input.
CMap Load(const std::string& text) {
  CMap map;
  map.LoadFromStream(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
  return map;
}

// The text of a code, or "none".
std::u16string Dest(const CMap& map, uint16_t code) {
  // No entry and an empty entry are different results: an unmapped code gives "none", a code
  // mapped to an empty text gives "".
  const std::optional<std::u16string_view> text = map.Lookup(code);
  return text ? std::u16string(*text) : u"none";
}

// A load that succeeds returns "no error", so a missing exception shows up as a message that does
// not match. The check of the function name does not stop the test, and the message is still
// returned for comparison.
std::string LoadError(const std::string& text) {
  try {
    Load(text);
  } catch (const PdfExcpt& e) {
    EXPECT_EQ(e.GetFunction(), "CMap::LoadFromStream()") << text;
    return e.GetMessage();
  }
  return "no error";
}

// kWide declares two-byte codes and kNarrow one-byte codes. The closing newline keeps the last
// keyword apart from whatever a test appends.
const std::string kWide = "begincodespacerange <0000> <FFFF> endcodespacerange\n";
const std::string kNarrow = "begincodespacerange <00> <FF> endcodespacerange\n";

TEST(CMap, CodeWidthComesFromTheFirstCodeOfTheRange) {
  EXPECT_EQ(Load(kNarrow).GetCodeWidth(), 1);
  EXPECT_EQ(Load(kWide).GetCodeWidth(), 2);
  EXPECT_EQ(Load("begincodespacerange (ab) (cd) endcodespacerange").GetCodeWidth(), 1);
  EXPECT_EQ(Load("no sections at all").GetCodeWidth(), 0);
  // A later section sets the width again; an unterminated one ends the scan quietly.
  EXPECT_EQ(Load(kNarrow + kWide).GetCodeWidth(), 2);
  // With no endcodespacerange, the bfchar section that follows is not read either, hence no
  // entries and no error.
  EXPECT_EQ(
      Load("begincodespacerange <0000> <FFFF> beginbfchar <0001> <0041> endbfchar").GetEntryCount(),
      0);
  // Three- and four-byte codes belong to the code space but set no width.
  EXPECT_EQ(Load("begincodespacerange <000000> <FFFFFF> endcodespacerange").GetCodeWidth(), 0);
  // Four bytes is the longest code accepted, so the five-byte codes here are refused.
  EXPECT_EQ(LoadError("begincodespacerange <0000000000> <FFFFFFFFFF> endcodespacerange"),
            "Strange code space range");
  EXPECT_EQ(LoadError("begincodespacerange <0> <F> endcodespacerange"), "Strange code space range");
}

TEST(CMap, CodeSpaceHoldsEveryRangeAndSourcesKeepTheirLength) {
  // One-byte codes below 0x80, two-byte codes from 0x8140 (a Shift-JIS-like space).
  CMap map = Load(
      "begincodespacerange <00> <7F> <8140> <9FFC> endcodespacerange\n"
      "beginbfchar <41> <0041> <8140> <3000> <42> <0042> endbfchar\n"
      "beginbfrange <8141> <8142> <3001> endbfrange");
  // The first range starts with <00>, so the width is 1 even though the space also holds two-byte
  // codes; HasCodesOf is what tells that both lengths occur.
  EXPECT_EQ(map.GetCodeWidth(), 1);
  EXPECT_TRUE(map.GetCodeSpace().HasCodesOf(1));
  EXPECT_TRUE(map.GetCodeSpace().HasCodesOf(2));
  EXPECT_EQ(Dest(map, 0x41), u"A");
  EXPECT_EQ(Dest(map, 0x42), u"B");
  EXPECT_EQ(Dest(map, 0x8140), u"\u3000");
  // The second code of the range <8141> <8142>, one above the low code: 3001 + 1.
  EXPECT_EQ(Dest(map, 0x8142), u"\u3002");
  // Sources of a length the space lacks are read as the code width gives them.
  CMap narrow = Load(kNarrow + "beginbfchar <0041> <0061> endbfchar");
  // The space has one-byte codes only, so of <0041> the first byte, 00, is taken as the code.
  EXPECT_EQ(Dest(narrow, 0), u"a");
  // Codes beyond 16 bits have no text, and a range of them takes no time.
  CMap wide = Load(
      "begincodespacerange <00000000> <FFFFFFFF> endcodespacerange\n"
      "beginbfrange <00010000> <FFFFFFFF> <0041> endbfrange beginbfchar <00000041> <0061> "
      "endbfchar");
  // The one entry is <00000041>: four bytes long, but its value fits in 16 bits.
  EXPECT_EQ(wide.GetEntryCount(), 1);
  EXPECT_EQ(Dest(wide, 0x41), u"a");
}

TEST(CMap, EncodingCMapsGiveCidsTheirUsedMapAndWritingMode) {
  CMap map = Load(
      "/CIDInit /ProcSet findresource begin /Identity-V usecmap /WMode 1 def\n"
      "begincodespacerange <00> <80> <8140> <FFFF> endcodespacerange\n"
      "2 begincidrange <20> <7E> 1 <8140> <817E> 633 endcidrange\n"
      "1 begincidchar <80> 97 <0020> -1 endcidchar endcmap");
  // Ranges stand in the order of the text, and a single cidchar becomes a range whose low and high
  // codes are equal.
  ASSERT_EQ(map.GetCidRanges().size(), 3u);  // the negative CID is left out
  EXPECT_EQ(map.GetCidRanges()[0].low, 0x20u);
  EXPECT_EQ(map.GetCidRanges()[0].high, 0x7Eu);
  EXPECT_EQ(map.GetCidRanges()[1].low, 0x8140u);
  EXPECT_EQ(map.GetCidRanges()[1].cid, 633u);
  EXPECT_EQ(map.GetCidRanges()[2].low, 0x80u);
  EXPECT_EQ(map.GetCidRanges()[2].high, 0x80u);
  EXPECT_EQ(map.GetCidRanges()[2].cid, 97u);
  EXPECT_EQ(map.GetUsedCMap(), "Identity-V");
  EXPECT_EQ(map.GetWMode(), 1);
  // CID ranges are kept apart from the texts of codes and do not count as entries.
  EXPECT_EQ(map.GetEntryCount(), 0);
  EXPECT_EQ(Load(kWide).GetWMode(), 0);
  EXPECT_EQ(LoadError(kWide + "begincidrange <00> <10> 1"), "'endcidrange' expected");
}

TEST(CMap, RangesRaiseTheLastByteByTheDistanceFromTheLowCode) {
  // The second range has no spaces between its strings, and both ranges share one section. Code 44
  // lies 3 above the low code, so its last byte is 61 + 3 = 64, a "d".
  CMap map = Load(kWide + "2 beginbfrange\n<0041> <0044> <0061>\n<0003><0003><0020> endbfrange");
  EXPECT_EQ(Dest(map, 0x41), u"a");
  EXPECT_EQ(Dest(map, 0x42), u"b");
  EXPECT_EQ(Dest(map, 0x43), u"c");
  EXPECT_EQ(Dest(map, 0x44), u"d");
  EXPECT_EQ(Dest(map, 0x03), u" ");
  EXPECT_EQ(Dest(map, 0x45), u"none");
  // The raise wraps within the last byte, without a carry; U+0000 ends a text, so code 12
  // is mapped to an empty one.
  CMap wrap = Load(kNarrow + "beginbfrange <10> <12> <00FE> endbfrange");
  EXPECT_EQ(Dest(wrap, 0x11), u"\u00FF");
  EXPECT_EQ(Dest(wrap, 0x12), u"");  // FE + 2
}

TEST(CMap, RangeBoundsAreUnsigned) {
  // A range across 0x8000 keeps every code; the raise of the last byte wraps as elsewhere.
  CMap across = Load(kWide + "beginbfrange <7F00> <80FF> <0041> endbfrange");
  // 7F00 to 80FF is 0x200 codes. Read as signed 16-bit numbers, the high bound would fall below
  // the low one and the range would come out empty.
  EXPECT_EQ(across.GetEntryCount(), 0x200);
  EXPECT_EQ(Dest(across, 0x7FFF), u"\u0040");  // 41 + FF
  EXPECT_EQ(Dest(across, 0x8000), u"A");       // 41 + 100
  EXPECT_EQ(Dest(across, 0x80FF), u"\u0040");
  // Ends on the largest 16-bit code, where a 16-bit counter would wrap to 0 instead of passing the
  // bound.
  CMap top = Load(kWide + "beginbfrange <FFFE> <FFFF> [<0041> <0042>] endbfrange");
  EXPECT_EQ(Dest(top, 0xFFFF), u"B");
  // A high bound below the low one gives nothing (and an array can only be empty for it).
  EXPECT_EQ(Load(kWide + "beginbfrange <8000> <7FFF> <0041> endbfrange").GetEntryCount(), 0);
  EXPECT_EQ(LoadError(kWide + "beginbfrange <8000> <7FFE> [<0041>] endbfrange"),
            "Strange number of objects in bfrange array");
}

TEST(CMap, ArrayRangesAndCharacters) {
  // Each array element is the whole destination of one code, in order, so code 1 can map to two
  // letters. The literal string holds the bytes 00 and 42, which make a "B".
  CMap map = Load(kNarrow +
                  "beginbfrange <01> <02> [<0066 0069> (\\000B)] endbfrange\n"
                  "beginbfchar <03> <0020> <04><00410042> <03> <0009> endbfchar");
  EXPECT_EQ(Dest(map, 1), u"fi");
  EXPECT_EQ(Dest(map, 2), u"B");
  EXPECT_EQ(Dest(map, 4), u"AB");
  // A code that occurs twice keeps its first destination.
  EXPECT_EQ(Dest(map, 3), u" ");
  // The arguments are the high and low byte of one UTF-16 unit, and 0 means that no code was
  // found. Code 3 answers for the space because its later tab was ignored.
  EXPECT_EQ(map.ReverseLookup(0x00, 0x20), 3);
  EXPECT_EQ(map.ReverseLookup(0x00, 0x42), 2);
  EXPECT_EQ(map.ReverseLookup(0x00, 0x41), 0);  // only inside a longer destination
  EXPECT_EQ(map.FindWhitespaceCode(), 3);
}

TEST(CMap, WhitespaceCodeFollowsAFixedPreference) {
  EXPECT_EQ(Load(kNarrow + "beginbfchar <05> <0009> <06> <000A> endbfchar").FindWhitespaceCode(),
            5);
  // Carriage return wins over form feed although its code is the higher one, so the choice goes by
  // character and not by the order of codes.
  EXPECT_EQ(Load(kNarrow + "beginbfchar <05> <000C> <06> <000D> endbfchar").FindWhitespaceCode(),
            6);
  EXPECT_EQ(Load(kNarrow + "beginbfchar <05> <0041> endbfchar").FindWhitespaceCode(), 0);
}

// Each text opens with a valid code space, so the error can only come from the section after it.
// In the first case the codes 01 to 03 need three destinations but the array has two. A range cut
// off before its destination is reported as an unexpected object, one cut off after it as a
// missing keyword.
TEST(CMap, Errors) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"array of the wrong size", kNarrow + "beginbfrange <01> <03> [<0041> <0042>] endbfrange",
       "Strange number of objects in bfrange array"},
      {"array of non-strings", kNarrow + "beginbfrange <01> <02> [<0041> 7] endbfrange",
       "Invalid object in bfrange array"},
      {"name as destination", kNarrow + "beginbfrange <01> <02> /A endbfrange",
       "Unexpected object in bfrange section"},
      {"range cut off", kNarrow + "beginbfrange <01> <02> <0041>", "'endbfrange' expected"},
      {"range without keyword", kNarrow + "beginbfrange <01> <02> <0041> end",
       "'endbfrange' expected"},
      {"character cut off", kNarrow + "beginbfchar <01> <0041>", "'endbfchar' expected"},
      {"range end cut off", kNarrow + "beginbfrange <01> <02>",
       "Unexpected object in bfrange section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadError(c.text), c.message);
  }
}

TEST(CMap, SizeLimitsAreEnforced) {
  std::string ranges = kWide + "beginbfrange\n";
  // Each line maps 65536 codes, so the quotient plus one is enough lines to pass the limit
  // whatever the remainder; a limit of 100000, for example, would give two lines and 131072
  // entries. The lines repeat the same codes, so where more than one is needed, repeats must count
  // too.
  for (int i = 0; i < kMaxCharacterMapEntries / 65536 + 1; ++i)
    ranges += "<0000> <FFFF> <0041>\n";
  EXPECT_EQ(
      LoadError(ranges + "endbfrange"),
      "Character map exceeds the limit of " + std::to_string(kMaxCharacterMapEntries) + " entries");
  // 514 hex digits are 257 bytes, and 65536 codes with that destination come to 16842752 bytes. A
  // single range is used so that the byte limit is reported and not the entry limit.
  std::string longDestination = "<" + std::string(514, '4') + ">";
  EXPECT_EQ(LoadError(kWide + "beginbfrange <0000> <FFFF> " + longDestination + " endbfrange"),
            "Character map exceeds the limit of " + std::to_string(kMaxCharacterMapBytes) +
                " destination bytes");
}

TEST(CMap, CopiesAreIndependent) {
  CMap original = Load(kNarrow + "beginbfchar <01> <0041> endbfchar");
  // Set before the copy is made, so that the page, font name and stream reference are seen to
  // travel with it.
  original.SetPage(1);
  original.SetFontName(CPdfName("F1"));
  original.SetStreamRef(CPdfIndirectRef(9, 0));
  CMap copy = original;
  EXPECT_EQ(copy.GetPage(), 1);
  EXPECT_EQ(copy.GetFontName().GetName(), "F1");
  EXPECT_TRUE(copy.GetStreamRef().Equals(CPdfIndirectRef(9, 0)));
  EXPECT_TRUE(copy.Lookup(1).has_value());
  std::string more = "beginbfchar <02> <0042> endbfchar";
  // Loads into the copy alone. If the two maps shared their storage, code 2 would now turn up in
  // the original as well.
  copy.LoadFromStream(reinterpret_cast<const uint8_t*>(more.data()), static_cast<int>(more.size()));
  EXPECT_EQ(Dest(copy, 2), u"B");
  EXPECT_EQ(Dest(original, 2), u"none");
  EXPECT_EQ(Dest(original, 1), u"A");
}

}  // namespace
}  // namespace pdf
