// Where in a document's object table the last object with a number, and with a number and
// generation, stands. Object numbers of real files run from 1 up with few gaps, so the last
// object of each number is found by indexing an array; numbers far beyond the table's size
// (or negative ones) go to a hash map. Numbers that occur with several generations keep the
// positions of their other generations in a second map, consulted only for those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pdf {

class CObjectIndex {
 public:
  void Clear();
  // Records that the object at `position` of the table has these numbers; it is the last
  // one with them (and with its number) from now on. Positions stay below 2^32 - 1 (a file
  // of 2 GB holds far fewer objects).
  void Add(int number, int generation, std::size_t position);
  // The position of the last object added with these numbers, or nullopt.
  std::optional<std::size_t> Find(int number, int generation) const;
  // The position of the last object added with this number, whatever its generation.
  std::optional<std::size_t> FindByNumber(int number) const;

 private:
  // Eight bytes: the array holds one for every number.
  struct Last {
    static constexpr uint32_t kAbsent = UINT32_MAX;
    uint32_t position = kAbsent;
    int32_t generation = 0;
    bool Present() const { return position != kAbsent; }
  };
  // The packed (number, generation) key; the hash mixes both halves, since size_t is 32 bits
  // wide on Windows.
  struct KeyHash {
    std::size_t operator()(uint64_t key) const {
      key ^= key >> 33;
      key *= 0xff51afd7ed558ccdULL;
      key ^= key >> 33;
      return static_cast<std::size_t>(key);
    }
  };
  const Last* LastOf(int number) const;
  Last& LastFor(int number);

  std::vector<Last> dense_;                   // by number
  std::unordered_map<int32_t, Last> sparse_;  // numbers the array does not reach
  std::unordered_map<uint64_t, std::size_t, KeyHash> otherGenerations_;
  std::size_t added_ = 0;
};

}  // namespace pdf
