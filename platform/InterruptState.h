// Shared by the interrupt handlers of both platforms. Private to platform/.
#pragma once

namespace ostrel::platform::detail {

// Counts an interrupt and abandons the saves in progress; true when the process should end
// now (a forceful request or a repeated one, and no save committing). Async-signal-safe.
bool OnInterrupt(bool forceful);

}  // namespace ostrel::platform::detail
