#include "platform/Interrupt.h"

#include <atomic>

#include "platform/File.h"
#include "platform/InterruptState.h"

namespace ostrel::platform {
namespace detail {

std::atomic<int> gInterrupts{0};
static_assert(std::atomic<int>::is_always_lock_free);

bool OnInterrupt(bool forceful) {
  const int count = ++gInterrupts;
  const bool nothingCommitting = AbandonPendingSaves();
  // Once a file took its place, the program ends on its own in a moment and says so.
  return (forceful || count > 1) && nothingCommitting && !AnySaveCommitted();
}

}  // namespace detail

bool InterruptRequested() {
  return detail::gInterrupts.load() != 0;
}

void ResetInterrupt() {
  detail::gInterrupts.store(0);
}

void RequestInterruptForTesting() {
  detail::OnInterrupt(false);
}

}  // namespace ostrel::platform
