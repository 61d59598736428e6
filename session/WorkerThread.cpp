/*
 * Creates the thread for one job and releases it, so a finished job still blocks Start until Join.
 */
#include "session/WorkerThread.h"

#include <system_error>

namespace ostrel {

bool CWorkerThread::Start(Job job) {
  if (IsRunning()) return false;
  stop_ = std::stop_source();
  try {
    thread_ = std::jthread([this, job = std::move(job)] { job(*this); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CWorkerThread::Join() {
  if (!thread_.joinable()) return;
  // A thread that joins itself would deadlock, so the worker detaches instead.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

}  // namespace ostrel
