#pragma once
// A session owner for tests: the portable session loop, recording what the window would
// show, answering Yes/No questions as told, and running a hook on every progress shown
// (on the owner thread, where a window would react to a click).

#include <functional>
#include <string>
#include <vector>

#include "session/SessionLoop.h"

namespace ostrel::testing {

struct ShownMessage {
  std::u16string text;
  std::u16string caption;
  MessageStyle style;
  std::u16string advice;
  std::u16string details;
  // The state last shown before the message (None when none was).
  SessionState shownIn;
};

class CTestOwner : public CSessionLoop {
 public:
  void SetState(SessionState state) override { states.push_back(state); }
  void ShowProgress(const std::u16string& text, int position) override {
    progress.emplace_back(text, position);
    if (onProgress) onProgress(text, position);
  }
  MessageAnswer ShowMessage(const CSessionMessage& message) override {
    messages.push_back({message.text, message.caption, message.style, message.advice,
                        message.details, states.empty() ? SessionState::None : states.back()});
    if (message.style != MessageStyle::YesNo) return MessageAnswer::Ok;
    // A message box runs a loop of its own: notices may be handled before the answer.
    if (onQuestion) onQuestion();
    return answer;
  }

  // Runs the loop until the session is back in Ready with no job, or the owner closed.
  void RunUntilIdle() {
    RunUntil(
        [this] { return !Session().IsJobRunning() && Session().State() == SessionState::Ready; });
  }

  std::vector<SessionState> states;
  std::vector<std::pair<std::u16string, int>> progress;
  void ShowNotice(const std::u16string& text) override { notices.push_back(text); }

  std::vector<ShownMessage> messages;
  std::vector<std::u16string> notices;
  MessageAnswer answer = MessageAnswer::No;
  std::function<void(const std::u16string&, int)> onProgress;
  std::function<void()> onQuestion;
};

}  // namespace ostrel::testing
