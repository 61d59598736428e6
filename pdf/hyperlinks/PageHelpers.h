// Work on many pages at once: the helper threads behind the page models and the page-text
// search.
#pragma once

#include <cstddef>
#include <functional>

namespace pdf {

// Calls `work(i)` once for every i below `count`, on up to `threads` threads, the calling
// thread among them (the others are lent by CHelperPool::Shared()); each takes the next i
// until none is left. `work` must not throw: it keeps what it makes (and any error) in the
// caller's place for item i. A helper that cannot be had leaves its share to the others.
// Returns once every item is done. Safe to call from several threads at once and from `work`.
void ForEachItemOnHelpers(std::size_t count, int threads,
                          const std::function<void(std::size_t)>& work);

}  // namespace pdf
