#include "pdf/hyperlinks/ValuePlace.h"

#include <algorithm>
#include <cmath>

namespace pdf {
namespace {

// A word's gap that a new value leaves before the next glyph of its line, in ems.
constexpr double kKeptGap = 0.25;
// Lines of one text block stand this many ems apart at most.
constexpr double kBlockLineStep = 2.0;

bool IsBlank(const CPlacedGlyph& glyph) {
  for (const char16_t c : glyph.text)
    if (!IsReaderSpace(c)) return false;
  return true;
}

// Coordinates along and across a line that starts at (x, y) in direction (ux, uy).
struct CAxis {
  double x = 0;
  double y = 0;
  double ux = 1;
  double uy = 0;

  double Along(double px, double py) const { return (px - x) * ux + (py - y) * uy; }
  double Across(double px, double py) const { return (py - y) * ux - (px - x) * uy; }
};

// The reader's word that holds glyph `glyph`'s first character; empty when none.
std::u16string_view WordOfGlyph(const CReaderText& words, uint32_t glyph) {
  // The characters come glyph by glyph, in order.
  const auto c = std::lower_bound(words.glyphOf.begin(), words.glyphOf.end(), glyph);
  if (c == words.glyphOf.end() || *c != glyph) return {};
  const uint32_t index = static_cast<uint32_t>(c - words.glyphOf.begin());
  const auto it = std::upper_bound(words.wordStart.begin(), words.wordStart.end(), index);
  return words.words[static_cast<std::size_t>(it - words.wordStart.begin()) - 1].text;
}

// How far from the axis's start, along it, the point leaves `box` (0 when it starts outside).
double DistanceToBoxEdge(const CAxis& axis, const CBox& box) {
  double exit = std::numeric_limits<double>::infinity();
  const auto bound = [&](double start, double direction, double low, double high) {
    if (std::abs(direction) < 1e-12) {
      if (start < low || start > high) exit = 0;
      return;
    }
    const double edge = direction > 0 ? high : low;
    exit = std::min(exit, (edge - start) / direction);
  };
  bound(axis.x, axis.ux, box[0], box[2]);
  bound(axis.y, axis.uy, box[1], box[3]);
  return std::max(0.0, exit);
}

}  // namespace

CPageLines FindPageLines(const CPageLayout& layout, const CReaderText& words) {
  CPageLines lines;
  lines.lineOf.resize(layout.glyphs.size());
  for (std::size_t g = 0; g < layout.glyphs.size(); ++g) {
    const bool newLine = g == 0 || words.breaks[g] >= GlyphBreak::line;
    const CPlacedGlyph& glyph = layout.glyphs[g];
    if (newLine) {
      lines.lines.push_back({static_cast<uint32_t>(g),
                             static_cast<uint32_t>(g),
                             {glyph.x, glyph.y, glyph.x, glyph.y}});
    }
    CPageLines::CLine& line = lines.lines.back();
    line.last = static_cast<uint32_t>(g);
    for (const auto& [x, y] :
         {std::pair<double, double>{glyph.x, glyph.y}, {glyph.endX, glyph.endY}}) {
      line.bounds = {std::min(line.bounds[0], x), std::min(line.bounds[1], y),
                     std::max(line.bounds[2], x), std::max(line.bounds[3], y)};
    }
    lines.lineOf[g] = static_cast<uint32_t>(lines.lines.size() - 1);
  }
  return lines;
}

CValuePlace PlaceOf(const CPageLayout& layout, const CPageLines& lines, const CReaderText& words,
                    const CGlyphExtent& extent, const CBox& visibleBox) {
  CValuePlace place;
  if (!extent.shown || extent.firstGlyph >= layout.glyphs.size()) return place;
  const CPlacedGlyph& first = layout.glyphs[extent.firstGlyph];
  const CShowRun& run = layout.runs[first.run];
  place.fontSize = run.fontSize;
  place.charSpacing = run.charSpacing;
  place.wordSpacing = run.wordSpacing;
  place.scale = run.scale;
  const CMatrix& m = run.textToUser;
  place.unitLength = std::hypot(m[0], m[1]);
  if (place.unitLength < 1e-12 || std::abs(run.fontSize * run.scale) < 1e-12) return place;
  CAxis axis{first.x, first.y, m[0] / place.unitLength, m[1] / place.unitLength};
  const double em = std::max<double>(first.size, 1e-6);

  bool known = true;
  for (uint32_t g = extent.firstGlyph; g <= extent.lastGlyph; ++g)
    known = known && layout.glyphs[g].known;
  const CPlacedGlyph& last = layout.glyphs[extent.lastGlyph];
  const double oldEnd = axis.Along(last.endX, last.endY);
  place.oldWidth = oldEnd / place.unitLength;

  // The glyphs after it on its line: the nearest sets the room's end; what they are, by text
  // operation, is what moves when the value does not fit.
  const auto inValue = [&](std::size_t g) {
    return (g >= extent.firstGlyph && g <= extent.lastGlyph) ||
           (extent.continued && g >= extent.continuedFirstGlyph && g <= extent.continuedLastGlyph);
  };
  double next = std::numeric_limits<double>::infinity();
  std::vector<std::pair<uint32_t, CValuePlace::CFollower>> byRun;  // run, its glyphs
  // Only lines whose bounds reach the value's band hold glyphs of it.
  std::vector<uint32_t> candidates;
  for (const CPageLines::CLine& line : lines.lines) {
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const double x : {line.bounds[0], line.bounds[2]}) {
      for (const double y : {line.bounds[1], line.bounds[3]}) {
        const double across = axis.Across(x, y);
        low = std::min(low, across);
        high = std::max(high, across);
      }
    }
    if (low > em / 2 || high < -em / 2) continue;
    for (uint32_t g = line.first; g <= line.last; ++g)
      candidates.push_back(g);
  }
  for (const uint32_t g : candidates) {
    if (inValue(g)) continue;
    const CPlacedGlyph& glyph = layout.glyphs[g];
    if (glyph.text.empty() || IsBlank(glyph)) continue;
    if (std::abs(axis.Across(glyph.x, glyph.y)) > em / 2) continue;
    const double start = axis.Along(glyph.x, glyph.y);
    if (start < oldEnd - em / 100) continue;  // before it, or drawn over it
    next = std::min(next, start);
    const double end = std::max(start, axis.Along(glyph.endX, glyph.endY));
    if (byRun.empty() || byRun.back().first != glyph.run) {
      byRun.push_back({glyph.run, {glyph.run, start, end, {}}});
    } else {
      byRun.back().second.start = std::min(byRun.back().second.start, start);
      byRun.back().second.end = std::max(byRun.back().second.end, end);
    }
    // The reader's word of the glyph, and where it ends so far.
    const std::u16string_view word = WordOfGlyph(words, static_cast<uint32_t>(g));
    auto& shown = byRun.back().second.words;
    if (!word.empty()) {
      if (shown.empty() || shown.back().first != word)
        shown.emplace_back(std::u16string(word), end);
      else
        shown.back().second = std::max(shown.back().second, end);
    }
  }
  for (auto& [run, follower] : byRun)
    place.followers.push_back(std::move(follower));
  std::stable_sort(place.followers.begin(), place.followers.end(),
                   [](const auto& a, const auto& b) { return a.start < b.start; });
  double roomEnd = oldEnd;
  if (std::isfinite(next)) {
    roomEnd = std::max(oldEnd, next - std::min(next - oldEnd, kKeptGap * em));
  } else {
    // It ends its line: the right edge of its text block, the lines next to its own in
    // content order that stand close above and below it and overlap it.
    const uint32_t own = lines.lineOf[extent.firstGlyph];
    double blockStart = axis.Along(layout.glyphs[lines.lines[own].first].x,
                                   layout.glyphs[lines.lines[own].first].y);
    double blockEnd = oldEnd;
    for (const int step : {-1, 1}) {
      double lastAcross = 0;
      for (int64_t l = static_cast<int64_t>(own) + step;
           l >= 0 && l < static_cast<int64_t>(lines.lines.size()); l += step) {
        const CPageLines::CLine& line = lines.lines[static_cast<std::size_t>(l)];
        const CPlacedGlyph& a = layout.glyphs[line.first];
        const CPlacedGlyph& b = layout.glyphs[line.last];
        if (layout.runs[a.run].program != run.program) break;
        const double across = axis.Across(a.x, a.y);
        if (std::abs(across - lastAcross) > kBlockLineStep * em) break;
        const double start = axis.Along(a.x, a.y);
        const double end = axis.Along(b.endX, b.endY);
        if (end < blockStart || start > blockEnd) break;
        blockStart = std::min(blockStart, start);
        blockEnd = std::max(blockEnd, end);
        lastAcross = across;
      }
    }
    roomEnd = std::max(oldEnd, blockEnd);
  }
  place.room = roomEnd / place.unitLength;
  place.em = em;
  place.valueSpace = DistanceToBoxEdge(axis, visibleBox);
  place.known = known;
  return place;
}

