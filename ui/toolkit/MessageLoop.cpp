/*
 * Pumps the calling thread's messages and offers each one to the registered filters before it is
 * dispatched. Loops on one thread form a chain through m_previous, so a nested loop is current
 * until it is destroyed.
 */
#include "ui/toolkit/MessageLoop.h"

#include <algorithm>

namespace ostrel::ui {
namespace {

thread_local CMessageLoop* t_current = nullptr;

}  // namespace

CMessageLoop::CMessageLoop() : m_previous(t_current) {
  t_current = this;
}

CMessageLoop::~CMessageLoop() {
  if (t_current == this) t_current = m_previous;
}

CMessageLoop* CMessageLoop::GetCurrent() {
  return t_current;
}

void CMessageLoop::AddMessageFilter(IMessageFilter* filter) {
  // The pointer is not owned: a filter must be removed before it is destroyed. One added twice is
  // called twice, and each removal drops one entry.
  if (filter != nullptr) m_filters.push_back(filter);
}

bool CMessageLoop::RemoveMessageFilter(IMessageFilter* filter) {
  auto found = std::find(m_filters.begin(), m_filters.end(), filter);
  if (found == m_filters.end()) return false;
  m_filters.erase(found);
  return true;
}

bool CMessageLoop::PreTranslateMessage(MSG* message) {
  // A filter may remove itself (or another) while it runs: walk a copy.
  const std::vector<IMessageFilter*> filters = m_filters;
  for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
    // A filter removed by an earlier one in this pass may already be destroyed, so it is skipped.
    // The newest filter goes first: with A then B added, B can remove A before A is called.
    if (std::find(m_filters.begin(), m_filters.end(), *it) == m_filters.end()) continue;
    if ((*it)->PreTranslateMessage(message)) return true;
  }
  return false;
}

int CMessageLoop::Run() {
  MSG message{};
  for (;;) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    // GetMessage has three outcomes: -1 is an error, 0 is WM_QUIT with the exit code in wParam,
    // anything else is a message.
    if (got == -1) return -1;
    if (got == 0) return static_cast<int>(message.wParam);
    if (!PreTranslateMessage(&message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

}  // namespace ostrel::ui
