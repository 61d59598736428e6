#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "session/RebrandSession.h"
#include "session/SessionOwner.h"

namespace ostrel {

// An owner thread for a session outside a window (the command-line tool, tests): a queue
// that the worker fills with progress reports, which block it until the owner thread has
// answered them, and completion notices, which do not. The loop owns its session, so the
// session is destroyed (and its worker joined) before the queue goes away.
//
// Derived classes show the state, progress and messages; the owner thread calls RunUntil.
class CSessionLoop : public ISessionOwner {
 public:
  CSessionLoop() = default;
  // Refuses every later progress report, then destroys the session.
  ~CSessionLoop() override;
  CSessionLoop(const CSessionLoop&) = delete;
  CSessionLoop& operator=(const CSessionLoop&) = delete;

  // Creates the session this loop serves (a class derived from CRebrandSession for tests).
  template <class Session = CRebrandSession>
  Session& CreateSession() {
    auto session = std::make_unique<Session>(*this);
    Session& result = *session;
    session_ = std::move(session);
    return result;
  }
  CRebrandSession& Session() { return *session_; }

  // Dispatches notices on the calling (owner) thread until done() is true or the owner
  // was closed. Before each notice, and at least every idle interval, it calls OnIdle.
  void RunUntil(const std::function<bool()>& done);
  // True once a close request passed the session's close rule.
  bool Closed() const { return closed_; }

  void CloseWindow() override;
  void PostCompletion(CompletionKind kind) override;
  bool SendProgress(const std::string& text, int percent) override;

 protected:
  virtual void OnIdle() {}
  static constexpr std::chrono::milliseconds kIdleInterval{50};

 private:
  // A progress report lives on the waiting worker's stack until it is answered.
  struct Progress {
    std::string text;
    int percent = 0;
    bool answered = false;
    bool answer = false;
  };
  struct Notice {
    Progress* progress = nullptr;  // null for a completion notice
    CompletionKind kind = CompletionKind::Load;
  };
  void Shutdown();

  std::unique_ptr<CRebrandSession> session_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Notice> queue_;
  bool shutDown_ = false;
  bool closed_ = false;
};

}  // namespace ostrel
