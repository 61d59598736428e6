/*
 * A flag guarded by a mutex, with a condition variable that wakes every waiting thread once the
 * flag is set.
 */
#include "session/ManualResetEvent.h"

namespace ostrel {

void CManualResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
  }
  // Notified after unlocking, so woken threads do not run straight into a held mutex.
  signalled_.notify_all();
}

void CManualResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool CManualResetEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

void CManualResetEvent::Wait() const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate handles spurious wakeups and returns at once if the event is already set.
  signalled_.wait(lock, [this] { return set_; });
}

}  // namespace ostrel
