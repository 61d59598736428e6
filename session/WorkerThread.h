#pragma once

#include <functional>
#include <stop_token>
#include <thread>

namespace ostrel {

// Runs one job at a time on its own thread. The thread being joinable is the program's
// "operation in progress" indicator: it is set by Start and cleared only by Join.
class CWorkerThread {
 public:
  using Job = std::function<void(CWorkerThread&)>;

  CWorkerThread() = default;
  // Joins a job that is still running (std::jthread asks it to stop first).
  ~CWorkerThread() = default;
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // Starts job on a new thread with a fresh cancel request. False when a job is already
  // running or the thread cannot be created.
  bool Start(Job job);
  // Waits for the job to end (without waiting when called on the worker itself) and
  // clears the running indicator.
  void Join();
  bool IsRunning() const { return thread_.joinable(); }

  // The owner asks the job to stop; the job polls IsCancelled without waiting. Any thread.
  void Cancel() { stop_.request_stop(); }
  bool IsCancelled() const { return stop_.stop_requested(); }

 private:
  // Replaced only by Start, before the job's thread exists, so the job reads it unraced.
  std::stop_source stop_;
  std::jthread thread_;
};

}  // namespace ostrel
