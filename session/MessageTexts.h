// Every text the program shows a user: message boxes, the status line's notices, the hint
// line and the tooltips, in one place, so that each can be read for what happened, to
// which file or row, and what the user can do.
//
// A message box shows its first line (the program's own words for the situation, or the
// engine's message as the engine worded it) exactly as given here; the advice below it names
// the file or row and what to do; where the engine met a fault (object, byte, function) goes
// to the details, which the window keeps out of the text a user reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "package/PackageDefect.h"

namespace ostrel::texts {

// --- Captions ---
inline constexpr char16_t kCaption[] = u"Ostrel";
// Only the question about a running job carries this caption.
inline constexpr char16_t kCloseCaption[] = u"Warning";

// --- First lines of the messages ---
inline constexpr char16_t kLoadError[] = u"Error loading embedded PDF";
inline constexpr char16_t kStartLoadError[] = u"Error starting load PDF";
inline constexpr char16_t kExtractError[] = u"Error extracting pdf";
inline constexpr char16_t kRebrandError[] = u"Unknown error";
inline constexpr char16_t kOutOfMemory[] = u"Out of memory";
// The engine's words for a password that does not open the document.
inline constexpr char16_t kWrongPassword[] = u"Failed to authenticate password";
inline constexpr char16_t kCloseQuestion[] =
    u"Operation in progress.\r\nDo you want to cancel and exit?";
inline constexpr char16_t kUnsavedQuestion[] =
    u"The values you typed have not been saved in a rebranded PDF.\r\n"
    u"Do you want to exit and lose them? Choose No to go back and save them with Rebrand.";
inline constexpr char16_t kResetQuestion[] =
    u"Every value goes back to the hyperlink found in the PDF, and the values you typed are "
    u"lost.\r\nDo you want to reset the values? To undo one value only, choose No and use "
    u"\"Undo this change\" on its row.";
inline constexpr char16_t kNothingToRebrand[] =
    u"No hyperlink has a value of your own yet, so the rebranded PDF would be an unchanged "
    u"copy.\r\nType your values in the list first (or use Preview PDF for a copy).";
inline constexpr char16_t kValuesRefused[] = u"Some of your values cannot be written in the PDF.";

// --- The status line ---
// A change tried while a job runs: said in the status line, not in a box.
inline constexpr char16_t kBusyNotice[] =
    u"Values cannot be changed while an operation is in progress: wait until it has "
    u"finished, or press Cancel.";
std::u16string SavedLink(std::u16string_view fileName);         // "Saved NAME"
std::u16string CancelledStatus(std::u16string_view entryName);  // "Cancelled (NAME)"

// --- Advice below a first line: which file, what to do ---
// The package of the program file `program` (its name, not its path) could not be opened.
std::u16string PackageDefectAdvice(PackageDefect defect, std::u16string_view program,
                                   std::u16string_view readError);
std::u16string EntryCountAdvice(std::u16string_view program, std::size_t entries);
// The load job could not be started (no thread).
std::u16string StartLoadAdvice(std::u16string_view program);
// The package's list of rebrandable hyperlinks does not fit its document, or allows none.
std::u16string MaskAdvice(std::u16string_view program);
std::u16string NothingAllowedAdvice(std::u16string_view program);
std::u16string WrongPasswordAdvice(std::u16string_view program);
std::u16string DamagedDocumentAdvice(std::u16string_view program);
std::u16string UnsupportedDocumentAdvice(std::u16string_view program);
std::u16string OutOfMemoryAdvice();
// A file could not be written: its name, its folder and the system's reason.
std::u16string SaveFailedAdvice(std::u16string_view fileName, std::u16string_view folder,
                                std::u16string_view reason);
std::u16string RebrandFailedAdvice(std::u16string_view program);
// The chosen file is the program file itself (first line and advice).
std::u16string OwnProgramRefusal(std::u16string_view program);
inline constexpr char16_t kOwnProgramAdvice[] =
    u"It is running and holds your document. Choose another name or folder.";
// One line per row whose value no font can write, from the characters: "Page 2, OLD VALUE:
// 例 (U+4F8B)".
std::u16string RefusedRowLine(int page, std::u16string_view oldValue,
                              std::u16string_view characters);
std::u16string RefusedValuesAdvice(const std::vector<std::u16string>& rowLines,
                                   std::size_t moreRows);

// --- What the checks of a value say (the hint line, and the refusal above) ---
// Short enough (about 65 characters) for the hint line beside the heading at every DPI.
inline constexpr char16_t kEmptyValue[] =
    u"Cannot be empty: type a value, or press Esc to keep the old one";
// Characters no font on the page has: "Cannot be saved: no font on page 2 has 例 (U+4F8B)";
// page 0 for rows on several pages ("on their pages").
std::u16string UnwritableValue(int page, std::u16string_view characters);
inline constexpr char16_t kFallbackFont[] =
    u"Saved in Helvetica: the page's font lacks some of these characters";
// How a typed value will sit in its place on `page`: condensed to `percent` % (100: as it
// is), the rest of its line moved `points` to the right (0: not), and the words that would
// then be past the page's edge.
std::u16string LayoutOfValue(int page, int percent, double points,
                             const std::vector<std::u16string>& leaving);
inline constexpr char16_t kNotATypedAddress[] =
    u"Not a web or mail address: readers will show it as plain text";
inline constexpr char16_t kNotALinkAddress[] =
    u"Not a web address: it needs a scheme such as https: in front";
// The characters, each named: "例 (U+4F8B), 中 (U+4E2D) and 3 more".
std::u16string NamedCharacters(std::u16string_view characters);

// --- Rows: tooltips and the hint line ---
inline constexpr char16_t kVaries[] = u"(varies)";
inline constexpr char16_t kKindLink[] = u"This is a Hyperlink";
inline constexpr char16_t kKindText[] = u"This is a Plain Text Url";
// "3 hyperlinks, pages 1-3 and 5" for a folded row.
std::u16string FoldedSummary(std::size_t count, const std::vector<int>& pages);
// "Found in the PDF: VALUE" for a changed row.
std::u16string OriginalValue(std::u16string_view value);
// A message's part that holds where the engine met the fault.
inline constexpr char16_t kShowDetails[] = u"Details";
inline constexpr char16_t kHideDetails[] = u"Hide details";
inline constexpr char16_t kUndoChange[] = u"&Undo this change\tCtrl+Z";
inline constexpr char16_t kEditValue[] = u"&Edit value\tF2";

// --- The hint line over the window's controls ---
inline constexpr char16_t kHintPreview[] = u"Preview the Unbranded PDF";
inline constexpr char16_t kHintCancel[] = u"Cancel operation";
inline constexpr char16_t kHintReset[] = u"Undo my Changes";
inline constexpr char16_t kHintExit[] = u"Exit Ostrel";
inline constexpr char16_t kHintRebrand[] = u"Rebrand Your PDF!";
inline constexpr char16_t kHintHideDuplicates[] = u"Hide duplicated hyperlinks";
inline constexpr char16_t kFindOutMore[] = u"Click to find out more";

}  // namespace ostrel::texts
