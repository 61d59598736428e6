#pragma once

namespace ostrel {

// What the session is doing; the window shows each state (buttons, list, progress bar).
enum class SessionState : int {
  None = 0,        // initial value while the window is being built
  Starting = 1,    // no job has run yet; also entered just before closing after a failed load
  Loading = 2,     // the load job runs
  Ready = 3,       // hyperlinks are listed; the user may edit, preview and rebrand
  Rebranding = 4,  // the rebrand job runs
  Extracting = 5,  // the extract job (preview copy) runs
};

}  // namespace ostrel
