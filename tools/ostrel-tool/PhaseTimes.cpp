/*
 * Sums wall time per named phase in one process-wide clock. StartPhase closes the running phase
 * and opens or resumes another; PrintPhaseTimes closes the last one, prints the totals and empties
 * the list. No lock guards this state.
 */
#include "tools/ostrel-tool/PhaseTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace ostrel::tool {
namespace {

using Clock = std::chrono::steady_clock;

struct CPhase {
  std::string name;
  Clock::duration spent{};
};

// The largest size_t, which no index into `phases` reaches.
constexpr size_t kNone = static_cast<size_t>(-1);

struct CPhaseClock {
  std::vector<CPhase> phases;
  size_t running = kNone;  // index into phases
  Clock::time_point since;

  // Leaves `running` at kNone, which StartPhase relies on; `since` has meaning only while a phase
  // runs.
  void Stop(Clock::time_point now) {
    if (running != kNone) phases[running].spent += now - since;
    running = kNone;
  }
};

bool TimesWanted() {
  // The environment is read once, on the first call. Unset, empty and "0" mean off.
  static const bool wanted = [] {
    const char* value = std::getenv("OSTREL_TOOL_TIMES");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
  }();
  return wanted;
}

CPhaseClock& TheClock() {
  static CPhaseClock clock;
  return clock;
}

}  // namespace

void StartPhase(std::string_view phase) {
  if (!TimesWanted()) return;
  CPhaseClock& clock = TheClock();
  // Progress reports name their stage hundreds of thousands of times.
  if (clock.running != kNone && clock.phases[clock.running].name == phase) return;
  // One reading ends the old phase and starts the new, so no time is lost between them.
  const Clock::time_point now = Clock::now();
  clock.Stop(now);
  // Phases A for 2 s, B for 1 s and A again for 3 s give A 5 s, then B 1 s.
  for (size_t k = 0; k < clock.phases.size(); ++k)
    if (clock.phases[k].name == phase) clock.running = k;
  if (clock.running == kNone) {
    clock.phases.push_back({std::string(phase), {}});
    clock.running = clock.phases.size() - 1;
  }
  clock.since = now;
}

void PrintPhaseTimes(std::ostream& err) {
  if (!TimesWanted()) return;
  CPhaseClock& clock = TheClock();
  clock.Stop(Clock::now());
  if (clock.phases.empty()) return;
  Clock::duration sum{};
  const auto line = [&](Clock::duration spent, const std::string& name) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%8.3f", std::chrono::duration<double>(spent).count());
    err << "time: " << seconds << " s " << name << "\n";
  };
  for (const CPhase& phase : clock.phases) {
    line(phase.spent, phase.name);
    sum += phase.spent;
  }
  line(sum, "(all phases)");
  err.flush();
  clock.phases.clear();
}

}  // namespace ostrel::tool
