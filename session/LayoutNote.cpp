/*
 * Turns the result of fitting a new value into notes, and each note into an English sentence.
 * LayoutNotesOf picks the notes that a fit calls for; LayoutNoteText words one note and leaves out
 * its page and row, which the caller adds. Neither keeps any state.
 */
#include "session/LayoutNote.h"

#include <cmath>
#include <cstdio>

#include "platform/Utf8.h"

namespace ostrel {

std::string LayoutNoteText(const pdf::CReplacementNote& note) {
  using Kind = pdf::CReplacementNote::Kind;
  switch (note.kind) {
    case Kind::kCondensed:
      return "the new value is condensed to " + std::to_string(note.percent) +
             " % to fit its place";
    case Kind::kMoved: {
      char points[32];
      // Rounded to tenths before printing, because round takes halves away from zero: 2.25 becomes
      // 2.3, where "%.1f" alone could give 2.2.
      std::snprintf(points, sizeof points, "%.1f", std::round(note.points * 10) / 10);
      return "the new value does not fit its place even at " + std::to_string(note.percent) +
             " %; the rest of its line moves " + points + " pt to the right";
    }
    case Kind::kLeavesPage:
      return "\"" + platform::Utf16ToUtf8(note.word) + "\" would then leave the page";
    case Kind::kForm: {
      std::string pages;
      for (std::size_t i = 0; i < note.pages.size(); ++i)
        pages += (i == 0 ? "" : ", ") + std::to_string(note.pages[i]);
      return "the value stands in a form drawn on page" +
             std::string(note.pages.size() == 1 ? " " : "s ") + pages +
             ": every one of them shows the new value";
    }
    case Kind::kUnknownWidths:
      return "the widths of its font are not known: the rest of its line may move";
  }
  // Reached only by a kind that no case names.
  return {};
}

std::vector<pdf::CReplacementNote> LayoutNotesOf(const pdf::CFit& fit, const std::u16string& value,
                                                 int32_t page, std::size_t request) {
  std::vector<pdf::CReplacementNote> notes;
  pdf::CReplacementNote note;
  note.page = page;
  note.request = request;
  if (fit.scale < 1 && fit.overflow == 0) {
    note.kind = pdf::CReplacementNote::Kind::kCondensed;
    // Rounded down, so 0.876 gives 87. The 1e-9 makes up for binary fractions: 0.29 * 100 is
    // slightly below 29 and would otherwise give 28.
    note.percent = static_cast<int>(std::floor(fit.scale * 100 + 1e-9));
    notes.push_back(note);
  }
  if (fit.overflow > 0) {
    note.kind = pdf::CReplacementNote::Kind::kMoved;
    note.percent = pdf::kLeastScalePercent;
    note.points = fit.movedPoints;
    notes.push_back(note);
  }
  // The same note object is reused, so page and request carry over. The value itself comes before
  // the other words that leave.
  note.kind = pdf::CReplacementNote::Kind::kLeavesPage;
  if (fit.valueLeaves) {
    note.word = value;
    notes.push_back(note);
  }
  for (const std::u16string& word : fit.leavingWords) {
    note.word = word;
    notes.push_back(note);
  }
  return notes;
}

}  // namespace ostrel
