/*
 * Replaces text on a page by rewriting its text-showing operations as TJ arrays. Plan works out,
 * edit by edit, which glyphs go, which codes come in and which displacements keep or shift the
 * rest of the line, and gathers this by operation in plans. Finish then renders each planned
 * operation once, so that edits sharing an operation end up in one replacement. Displacements are
 * thousandths as TJ takes them, where a positive number moves the pen left. Plan has to be called
 * for the edits before Finish, which alone fills writing.edits.
 */
#include "pdf/hyperlinks/GlyphReplacement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "pdf/hyperlinks/ContentProgram.h"
#include "pdf/hyperlinks/FontRepertoire.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "platform/Hex.h"

namespace pdf {
namespace {

constexpr const char* kWhere = "CPdfDocument::Replace()";

using GlyphKey = std::pair<uint32_t, uint32_t>;  // operand, offset of the code

// The new value shown before a glyph.
struct CInsertion {
  std::string codes;
  bool fallback = false;
  double scale = 1;  // of the run's own horizontal scale
  // A value 30 text-space units wide at size 12 and scale 1 needs 30 * 1000 / 12 = 2500.
  double back = 0;   // thousandths that bring the pen back to where the value started
};

// What changes in one text-showing operation.
struct COperationPlan {
  // The first run planned for the operation; Render takes font, size, scale and spacing from it.
  const CShowRun* run = nullptr;
  std::set<GlyphKey> removed;
  std::map<GlyphKey, CInsertion> insertions;  // before the glyph
  // May name a removed glyph: the last glyph of an old value is gone from the string but still
  // marks the spot.
  std::map<GlyphKey, double> after;           // thousandths to move after the glyph
  double prefix = 0;                          // thousandths to move before anything is shown
  bool keepAdvances = true;                   // removed glyphs leave their advance behind
};

// Hex needs no escaping of parentheses, backslashes or control bytes, whatever codes the font
// uses; no bytes give <>.
std::string HexString(std::string_view bytes) {
  std::string out = "<";
  for (const char c : bytes) {
    out.push_back(ostrel::platform::HexDigit(static_cast<unsigned char>(c) >> 4, true));
    out.push_back(ostrel::platform::HexDigit(static_cast<unsigned char>(c), true));
  }
  return out + ">";
}

// Render hands over a buffer, which is copied into a string and then released with std::free.
std::string NameText(std::string_view name) {
  uint8_t* bytes = nullptr;
  int length = 0;
  CPdfName(std::string(name)).Render(bytes, length);
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
  std::free(bytes);
  return text;
}

// The quote operators also go to a new line, but they show text as well; ShiftRestOfLine tests for
// them separately.
bool IsPositioning(ContentOperator op) {
  return op == ContentOperator::BT || op == ContentOperator::Td || op == ContentOperator::TD ||
         op == ContentOperator::Tm || op == ContentOperator::TStar;
}

// How a value is written: its codes, each glyph's advance per unit of font size, and which
// codes take word spacing.
struct CCodedValue {
  std::string codes;
  // One entry per character, at the same index as in wordSpaces; an unknown advance stands as 0
  // and clears advancesKnown.
  std::vector<double> advances;
  std::vector<bool> wordSpaces;
  bool advancesKnown = true;
};

// The value in `font`, with the codes the page shows for its characters first; nullopt when
// the font lacks one of them.
std::optional<CCodedValue> Encode(const CPdfFont& font, const std::vector<uint32_t>& shown,
                                  std::u16string_view value) {
  std::map<std::u16string, CPdfFont::CWritable> writable;
  for (CPdfFont::CWritable& one : font.Writable(shown)) {
    std::u16string key = one.character;
    // emplace keeps the first entry for a character, so of several codes for it the one Writable
    // lists first is used.
    writable.emplace(std::move(key), std::move(one));
  }
  CCodedValue coded;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t length = CharacterLength(value, at);
    const auto found = writable.find(std::u16string(value.substr(at, length)));
    // One missing character gives up the whole value, so a value is not split between two fonts.
    // An empty value passes and yields no codes.
    if (found == writable.end()) return std::nullopt;
    coded.codes += found->second.codeBytes;
    coded.advances.push_back(found->second.advance.value_or(0));
    coded.advancesKnown = coded.advancesKnown && found->second.advance.has_value();
    // Word spacing applies to the single byte 32, not to a two-byte code, even one whose value is
    // 32.
    coded.wordSpaces.push_back(found->second.codeBytes == " ");
    at += length;
  }
  return coded;
}

class CWriter {
 public:
  // Apart from the page number the arguments are kept as references and must outlive the writer.
  // The page's lines are found once, for all edits.
  CWriter(const CPageLayout& layout, const CReaderText& words, const CBox& box, int32_t page,
          const std::map<uint32_t, std::string>& fallbackNames, const CPdfFont& fallback,
          CGlyphWriting& writing)
      : layout(layout),
        words(words),
        box(box),
        page(page),
        fallbackNames(fallbackNames),
        fallback(fallback),
        writing(writing),
        lines(FindPageLines(layout, words)) {}

