// One-shot zlib codecs over byte blocks: the Flate method of PDF stream data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace pdf::flate {

// Frees a block of the malloc family; streams take such blocks over.
struct FreeDeleter {
  void operator()(void* block) const noexcept { std::free(block); }
};
using Block = std::unique_ptr<std::uint8_t[], FreeDeleter>;

enum class Status {
  complete,     // the whole compressed stream was processed
  truncated,    // inflate only: the input ended before the end marker; `data` holds what it gave
  initFailed,   // zlib could not be set up
  dataError,    // the input is not valid zlib data (nothing is returned)
  tooLarge,     // the output would exceed the caller's bound
  outOfMemory,  // memory for the output ran out on the way
};

struct Result {
  Status status = Status::dataError;
  Block data;  // malloc block of exactly `size` bytes; null when `size` is 0
  std::size_t size = 0;

  // True when `data` holds a usable result (complete or truncated).
  bool Ok() const { return status == Status::complete || status == Status::truncated; }
};

// Inflates zlib-format data (default window). The output block starts small and grows as
// needed, so any ratio is decoded in full as long as the result has at most `maxSize` bytes;
// otherwise the status is tooLarge and nothing is returned. Input after the end marker is
// ignored. Does not throw (allocation failure is reported as outOfMemory).
Result Inflate(const std::uint8_t* data, std::size_t length, std::size_t maxSize);

// Deflates `data` in zlib format at level 9 into a block of at most `maxSize` bytes; output
// that does not fit gives tooLarge and nothing is returned; no memory for the output gives
// outOfMemory. Does not throw.
Result Deflate(const std::uint8_t* data, std::size_t length, std::size_t maxSize);

}  // namespace pdf::flate
