/*
 * Turns a JSON value into text on an output stream.
 */
#include "tools/ostrel-tool/ToolJson.h"

namespace ostrel::tool {

void PrintJson(std::ostream& out, const Json& value) {
  out << value.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

}  // namespace ostrel::tool
