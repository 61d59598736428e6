// The tokens around a page's strings: what the fallback font's code reads for the size in
// force and the operator that shows a string.
#include "pdf/hyperlinks/RawTokenScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::test {
namespace {

using pdf::CRawTokenScanner;
using pdf::RawTokenKind;

// "kind:text" per token.
std::vector<std::string> Tokens(std::string_view raw) {
  // Indexed by the numeric value of the token kind, so the order here must follow the enumerators
  // of RawTokenKind.
  static const char* const kKinds[] = {"number", "name", "op", "[", "]", "other"};
  std::vector<std::string> out;
  CRawTokenScanner scanner(raw);
  while (const auto token = scanner.Next())
    out.push_back(std::string(kKinds[static_cast<int>(token->kind)]) + ":" +
                  std::string(token->text));
  return out;
}

// Text that merely looks like an operator must not be reported as one. In "%Tj\r/F2" the comment
// runs up to the line end, so Tj is skipped and the name comes first. An inline image is one token
// from BI to EI, which keeps the Tf in its data hidden.
TEST(CRawTokenScanner, FindsOperandsAndOperators) {
  struct Case {
    const char* name;
    std::string raw;
    std::vector<std::string> tokens;
  } cases[] = {
      {"font and size", " /F1 11.95 Tf\n", {"name:/F1", "number:11.95", "op:Tf"}},
      {"kerning in an array", "] -326.5 [", {"]:]", "number:-326.5", "[:["}},
      {"comments are white space", "%Tj\r/F2%x\n9 Tf", {"name:/F2", "number:9", "op:Tf"}},
      {"strings and dictionaries are passed over",
       "/P <</MCID 0>> BDC (a) <41> true Tj",
       {"name:/P", "other:<<", "name:/MCID", "number:0", "other:>>", "op:BDC", "other:(a)",
        "other:<41>", "other:true", "op:Tj"}},
      {"an inline image whose data holds operators",
       "BI /W 1 /H 1 ID \x01 Tf ] EI Q",
       {"other:BI /W 1 /H 1 ID \x01 Tf ] EI", "op:Q"}},
      {"an unclosed string ends the run", "12 (open", {"number:12", "other:(open"}},
  };
  // An unclosed string takes the rest of the input as its last token, so the scan still ends.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tokens(c.raw), c.tokens);
  }
}

}  // namespace
}  // namespace ostrel::test
