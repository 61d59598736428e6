// --json output of the subcommands: nlohmann/json with the keys in the order they are set.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

namespace ostrel::tool {

using Json = nlohmann::ordered_json;

// Writes `value` indented by two spaces and a final line end. Text that is not UTF-8 (none
// should reach here) is written with U+FFFD instead of failing the command.
void PrintJson(std::ostream& out, const Json& value);

}  // namespace ostrel::tool
