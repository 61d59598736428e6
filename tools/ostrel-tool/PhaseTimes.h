// How long each phase of a subcommand took, for finding where one platform spends more time
// than another: with the environment variable OSTREL_TOOL_TIMES set (to anything but "0"),
// the tool prints one line per phase on standard error when the subcommand ends.
#pragma once

#include <ostream>
#include <string_view>

namespace ostrel::tool {

// Ends the phase running (if any) and starts `phase`; a phase started again adds to its
// time. Costs one comparison when the times are off. Called on one thread only.
void StartPhase(std::string_view phase);

// Ends the phase running and prints each phase in the order first started, as
// "time: <seconds> s <phase>", then the sum; forgets them. Prints nothing when the times
// are off or no phase was started.
void PrintPhaseTimes(std::ostream& err);

}  // namespace ostrel::tool