std::vector<double> PushFollowers(const std::vector<CValuePlace::CFollower>& followers,
                                  double oldEnd, double newEnd, double em) {
  std::vector<double> shifts;
  double before = oldEnd;  // where what stands before the next one ended, as it was
  double pushed = newEnd;  // and where it ends now
  for (const CValuePlace::CFollower& follower : followers) {
    const double gap = std::max(0.0, follower.start - before);
    const double keep = std::min(gap, kKeptGap * em);
    const double shift = std::max(0.0, pushed + keep - follower.start);
    shifts.push_back(shift);
    before = std::max(before, follower.end);
    pushed = std::max(pushed, follower.end + shift);
  }
  return shifts;
}

CFit FitValue(const CValuePlace& place, double width) {
  CFit fit;
  if (!place.known || width <= place.room || width <= 0) return fit;
  const double least = kLeastScalePercent / 100.0;
  fit.scale = std::max(least, place.room / width);
  if (place.room / width >= least) return fit;
  fit.overflow = width * least - place.room;
  const double oldEnd = place.oldWidth * place.unitLength;
  const double newEnd = (place.room + fit.overflow) * place.unitLength;
  const std::vector<double> shifts = PushFollowers(place.followers, oldEnd, newEnd, place.em);
  fit.movedPoints = shifts.empty() ? fit.overflow * place.unitLength : shifts.front();
  fit.valueLeaves = newEnd > place.valueSpace + 1e-6;
  for (std::size_t i = 0; i < shifts.size(); ++i) {
    for (const auto& [word, end] : place.followers[i].words)
      if (end + shifts[i] > place.valueSpace + 1e-6) fit.leavingWords.push_back(word);
  }
  fit.leavesPage = fit.valueLeaves || !fit.leavingWords.empty();
  return fit;
}

double ShownWidth(const CValuePlace& place, const std::vector<double>& advances,
                  const std::vector<bool>& wordSpaces) {
  double width = 0;
  for (std::size_t i = 0; i < advances.size(); ++i) {
    width += advances[i] * place.fontSize + place.charSpacing +
             (i < wordSpaces.size() && wordSpaces[i] ? place.wordSpacing : 0);
  }
  return width * place.scale;
}

}  // namespace pdf
