#include "pdf/document/ObjectIndex.h"

#include <algorithm>

namespace pdf {
namespace {

uint64_t Key(int number, int generation) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(number)) << 32) |
         static_cast<uint32_t>(generation);
}

// Numbers up to a few times the objects added so far (and a floor for small tables) are
// kept in the array: a file that numbers its objects sparsely cannot make it large.
constexpr std::size_t kDenseFloor = 4096;
constexpr std::size_t kDensePerObject = 4;

}  // namespace

void CObjectIndex::Clear() {
  dense_.clear();
  sparse_.clear();
  otherGenerations_.clear();
  added_ = 0;
}

const CObjectIndex::Last* CObjectIndex::LastOf(int number) const {
  if (number >= 0 && static_cast<std::size_t>(number) < dense_.size() &&
      dense_[static_cast<std::size_t>(number)].Present()) {
    return &dense_[static_cast<std::size_t>(number)];
  }
  const auto found = sparse_.find(number);
  return found == sparse_.end() ? nullptr : &found->second;
}

CObjectIndex::Last& CObjectIndex::LastFor(int number) {
  if (number >= 0) {
    const std::size_t n = static_cast<std::size_t>(number);
    const std::size_t bound = kDenseFloor + kDensePerObject * added_;
    if (n >= dense_.size() && n < bound)
      dense_.resize(std::min(std::max(n + 1, dense_.size() * 2), bound));
    if (n < dense_.size()) {
      Last& last = dense_[n];
      // A number met while the array was shorter moves into it.
      if (!last.Present() && !sparse_.empty()) {
        if (const auto found = sparse_.find(number); found != sparse_.end()) {
          last = found->second;
          sparse_.erase(found);
        }
      }
      return last;
    }
  }
  return sparse_[number];
}

void CObjectIndex::Add(int number, int generation, std::size_t position) {
  ++added_;
  Last& last = LastFor(number);
  // The map holds the last position of every generation of the number but the newest
  // object's, which `last` holds: the generation `last` leaves goes there.
  if (last.Present() && last.generation != generation) {
    otherGenerations_.insert_or_assign(Key(number, last.generation), last.position);
  }
  last = {static_cast<uint32_t>(position), generation};
}

std::optional<std::size_t> CObjectIndex::Find(int number, int generation) const {
  const Last* last = LastOf(number);
  if (last == nullptr) return std::nullopt;
  if (last->generation == generation) return last->position;
  const auto found = otherGenerations_.find(Key(number, generation));
  if (found == otherGenerations_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::size_t> CObjectIndex::FindByNumber(int number) const {
  const Last* last = LastOf(number);
  return last == nullptr ? std::nullopt : std::optional<std::size_t>(last->position);
}

}  // namespace pdf
