#pragma once

#include <cstddef>

namespace ostrel::platform {

// Fills `buffer` with `size` bytes from the operating system's cryptographic random source
// (never a clock-seeded generator). Thread-safe; does not throw. Returns false, with the
// buffer's contents unspecified, when the source is unavailable.
bool FillRandomBytes(void* buffer, std::size_t size);

}  // namespace ostrel::platform