  void Plan(const CGlyphEdit& edit) {
    const CGlyphExtent& extent = edit.extent;
    // An old value without glyphs in the layout leaves nothing to write over, so the edit is
    // dropped without a note.
    if (!extent.shown || extent.firstGlyph >= layout.glyphs.size()) return;
    const CPlacedGlyph& first = layout.glyphs[extent.firstGlyph];
    // The first glyph's run decides font, size and operation for the whole new value; where the
    // old one spans several operations, the others just lose their glyphs.
    const CShowRun& run = layout.runs[first.run];
    const CValuePlace place = PlaceOf(layout, lines, words, extent, box);

    // In the font of its place where that font has every character, else in the fallback.
    std::optional<CCodedValue> coded = Encode(*run.font, ShownCodes(run.font), edit.value);
    bool inFallback = false;
    if (!coded) {
      coded = Encode(fallback, {}, edit.value);
      if (!coded) {
        const std::u16string missing = CFontRepertoire::CodePage1252().Missing(edit.value);
        // Changes wait in plans until Finish, so throwing here leaves writing.edits as the caller
        // passed it.
        throw PdfExcpt(PdfErrorCode::kUnsupported, kWhere,
                       "The new value cannot be written on page " + std::to_string(page) +
                           ": neither the page's font nor the fallback font has " +
                           NameCharacters(missing));
      }
      // After a value in the fallback font, Inserted has to select the run's own font again by
      // name, which a run without a name does not allow.
      if (run.fontName.empty()) {
        throw PdfExcpt(PdfErrorCode::kUnsupported, kWhere,
                       "The new value needs the fallback font, and the text it replaces on page " +
                           std::to_string(page) + " cannot be shown in another font");
      }
      inFallback = true;
      fallbackPrograms.insert(run.program);
      writing.fallbackRequests.push_back(edit.request);
    }

    writing.requestsByProgram[run.program].push_back(edit.request);
    // Fitting needs the old place and the advance of each new glyph; with either unknown the value
    // is shown at its normal scale and the pen is not brought back.
    const bool known = place.known && coded->advancesKnown;
    const double width = ShownWidth(place, coded->advances, coded->wordSpaces);
    const CFit fit = known ? FitValue(place, width) : CFit{};
    // Turns a text-space length into TJ thousandths: at size 12 and scale 0.5 the factor is
    // 166.67, so 3 units become 500.
    const double perThousand = 1000.0 / (run.fontSize * run.scale);

    CInsertion insertion;
    insertion.codes = coded->codes;
    insertion.fallback = inFallback;
    insertion.scale = fit.scale;
    insertion.back = known ? width * perThousand : 0;
    COperationPlan& opening = PlanOf(run);
    // The insertion hangs on the first old glyph, which is also marked as removed below; Render
    // looks for the insertion first.
    opening.insertions.emplace(KeyOf(first), std::move(insertion));

    const auto remove = [&](uint32_t from, uint32_t to) {
      for (uint32_t g = from; g <= to; ++g) {
        const CPlacedGlyph& glyph = layout.glyphs[g];
        COperationPlan& plan = PlanOf(layout.runs[glyph.run]);
        plan.removed.insert(KeyOf(glyph));
        // With unknown widths the pen stays at the new value's end, so keeping the old advance too
        // would leave a gap as wide as the old value.
        plan.keepAdvances = plan.keepAdvances && known;
      }
    };
    remove(extent.firstGlyph, extent.lastGlyph);
    // The second stretch of a continued value is only taken out; the new value stands wholly at
    // the first.
    if (extent.continued) remove(extent.continuedFirstGlyph, extent.continuedLastGlyph);

    if (!known) {
      Note(CReplacementNote::Kind::kUnknownWidths, edit);
      return;
    }
    if (fit.scale < 1 && fit.overflow == 0) {
      CReplacementNote& note = Note(CReplacementNote::Kind::kCondensed, edit);
      // The small addend keeps rounding from costing a percent: 0.57 * 100 is 56.99999999999999 in
      // a double and would be floored to 56.
      note.percent = static_cast<int>(std::floor(fit.scale * 100 + 1e-9));
    }
    if (fit.overflow > 0) {
      CReplacementNote& note = Note(CReplacementNote::Kind::kMoved, edit);
      note.percent = kLeastScalePercent;
      note.points = fit.movedPoints;
      ShiftRestOfLine(extent, fit, place);
    }
    // Each word that would be past the page's edge is named: the value itself first.
    if (fit.valueLeaves) Note(CReplacementNote::Kind::kLeavesPage, edit).word = edit.value;
    for (const std::u16string& word : fit.leavingWords)
      Note(CReplacementNote::Kind::kLeavesPage, edit).word = word;
  }

