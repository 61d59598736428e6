// The checks of a value the user gives a row, in one place: the row's mark, the hint line
// (while typing too) and the rebrand's refusal all read what they find.
#pragma once

#include <string_view>
#include <vector>

#include "session/HyperlinkRow.h"
#include "session/ValueFinding.h"

namespace ostrel {

// What giving `row` the value `value` would bring, worst kind first (refusals, warnings,
// notes). The row's own URL text brings nothing: it is what the document holds.
std::vector<CValueFinding> CheckValue(const CHyperlinkRow& row, std::u16string_view value);

// Whether a value reads as an address of the row's kind: a typed address as readers' link
// finders find one (http://, https://, www. or mailto: and something after it), a link
// annotation's as an absolute address (a scheme, ":" and something after it); neither holds
// white space.
bool IsTypedAddress(std::u16string_view value);
bool IsLinkAddress(std::u16string_view value);

bool HasFinding(const std::vector<CValueFinding>& findings, CValueFinding::Cause cause);

// Adds the findings of `more` to `findings`, one per cause (the characters of unwritable
// ones merged), and keeps them worst first.
void MergeFindings(std::vector<CValueFinding>& findings, const std::vector<CValueFinding>& more);

}  // namespace ostrel
