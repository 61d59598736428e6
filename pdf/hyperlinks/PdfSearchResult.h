// One value found by CHyperlinkDocument::Search. Results are independent of the document they were
// found in; the run-time class tells where a value was found (CAnnotatedHyperlink,
// CPlainTextHyperlink, or this class itself for a text-stream result).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pdf {

// Values of CPdfSearchResult::GetType().
inline constexpr std::int32_t kResultUndefined = 0;
inline constexpr std::int32_t kResultText = 1;
inline constexpr std::int32_t kResultHyperlink = 2;

class CPdfSearchResult {
 public:
  CPdfSearchResult() = default;
  CPdfSearchResult(const CPdfSearchResult& other) = default;  // copies all six fields
  CPdfSearchResult& operator=(const CPdfSearchResult& other) = default;
  virtual ~CPdfSearchResult() = default;

  const std::u16string& GetValue() const { return value; }
  void SetValue(const std::u16string& v) { value = v; }
  std::int32_t GetType() const { return type; }
  void SetType(std::int32_t t) { type = t; }
  // Where the value was found: for a text result or a typed address the position of the value
  // (of its start bracket) in the page's plain text; for a link annotation its object number,
  // followed by the start bracket's position in the target for a bracketed value.
  const std::vector<std::int32_t>& GetIds() const { return ids; }
  void SetIds(const std::vector<std::int32_t>& list) { ids = list; }
  std::int32_t GetPage() const { return page; }  // 1-based
  void SetPage(std::int32_t p) { page = p; }
  const std::u16string& GetStartBracket() const { return startBracket; }
  void SetStartBracket(const std::u16string& b) { startBracket = b; }
  const std::u16string& GetEndBracket() const { return endBracket; }
  void SetEndBracket(const std::u16string& b) { endBracket = b; }

 private:
  std::u16string value;
  std::int32_t type = kResultUndefined;
  std::vector<std::int32_t> ids;
  std::int32_t page = 0;
  std::u16string startBracket;
  std::u16string endBracket;
};

// The list Search appends to; the caller owns the results.
using CPdfSearchResultList = std::vector<std::unique_ptr<CPdfSearchResult>>;

}  // namespace pdf