  // Renders the plans into edits of their programs.
  void Finish() {
    for (auto& [key, plan] : plans) {
      const CLayoutProgram& program = layout.programs[key.first];
      const CContentOperation& operation = program.program->Operations()[key.second];
      // The range covers operands and operator, since Render writes both anew.
      writing.edits[key.first].Replace(operation.begin, operation.end,
                                       Render(*program.program, operation, plan));
    }
    for (const uint32_t program : fallbackPrograms)
      writing.fallbackPrograms.insert(program);
  }

 private:
  static GlyphKey KeyOf(const CPlacedGlyph& glyph) { return {glyph.operand, glyph.offset}; }

  COperationPlan& PlanOf(const CShowRun& run) {
    COperationPlan& plan = plans[{run.program, run.operation}];
    if (plan.run == nullptr) plan.run = &run;
    return plan;
  }

  // Scans the layout once per font and caches the result. The sort is needed because std::unique
  // drops only repeated codes that are neighbours.
  std::vector<uint32_t> ShownCodes(const CPdfFont* font) {
    auto known = shownCodes.find(font);
    if (known != shownCodes.end()) return known->second;
    std::vector<uint32_t> codes;
    for (const CPlacedGlyph& glyph : layout.glyphs)
      if (layout.runs[glyph.run].font == font) codes.push_back(glyph.code);
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return shownCodes.emplace(font, std::move(codes)).first->second;
  }

  // The reference points into a vector that grows, so it must be filled in before the next call of
  // Note.
  CReplacementNote& Note(CReplacementNote::Kind kind, const CGlyphEdit& edit) {
    CReplacementNote& note = writing.notes.emplace_back();
    note.kind = kind;
    note.request = edit.request;
    note.page = page;
    return note;
  }

