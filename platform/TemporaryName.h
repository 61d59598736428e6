// The names of the temporaries CAtomicFile writes beside their targets. Private to platform/.
//
// ".ostrel-PID-RANDOM.tmp": hidden where a leading dot hides, of a fixed short length whatever
// the target is called (so that a target name as long as the file system allows still has
// room for its temporary), and telling which process writes it, so that a later save into the
// same folder can remove what a process that was killed left behind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::platform::detail {

// A new name for process `pid`, 16 random hex digits in it; empty when the system's random
// source fails.
std::string MakeTemporaryLeaf(uint32_t pid);

// The process id a name made by MakeTemporaryLeaf holds; nothing for any other name.
std::optional<uint32_t> TemporaryLeafProcess(std::string_view leaf);

}  // namespace ostrel::platform::detail
