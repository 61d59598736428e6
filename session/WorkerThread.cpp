#include "session/WorkerThread.h"

#include <system_error>

namespace ostrel {

CWorkerThread::~CWorkerThread() {
  Join();
}

bool CWorkerThread::Start(Job job) {
  if (IsRunning()) return false;
  cancel_.Reset();
  try {
    thread_ = std::thread([this, job = std::move(job)] { job(*this); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CWorkerThread::Join() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

}  // namespace ostrel