  // What follows the value on its line moves right as little as needed (PushFollowers): the
  // rest of the value's own text operation by a displacement after its last glyph, each
  // operation after it by a displacement before its first string, less what it takes over
  // from the pen of the one before it (an operation that no Td, Tm or the like places goes
  // on where the one before it ended).
  void ShiftRestOfLine(const CGlyphExtent& extent, const CFit& fit, const CValuePlace& place) {
    // The new value stands in the first stretch, so its last glyph, not that of a continued part,
    // is where the followers begin.
    const CPlacedGlyph& last = layout.glyphs[extent.lastGlyph];
    const CShowRun& own = layout.runs[last.run];
    // Both ends are in points from the value's start: with oldWidth 48, room 50, overflow 4 and
    // unit length 1 they are 48 and 54.
    const double oldEnd = place.oldWidth * place.unitLength;
    const double newEnd = (place.room + fit.overflow) * place.unitLength;
    const std::vector<double> shifts = PushFollowers(place.followers, oldEnd, newEnd, place.em);
    std::map<uint32_t, double> wanted;  // by run: how far its glyphs are to move (points)
    for (std::size_t i = 0; i < shifts.size(); ++i)
      wanted.emplace(place.followers[i].run, shifts[i]);
    if (wanted.empty()) return;
    // The map is ordered by run, so its last key bounds the walk below.
    const uint32_t lastFollower = wanted.rbegin()->first;
    const CContentProgram& program = *layout.programs[own.program].program;
    const std::vector<uint32_t>& placing = PositioningCounts(own.program, program);
    const auto thousandths = [](const CShowRun& run, double points) {
      // Such a run cannot express a displacement, and the division would give infinity or a huge
      // number.
      if (std::abs(run.fontSize * run.scale) < 1e-12 || run.unitLength < 1e-12) return 0.0;
      // Negative because TJ subtracts its numbers: 6 points to the right at size 12, with scale
      // and unit length 1, is -500.
      return -points / run.unitLength * 1000.0 / (run.fontSize * run.scale);
    };
    // The value's own operation: what follows the value in it.
    double moved = wanted.count(last.run) != 0 ? wanted[last.run] : 0;
    PlanOf(own).after[KeyOf(last)] += thousandths(own, moved);
    uint32_t previous = last.run;
    for (uint32_t r = last.run + 1; r <= lastFollower && r < layout.runs.size(); ++r) {
      const CShowRun& run = layout.runs[r];
      // The pen is followed through one drawing of one program; other runs are passed over and do
      // not become the previous one.
      if (run.program != own.program || run.drawing != own.drawing) continue;
      const ContentOperator op = program.Operations()[run.operation].op;
      // Compares the count before this operation with the count up to and including the previous
      // one, so it is greater exactly when a positioning operator stands between them.
      const bool placed = placing[run.operation] > placing[layout.runs[previous].operation + 1] ||
                          op == ContentOperator::quote || op == ContentOperator::doubleQuote;
      // If the value's operation moved by 6, an unplaced one that wants 6 inherits it and needs no
      // prefix, while one placed by Td that wants 4 inherits 0 and gets all 4.
      const double inherited = placed ? 0 : moved;
      const auto target = wanted.find(r);
      moved = target != wanted.end() ? target->second : inherited;
      if (std::abs(moved - inherited) > 1e-9)
        PlanOf(run).prefix += thousandths(run, moved - inherited);
      previous = r;
    }
  }

  // By operation: how many operations before it place the pen on their own.
  const std::vector<uint32_t>& PositioningCounts(uint32_t index, const CContentProgram& program) {
    std::vector<uint32_t>& counts = positioning[index];
    // Filled counts have at least one entry, so empty means not counted yet.
    if (counts.empty()) {
      // Running totals with one entry more than there are operations: BT Tf Td Tj gives 0 1 1 2 2.
      counts.resize(program.Operations().size() + 1);
      for (std::size_t i = 0; i < program.Operations().size(); ++i)
        counts[i + 1] = counts[i] + (IsPositioning(program.Operations()[i].op) ? 1 : 0);
    }
    return counts;
  }

