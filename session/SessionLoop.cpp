/*
 * Carries a job's notices from the worker to the owner thread through one mutex-guarded queue. A
 * progress report blocks the worker until RunUntil stores the session's answer, while a completion
 * notice is queued without waiting. Shutdown ends such a wait with a refusal and drops whatever is
 * still queued.
 */
#include "session/SessionLoop.h"

namespace ostrel {

CSessionLoop::~CSessionLoop() {
  // Must come before the reset: destroying the session joins the worker, which could otherwise
  // wait forever for an answer.
  Shutdown();
  session_.reset();
}

void CSessionLoop::Shutdown() {
  std::lock_guard<std::mutex> lock(mutex_);
  shutDown_ = true;
  for (Notice& notice : queue_) {
    if (notice.progress != nullptr) notice.progress->answered = true;
  }
  queue_.clear();
  changed_.notify_all();
}

void CSessionLoop::CloseWindow() {
  if (session_ == nullptr || session_->CanClose()) closed_ = true;
}

void CSessionLoop::PostCompletion(CompletionKind kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (shutDown_) return;
  queue_.push_back(Notice{nullptr, kind});
  changed_.notify_all();
}

bool CSessionLoop::SendProgress(const std::string& text, int percent) {
  Progress progress{text, percent};
  std::unique_lock<std::mutex> lock(mutex_);
  if (shutDown_) return false;
  queue_.push_back(Notice{&progress});
  changed_.notify_all();
  changed_.wait(lock, [&] { return progress.answered; });
  return progress.answer;
}

void CSessionLoop::RunUntil(const std::function<bool()>& done) {
  while (!closed_ && !done()) {
    OnIdle();
    std::unique_lock<std::mutex> lock(mutex_);
    // On a timeout the loop rechecks closed_ and done(), so a change in either needs no
    // notification.
    if (!changed_.wait_for(lock, kIdleInterval, [this] { return !queue_.empty(); })) continue;
    const Notice notice = queue_.front();
    queue_.pop_front();
    lock.unlock();
    if (notice.progress != nullptr) {
      // The worker waits on the report; it is answered outside the lock.
      const bool answer = session_ != nullptr &&
                          session_->OnProgress(notice.progress->text, notice.progress->percent);
      // Once answered is visible the worker may return and destroy the report, so both fields are
      // written under the lock.
      lock.lock();
      notice.progress->answer = answer;
      notice.progress->answered = true;
      changed_.notify_all();
    } else if (session_ != nullptr) {
      session_->OnCompletion(notice.kind);
    }
  }
}

}  // namespace ostrel
