/*
 * Judges a proposed value for a hyperlink row and gathers the results as findings ordered by
 * severity. CheckValue first settles the cases that need no further look (no result, unchanged
 * text, blank value), then picks its address test by whether the row's result is a plain-text
 * hyperlink, the one kind that also gets font and layout checks. MergeFindings folds one such list
 * into another, so findings for several rows can be shown as one list. Both end with the same
 * stable sort, and nothing is kept between calls.
 */
#include "session/ValueCheck.h"

#include <algorithm>

#include "pdf/hyperlinks/FontRepertoire.h"
#include "pdf/hyperlinks/PlainTextHyperlink.h"
#include "session/MessageTexts.h"

namespace ostrel {
namespace {

// The set is fixed here, so the answer does not depend on the locale. It includes the no-break
// space (0xA0) and the zero width space (0x200B), which a user may paste without seeing them.
bool IsSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200B) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool HasSpace(std::u16string_view value) {
  return std::any_of(value.begin(), value.end(), IsSpace);
}

char16_t Lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool StartsWithNoCase(std::u16string_view value, std::u16string_view prefix) {
  if (value.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(value[i]) != prefix[i]) return false;
  return true;
}

// Severity is the declaration order of Kind; reordering its enumerators changes what counts as
// worst.
int Rank(CValueFinding::Kind kind) {
  return static_cast<int>(kind);
}

void SortWorstFirst(std::vector<CValueFinding>& findings) {
  std::stable_sort(
      findings.begin(), findings.end(),
      [](const CValueFinding& a, const CValueFinding& b) { return Rank(a.kind) < Rank(b.kind); });
}

}  // namespace

bool IsTypedAddress(std::u16string_view value) {
  if (HasSpace(value)) return false;
  for (std::u16string_view prefix : {u"http://", u"https://", u"www.", u"mailto:"}) {
    if (StartsWithNoCase(value, prefix) && value.size() > prefix.size()) return true;
  }
  return false;
}

bool IsLinkAddress(std::u16string_view value) {
  if (HasSpace(value) || value.empty()) return false;
  // scheme = letter *( letter / digit / "+" / "-" / "." ), then ":" and the rest.
  const auto isLetter = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  };
  if (!isLetter(value[0])) return false;
  std::size_t at = 1;
  while (at < value.size() && (isLetter(value[at]) || (value[at] >= u'0' && value[at] <= u'9') ||
                               value[at] == u'+' || value[at] == u'-' || value[at] == u'.'))
    ++at;
  return at < value.size() && value[at] == u':' && at + 1 < value.size();
}

std::vector<CValueFinding> CheckValue(const CHyperlinkRow& row, std::u16string_view value) {
  using Kind = CValueFinding::Kind;
  using Cause = CValueFinding::Cause;
  std::vector<CValueFinding> findings;
  if (row.result == nullptr || value == row.result->GetValue()) return findings;
  // An empty value also lands here, since all_of holds for an empty range. Returning now leaves
  // the refusal as the only finding.
  if (std::all_of(value.begin(), value.end(), IsSpace)) {
    findings.push_back({Kind::kRefusal, Cause::kEmpty, texts::kEmptyValue, {}});
    return findings;
  }
  const auto* typed = dynamic_cast<const pdf::CPlainTextHyperlink*>(row.result);
  const std::u16string text(value);
  if (typed != nullptr) {
    const std::u16string unwritable = typed->Unwritable(text);
    if (!unwritable.empty()) {
      findings.push_back({Kind::kRefusal, Cause::kUnwritable,
                          texts::UnwritableValue(row.result->GetPage(), unwritable), unwritable});
    }
  }
  if (typed != nullptr ? !IsTypedAddress(value) : !IsLinkAddress(value)) {
    findings.push_back({Kind::kWarning,
                        Cause::kNotAnAddress,
                        typed != nullptr ? texts::kNotATypedAddress : texts::kNotALinkAddress,
                        {}});
  }
  if (typed != nullptr &&
      typed->HowWritten(text) == pdf::CPlainTextHyperlink::Writing::kFallbackFont) {
    findings.push_back({Kind::kNote, Cause::kFallbackFont, texts::kFallbackFont, {}});
  }
  if (typed != nullptr) {
    // How it sits in its place: condensed, or the rest of its line moved.
    const pdf::CFit fit = typed->Fit(text);
    if (fit.scale < 1) {
      std::vector<std::u16string> leaving = fit.leavingWords;
      if (fit.valueLeaves) leaving.insert(leaving.begin(), text);
      // The percentage is truncated, and the small addend keeps a product just under a whole
      // number from losing one: in double arithmetic 0.29 * 100 falls slightly below 29.
      findings.push_back(
          {Kind::kNote,
           Cause::kLayout,
           texts::LayoutOfValue(row.result->GetPage(), static_cast<int>(fit.scale * 100 + 1e-9),
                                fit.movedPoints, leaving),
           {}});
    }
  }
  SortWorstFirst(findings);
  return findings;
}

bool HasFinding(const std::vector<CValueFinding>& findings, CValueFinding::Cause cause) {
  return std::any_of(findings.begin(), findings.end(),
                     [cause](const CValueFinding& f) { return f.cause == cause; });
}

void MergeFindings(std::vector<CValueFinding>& findings, const std::vector<CValueFinding>& more) {
  for (const CValueFinding& finding : more) {
    auto same = std::find_if(findings.begin(), findings.end(),
                             [&](const CValueFinding& f) { return f.cause == finding.cause; });
    if (same == findings.end()) {
      findings.push_back(finding);
      continue;
    }
    // For other causes the finding already in the list stands, with its own text.
    if (finding.cause != CValueFinding::Cause::kUnwritable || finding.text == same->text) continue;
    const std::u16string_view characters = finding.characters;
    for (std::size_t at = 0; at < characters.size();) {
      const std::size_t length = pdf::CharacterLength(characters, at);
      pdf::AppendCharacterOnce(same->characters, characters.substr(at, length));
      at += length;
    }
    // Members on several pages: the text names no one page.
    same->text = texts::UnwritableValue(0, same->characters);
  }
  // Appended findings may outrank earlier ones: a refusal added after a note must move to the
  // front.
  SortWorstFirst(findings);
}

}  // namespace ostrel