  std::string Render(const CContentProgram& program, const CContentOperation& operation,
                     const COperationPlan& plan) {
    const CShowRun& run = *plan.run;
    const std::span<const CContentOperand> operands = program.OperandsOf(operation);
    // Glyph keys hold operand indices of the whole program, so positions within this operation are
    // offset by its first operand.
    const uint32_t base = operation.firstOperand;
    std::string out;
    std::vector<uint32_t> elements;  // operand indices shown, in order
    if (operation.op == ContentOperator::TJ) {
      for (uint32_t i = 0; i < operands.size(); ++i) {
        const CContentOperand::Kind kind = operands[i].kind;
        if (kind == CContentOperand::Kind::string || kind == CContentOperand::Kind::number)
          elements.push_back(base + i);
      }
    } else {
      // The other operators show one string, their last string operand, hence the search from the
      // end.
      for (uint32_t i = static_cast<uint32_t>(operands.size()); i > 0; --i) {
        if (operands[i - 1].kind == CContentOperand::Kind::string) {
          elements.push_back(base + i - 1);
          break;
        }
      }
    }
    // TJ does not go to the next line as this operator does, so T* is written out.
    if (operation.op == ContentOperator::quote) out += "T* ";
    // Also sets word and character spacing, which must outlast the operation: 1 0.5 (ab) " becomes
    // 1 Tw 0.5 Tc T* and then the array.
    if (operation.op == ContentOperator::doubleQuote) {
      std::vector<const CContentOperand*> numbers;
      for (const CContentOperand& operand : operands)
        if (operand.kind == CContentOperand::Kind::number) numbers.push_back(&operand);
      if (numbers.size() >= 2) {
        const CContentOperand& aw = *numbers[numbers.size() - 2];
        const CContentOperand& ac = *numbers[numbers.size() - 1];
        out += std::string(program.Text(aw.begin, aw.end)) + " Tw " +
               std::string(program.Text(ac.begin, ac.end)) + " Tc ";
      }
      out += "T* ";
    }
    const double perThousand = 1000.0 / (run.fontSize * run.scale);
    const bool canMove = std::isfinite(perThousand);
    out += "[";
    // Displacement owed but not yet written. Moves add up here until something is shown, so
    // neighbouring ones become one number or cancel out.
    double pending = canMove ? plan.prefix : 0;
    std::string segment;
    const auto flush = [&] {
      if (!segment.empty()) out += HexString(segment);
      segment.clear();
    };
    // Kept glyphs are flushed first, so that the number lands after them; with nothing owed, the
    // current string simply goes on.
    const auto move = [&] {
      if (std::abs(pending) < 1e-6) return;
      flush();
      out += " " + ContentNumber(pending) + " ";
      pending = 0;
    };
    for (const uint32_t index : elements) {
      const CContentOperand& operand = program.Operands()[index];
      if (operand.kind == CContentOperand::Kind::number) {
        // What is owed goes before the array's own number, which is copied as it is spelled.
        move();
        flush();
        out += " " + std::string(program.Text(operand.begin, operand.end)) + " ";
        continue;
      }
      const std::string_view bytes = operand.bytes;
      bool touched = false;
      for (const auto& [key, value] : plan.insertions)
        touched = touched || key.first == index;
      for (const GlyphKey& key : plan.removed)
        touched = touched || key.first == index;
      for (const auto& [key, value] : plan.after)
        touched = touched || key.first == index;
      // A string without changes keeps its source spelling, literal or hex; only touched strings
      // are taken apart by code.
      if (!touched) {
        move();
        flush();
        out += std::string(program.Text(operand.begin, operand.end));
        continue;
      }
      for (std::size_t at = 0; at < bytes.size();) {
        uint32_t code = 0;
        // The font tells how many bytes a code takes; stepping by that length makes the offsets
        // match those of KeyOf.
        const std::size_t length = run.font->NextCode(bytes, at, code);
        const GlyphKey key{index, static_cast<uint32_t>(at)};
        // Comes before the removal check because the same glyph is usually removed too: its
        // advance must count after the new value, not push it right.
        if (const auto insertion = plan.insertions.find(key); insertion != plan.insertions.end()) {
          move();
          flush();
          out += Inserted(run, insertion->second);
          // In the run's own font and scale the way back nets with the removed advances: at size
          // 10, a value 30 wide over one 35 wide gives 3000 - 3500 = -500, 5 units right to where
          // the next glyph stood.
          if (!Apart(insertion->second) && canMove) pending += insertion->second.back;
        }
        if (plan.removed.count(key) != 0) {
          if (plan.keepAdvances && canMove) pending -= Advance(run, code, length) * perThousand;
        } else {
          move();
          segment.append(bytes.substr(at, length));
        }
        // Looked up for removed glyphs too, since the shift of the followers is keyed to the old
        // value's last glyph.
        if (const auto after = plan.after.find(key); after != plan.after.end() && canMove)
          pending += after->second;
        at += length;
      }
    }
    // Written even when no glyph follows, because a later operation without positioning of its own
    // starts where this one leaves the pen.
    move();
    flush();
    out += "] TJ";
    return out;
  }

