// Changes to a content stream's bytes: stretches replaced by new bytes. Everything between
// them is written as it was read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pdf {

class CContentEdits {
 public:
  struct CEdit {
    uint32_t begin = 0;  // the stretch [begin, end) of the original bytes
    uint32_t end = 0;
    std::string bytes;  // what stands there instead
  };

  // Replaces [begin, end) by `bytes`; an earlier edit whose stretch overlaps it is dropped.
  void Replace(uint32_t begin, uint32_t end, std::string bytes);
  // Inserts `bytes` at `at`, after what was inserted there before.
  void Insert(uint32_t at, std::string bytes) { Replace(at, at, std::move(bytes)); }

  bool Empty() const { return edits.empty(); }
  const std::vector<CEdit>& Get() const { return edits; }
  // The size of `original` with the edits applied, and the bytes themselves.
  std::size_t SizeOver(std::string_view original) const;
  std::string ApplyTo(std::string_view original) const;

 private:
  std::vector<CEdit> edits;  // ordered by begin, none overlapping another
};

}  // namespace pdf
