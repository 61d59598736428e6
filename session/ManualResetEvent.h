#pragma once

#include <condition_variable>
#include <mutex>

namespace ostrel {

// An event that stays signalled from Set until Reset; any thread may use it.
class CManualResetEvent {
 public:
  void Set();
  void Reset();
  // Tests the event without waiting.
  bool IsSet() const;
  // Waits until the event is signalled.
  void Wait() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable signalled_;
  bool set_ = false;
};

}  // namespace ostrel