  // The pen's move of one glyph in text space, as the interpreter placed it.
  static double Advance(const CShowRun& run, uint32_t code, std::size_t length) {
    // An unknown width counts as 0. With width 0.5, size 10, character spacing 0.2 and scale 1 the
    // move is 5.2.
    const std::optional<double> width = run.font->Advance(code);
    const double spacing = run.charSpacing + (length == 1 && code == 32 ? run.wordSpacing : 0);
    return (width.value_or(0) * run.fontSize + spacing) * run.scale;
  }

  // Whether the value is shown by a text operation of its own (in another font or scale).
  static bool Apart(const CInsertion& insertion) {
    // The tolerance keeps mere rounding of the scale from splitting the operation.
    return insertion.fallback || std::abs(insertion.scale - 1) > 1e-9;
  }

  // The value's string; shown apart, between the operation's parts, with the move that
  // brings the pen back (else the caller moves it back with the rest).
  std::string Inserted(const CShowRun& run, const CInsertion& insertion) {
    const bool scaled = std::abs(insertion.scale - 1) > 1e-9;
    std::string shown = HexString(insertion.codes);
    if (!Apart(insertion)) return shown;
    // Stands inside the condensed array, so Tz shrinks it along with the glyphs: 40 units at size
    // 10 and scale 0.9 advance 36, and 4000 moves back 36.
    if (insertion.back != 0) shown += " " + ContentNumber(insertion.back);
    // Tf and Tz cannot stand inside an array, so the running one is closed here and a new one
    // opened at the end for Render to go on with.
    std::string out = "] TJ ";
    const std::string size = ContentNumber(run.fontSize);
    // at() throws for a program without an entry, so the caller must name the fallback font for
    // each program that may need it.
    if (insertion.fallback) out += NameText(fallbackNames.at(run.program)) + " " + size + " Tf ";
    // A run at scale 1.2 with a value condensed to 0.9 gets 108 Tz, then 120 Tz again, so that the
    // text after it keeps its scale.
    if (scaled) out += ContentNumber(run.scale * 100 * insertion.scale) + " Tz ";
    out += "[" + shown + "] TJ ";
    if (scaled) out += ContentNumber(run.scale * 100) + " Tz ";
    if (insertion.fallback) out += NameText(run.fontName) + " " + size + " Tf ";
    return out + "[";
  }

  const CPageLayout& layout;
  const CReaderText& words;
  const CBox& box;
  int32_t page;
  const std::map<uint32_t, std::string>& fallbackNames;
  const CPdfFont& fallback;
  CGlyphWriting& writing;
  CPageLines lines;
  std::map<std::pair<uint32_t, uint32_t>, COperationPlan> plans;  // by program, operation
  std::map<const CPdfFont*, std::vector<uint32_t>> shownCodes;
  std::map<uint32_t, std::vector<uint32_t>> positioning;  // by program
  std::set<uint32_t> fallbackPrograms;
};

}  // namespace

std::string ContentNumber(double value) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  // Fixed notation because PDF numbers have no exponent form, and to_chars because it ignores the
  // locale. 12.5 gives 12.5000, cut to 12.5; 100 gives 100.0000, cut to 100.
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  std::string out(text, result.ptr);
  if (out.find('.') != std::string::npos) {
    while (!out.empty() && out.back() == '0')
      out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
  }
  // A tiny negative such as -0.00001 rounds to -0.0000 and is cut to -0.
  if (out == "-0" || out.empty()) out = "0";
  return out;
}

void WriteGlyphEdits(const CPageLayout& layout, const CReaderText& words, const CBox& visibleBox,
                     int32_t page, const std::vector<CGlyphEdit>& edits,
                     const std::map<uint32_t, std::string>& fallbackNames, const CPdfFont& fallback,
                     CGlyphWriting& writing) {
  // One writer serves the whole page, so lines, shown codes and positioning counts are worked out
  // once; its results are added to what `writing` already holds.
  CWriter writer(layout, words, visibleBox, page, fallbackNames, fallback, writing);
  for (const CGlyphEdit& edit : edits)
    writer.Plan(edit);
  writer.Finish();
}

}  // namespace pdf
