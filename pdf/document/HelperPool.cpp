/*
 * Hands tasks to parked threads, with one mutex guarding the idle list, the helpers' task pointers
 * and the jobs' running counts. Constructing a CJob calls Lend, which sets the task and raises the
 * count; HelperLoop runs the task unlocked, then returns the helper to the idle list and lowers
 * the count. Helpers reach the task and the job state by pointer, so both must outlive the wait
 * for zero.
 */
#include "pdf/document/HelperPool.h"

#include <new>
#include <system_error>

namespace pdf {

CHelperPool::CHelperPool(std::size_t maxHelpers) : maxHelpers_(maxHelpers) {}

CHelperPool::~CHelperPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
    for (const auto& helper : helpers_)
      helper->woken.notify_one();
  }
  // Joined without the mutex, since a woken helper must take it again before it can see ending_
  // and return.
  for (const auto& helper : helpers_)
    helper->thread.join();
}

CHelperPool& CHelperPool::Shared() {
  static CHelperPool& pool = *new CHelperPool(kMaxSharedHelpers);
  return pool;
}

std::size_t CHelperPool::GetThreadCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return helpers_.size();
}

int CHelperPool::Lend(int count, const std::function<void()>& task, CJobState& job) {
  std::lock_guard<std::mutex> lock(mutex_);
  int lent = 0;
  for (; lent < count; ++lent) {
    CHelper* helper = nullptr;
    if (!idle_.empty()) {
      helper = idle_.back();
      idle_.pop_back();
    } else {
      if (helpers_.size() >= maxHelpers_) break;
      try {
        // Room first: once the thread runs, nothing here may fail.
        helpers_.reserve(helpers_.size() + 1);
        // With a slot per helper reserved here, the push_back in HelperLoop never allocates.
        idle_.reserve(helpers_.size() + 1);
        auto started = std::make_unique<CHelper>();
        started->thread = std::thread([this, h = started.get()] { HelperLoop(*h); });
        helper = started.get();
        helpers_.push_back(std::move(started));
      } catch (const std::system_error&) {
        break;  // no thread: the caller and the helpers lent so far share the work
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    helper->task = &task;
    helper->job = &job;
    ++job.running;
    helper->woken.notify_one();
  }
  return lent;
}

void CHelperPool::Wait(CJobState& job) {
  std::unique_lock<std::mutex> lock(mutex_);
  jobDone_.wait(lock, [&] { return job.running == 0; });
}

void CHelperPool::HelperLoop(CHelper& helper) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    helper.woken.wait(lock, [&] { return helper.task != nullptr || ending_; });
    if (helper.task == nullptr) return;  // the pool ends
    std::exception_ptr error;
    lock.unlock();
    try {
      (*helper.task)();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    CJobState& job = *helper.job;
    // Cleared before the next wait, whose condition would otherwise hold at once and run the task
    // again.
    helper.task = nullptr;
    helper.job = nullptr;
    idle_.push_back(&helper);
    if (error && !job.error) job.error = error;
    // Jobs share jobDone_, so all waiters wake and each tests its own count. The job may be gone
    // once the lock is released.
    if (--job.running == 0) jobDone_.notify_all();
  }
}

CHelperPool::CJob::CJob(CHelperPool& pool, int count, const std::function<void()>& task)
    : pool_(pool) {
  lent_ = count > 0 ? pool_.Lend(count, task, state_) : 0;
}

CHelperPool::CJob::~CJob() {
  if (!waited_) pool_.Wait(state_);
}

void CHelperPool::CJob::Wait() {
  pool_.Wait(state_);
  waited_ = true;
  if (state_.error) std::rethrow_exception(state_.error);
}

}  // namespace pdf
