/*
 * Builds the user texts that depend on a file name, a number or a list; the fixed ones are
 * constants in the header. Each function puts its parts together into a new string and keeps no
 * state, so they can be called in any order. NamedCharacters is shared by the hint for one value
 * and the refusal's row lines, which therefore name characters alike. Lines are separated by
 * "\r\n".
 */
#include "session/MessageTexts.h"

#include "pdf/hyperlinks/FontRepertoire.h"

namespace ostrel::texts {
namespace {

// Digits and a minus sign are ASCII, so each char widens to exactly one UTF-16 unit.
std::u16string Number(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The parts are only views. A caller may pass a temporary such as Number(5) directly, because it
// lives until the whole call expression ends, and the result is a copy of its own.
std::u16string Join(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view part : parts)
    out += part;
  return out;
}

// Characters named in a message: at most this many, then "and N more".
constexpr std::size_t kNamedCharacters = 3;

}  // namespace

std::u16string SavedLink(std::u16string_view fileName) {
  return Join({u"Saved ", fileName});
}

std::u16string CancelledStatus(std::u16string_view entryName) {
  return Join({u"Cancelled (", entryName, u")"});
}

// readError goes into the text only for kUnreadable; callers with another defect may pass it
// empty.
std::u16string PackageDefectAdvice(PackageDefect defect, std::u16string_view program,
                                   std::u16string_view readError) {
  switch (defect) {
    case PackageDefect::kUnreadable:
      return Join({u"Ostrel could not read its own program file, ", program, u": ", readError,
                   u".\r\nCopy it into another folder (for example Documents) and start it "
                   u"from there."});
    case PackageDefect::kNotPacked:
      return Join({program,
                   u" holds no document to rebrand: it is the Ostrel program without a "
                   u"publisher's document.\r\nAsk the publisher for their copy of the program."});
    case PackageDefect::kCutShort:
      return Join({u"This program file, ", program,
                   u", is damaged (cut short, as by an interrupted download).\r\nDownload it "
                   u"again."});
    case PackageDefect::kNotOurs:
      return Join({u"The data at the end of ", program,
                   u" is no document package of Ostrel.\r\nDownload the program again, or ask "
                   u"its publisher for a new copy."});
    // These share the general text below the switch. With the cases listed and no default, a
    // compiler can warn when a new defect has no case here.
    case PackageDefect::kNone:
    case PackageDefect::kNotAProgram:
    case PackageDefect::kDamaged:
      break;
  }
  return Join({u"This program file, ", program, u", is damaged.\r\nDownload it again."});
}

std::u16string EntryCountAdvice(std::u16string_view program, std::size_t entries) {
  // A program with no entries is told the same as one that was never packed. The read error can be
  // empty because that text does not use it.
  if (entries == 0) return PackageDefectAdvice(PackageDefect::kNotPacked, program, {});
  return Join({program, u" holds ", Number(static_cast<long long>(entries)),
               u" documents, but Ostrel opens exactly one.\r\nAsk its publisher for a new copy."});
}

std::u16string StartLoadAdvice(std::u16string_view program) {
  return Join({u"Ostrel could not start its work on ", program,
               u".\r\nClose other programs and start it again."});
}

std::u16string MaskAdvice(std::u16string_view program) {
  return Join({u"The list of the hyperlinks that ", program,
               u" lets you change does not fit its document.\r\nAsk its publisher for a new "
               u"copy."});
}

std::u16string NothingAllowedAdvice(std::u16string_view program) {
  return Join({program,
               u" lets you change none of its document's hyperlinks.\r\nAsk its publisher for a "
               u"copy that allows changes."});
}

std::u16string WrongPasswordAdvice(std::u16string_view program) {
  return Join({u"The document's password stored in ", program,
               u" is wrong, so the document cannot be opened.\r\nAsk its publisher for a new "
               u"copy."});
}

// AdviceForError also falls back to this for load failures that it has no closer text for, so the
// wording has to suit an unknown fault too.
std::u16string DamagedDocumentAdvice(std::u16string_view program) {
  return Join({u"The document inside ", program,
               u" cannot be read: the program file is damaged.\r\nDownload it again; if that "
               u"does not help, ask its publisher for a new copy."});
}

std::u16string UnsupportedDocumentAdvice(std::u16string_view program) {
  return Join({u"The document inside ", program,
               u" uses a kind of protection or a feature that Ostrel cannot read.\r\nAsk its "
               u"publisher for a new copy."});
}

std::u16string OutOfMemoryAdvice() {
  return u"The document needs more memory than Ostrel could get.\r\nClose other programs and "
         u"try again.";
}

std::u16string SaveFailedAdvice(std::u16string_view fileName, std::u16string_view folder,
                                std::u16string_view reason) {
  // The sentence grows from optional parts: a.pdf, C:\Out and "Access denied" give "a.pdf could
  // not be saved in the folder C:\Out: Access denied." An empty folder or reason drops out
  // together with the words that introduce it.
  std::u16string out = Join({fileName, u" could not be saved"});
  if (!folder.empty()) out += Join({u" in the folder ", folder});
  if (!reason.empty()) out += Join({u": ", reason});
  out += u".\r\nChoose another folder (for example Documents) or another name, and try again.";
  return out;
}

std::u16string RebrandFailedAdvice(std::u16string_view program) {
  return Join({u"Ostrel could not write your values into the document of ", program,
               u".\r\nUndo the value you changed last and try again; if it keeps failing, ask "
               u"its publisher for a new copy."});
}

std::u16string OwnProgramRefusal(std::u16string_view program) {
  return Join({u"Ostrel cannot save the PDF over its own program file, ", program, u"."});
}

// A character can take two UTF-16 units, so both loops step by CharacterLength: no pair is cut in
// half, and the final count is of characters, not units. Both rely on that length being at least
// 1, or they would not end.
std::u16string NamedCharacters(std::u16string_view characters) {
  std::u16string out;
  std::size_t named = 0;
  std::size_t at = 0;
  for (; at < characters.size() && named < kNamedCharacters; ++named) {
    const std::size_t length = pdf::CharacterLength(characters, at);
    const std::u16string_view character = characters.substr(at, length);
    const std::string name = pdf::NameCharacters(character);
    if (named > 0) out += u", ";
    // The name is widened char by char, which suits ASCII such as "U+4F8B".
    out += Join({character, u" (", std::u16string(name.begin(), name.end()), u")"});
    at += length;
  }
  // Goes on where the naming stopped: five characters give three names and "and 2 more".
  std::size_t more = 0;
  for (; at < characters.size(); ++more)
    at += pdf::CharacterLength(characters, at);
  if (more > 0) out += Join({u" and ", Number(static_cast<long long>(more)), u" more"});
  return out;
}

std::u16string UnwritableValue(int page, std::u16string_view characters) {
  // A page of 0 stands for rows on several pages, so no number is given.
  const std::u16string where = page > 0 ? u"page " + Number(page) : u"their pages";
  return Join({u"Cannot be saved: no font on ", where, u" has ", NamedCharacters(characters)});
}

std::u16string LayoutOfValue(int page, int percent, double points,
                             const std::vector<std::u16string>& leaving) {
  std::u16string out;
  // A positive shift selects the sentence about the moved line; otherwise the value fits once
  // condensed.
  if (points > 0) {
    // Works in whole tenths, so the text gets one decimal and a point whatever the locale: 12.34
    // gives 123, shown as "12.3".
    const int tenths = static_cast<int>(points * 10 + 0.5);
    out = Join({u"At ", Number(percent), u" % it still does not fit: the rest of its line on page ",
                Number(page), u" moves ", Number(tenths / 10), u".", Number(tenths % 10),
                u" pt right"});
  } else {
    out = Join({u"Condensed to ", Number(percent), u" % to fit its place on page ", Number(page)});
  }
  // The words pushed past the page's edge, the first two named.
  for (std::size_t i = 0; i < leaving.size() && i < 2; ++i)
    out += Join({i == 0 ? u"; " : u", ", u"\u201C", leaving[i], u"\u201D"});
  // Four leaving words give two quoted ones and "and 2 more". The subtraction is unsigned, so it
  // must stay behind this test.
  if (leaving.size() > 2)
    out += Join({u" and ", Number(static_cast<long long>(leaving.size() - 2)), u" more"});
  // The verb closes the list begun above, so it is added only when there is a list.
  if (!leaving.empty()) out += u" would leave the page";
  return out;
}

std::u16string RefusedRowLine(int page, std::u16string_view oldValue,
                              std::u16string_view characters) {
  return Join({u"Page ", Number(page), u", ", oldValue, u": ", NamedCharacters(characters)});
}

// The caller has already limited rowLines; moreRows is the number of refused rows it left out.
std::u16string RefusedValuesAdvice(const std::vector<std::u16string>& rowLines,
                                   std::size_t moreRows) {
  std::u16string out = u"No font on their pages has these characters:";
  for (const std::u16string& line : rowLines)
    out += u"\r\n    " + line;
  if (moreRows > 0)
    out += Join({u"\r\n    and ", Number(static_cast<long long>(moreRows)), u" more rows"});
  // The key named here is the one shown in kUndoChange, so the two must change together.
  out +=
      u"\r\nChange these values (their rows are marked) or undo them with Ctrl+Z, then press "
      u"Rebrand again.";
  return out;
}

// Expects the pages ascending and each once, as PagesShownBy gives them; otherwise the runs would
// break up or repeat.
std::u16string FoldedSummary(std::size_t count, const std::vector<int>& pages) {
  std::u16string out = Join({Number(static_cast<long long>(count)), u" hyperlinks, "});
  out += pages.size() == 1 ? u"page " : u"pages ";
  // Runs of consecutive pages as ranges: 1-3, 5 and 7-8.
  std::vector<std::u16string> runs;
  // i is the first page of a run and j moves on to its last. Pages 1, 2, 3, 5, 7, 8 give three
  // runs, starting at 1, 5 and 7.
  for (std::size_t i = 0; i < pages.size();) {
    std::size_t j = i;
    while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
      ++j;
    // A run of two is written with a comma, "7, 8"; only three or more pages get a dash, as in 1
    // to 3.
    runs.push_back(
        j == i ? Number(pages[i])
               : Join({Number(pages[i]), j == i + 1 ? u", " : u"\u2013", Number(pages[j])}));
    i = j + 1;
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Only the last run is joined with "and"; earlier ones get a comma.
    if (i > 0) out += i + 1 == runs.size() ? u" and " : u", ";
    out += runs[i];
  }
  return out;
}

std::u16string OriginalValue(std::u16string_view value) {
  return Join({u"Found in the PDF: ", value});
}

}  // namespace ostrel::texts
