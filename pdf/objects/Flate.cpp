#include "pdf/objects/Flate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace pdf::flate {
namespace {

// zlib counts bytes in uInt (32 bits): longer inputs and outputs are handed over in pieces.
constexpr std::size_t kMaxChunk = UINT_MAX;

// First guess for the plain size: Flate data in PDF files rarely expands more than this.
// Big streams (mostly pictures, which expand less) get at most kMaxInitialExtra bytes more
// than their compressed size at first, so that a 32-bit process does not ask for one huge
// block it may not need.
constexpr std::size_t kInitialRatio = 4;
constexpr std::size_t kMinInitialBlock = 256;
constexpr std::size_t kMaxInitialExtra = std::size_t{64} << 20;

// Moves up to kMaxChunk bytes of the pending input into the z_stream.
void FeedInput(z_stream& zs, const std::uint8_t*& next, std::size_t& remaining) {
  if (zs.avail_in != 0 || remaining == 0) return;
  std::size_t piece = std::min(remaining, kMaxChunk);
  zs.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(next));
  zs.avail_in = static_cast<uInt>(piece);
  next += piece;
  remaining -= piece;
}

void SetOutput(z_stream& zs, std::uint8_t* block, std::size_t used, std::size_t capacity) {
  zs.next_out = reinterpret_cast<Bytef*>(block + used);
  zs.avail_out = static_cast<uInt>(std::min(capacity - used, kMaxChunk));
}

// Resizes `block` to `size` bytes (at least 1, so a block always exists); false when memory
// ran out, in which case `block` is left as it was.
bool Resize(Block& block, std::size_t size) {
  void* resized = std::realloc(block.get(), std::max<std::size_t>(size, 1));
  if (resized == nullptr) return false;
  (void)block.release();
  block.reset(static_cast<std::uint8_t*>(resized));
  return true;
}

// Hands the first `size` bytes of `block` over as a result, shrinking the block once.
Result Finish(Status status, Block block, std::size_t size) {
  Result result;
  result.status = status;
  result.size = size;
  if (size == 0) return result;
  Resize(block, size);  // a failed shrink keeps the larger block, which is still valid
  result.data = std::move(block);
  return result;
}

Result Failure(Status status) {
  Result result;
  result.status = status;
  return result;
}

}  // namespace

Result Inflate(const std::uint8_t* data, std::size_t length, std::size_t maxSize) {
  // One byte beyond the bound tells a result of exactly maxSize bytes from a larger one.
  const std::size_t limit = maxSize == SIZE_MAX ? maxSize : maxSize + 1;
  std::size_t capacity = length > limit / kInitialRatio ? limit : length * kInitialRatio;
  if (length <= SIZE_MAX - kMaxInitialExtra)
    capacity = std::min(capacity, length + kMaxInitialExtra);
  capacity = std::min(std::max(capacity, kMinInitialBlock), limit);
  Block block(static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(capacity, 1))));
  if (block == nullptr) return Failure(Status::outOfMemory);

  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  const std::uint8_t* next = data;
  std::size_t remaining = length;
  FeedInput(zs, next, remaining);
  if (inflateInit(&zs) != Z_OK) return Failure(Status::initFailed);

  std::size_t produced = 0;
  Status status = Status::dataError;
  for (;;) {
    FeedInput(zs, next, remaining);
    if (produced == capacity) {
      if (capacity == limit) {
        status = Status::tooLarge;
        break;
      }
      std::size_t grown = capacity > limit / 2 ? limit : capacity * 2;
      if (!Resize(block, grown)) {
        status = Status::outOfMemory;
        break;
      }
      capacity = grown;
    }
    SetOutput(zs, block.get(), produced, capacity);
    const uInt before = zs.avail_out;
    const uInt inBefore = zs.avail_in;
    const int rc = inflate(&zs, Z_FINISH);
    produced += before - zs.avail_out;
    if (rc == Z_STREAM_END) {
      status = Status::complete;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;  // data, stream or memory error; Z_NEED_DICT
    if (zs.avail_out == 0) continue;             // out of room: grow and go on
    if (zs.avail_in == 0 && remaining == 0) {
      // The input ended before the end marker: keep what it decoded to.
      status = Status::truncated;
      break;
    }
    if (before == zs.avail_out && inBefore == zs.avail_in) break;  // no progress possible
  }
  inflateEnd(&zs);

  if (status == Status::complete || status == Status::truncated) {
    if (produced > maxSize) return Failure(Status::tooLarge);
    return Finish(status, std::move(block), produced);
  }
  return Failure(status);
}

Result Deflate(const std::uint8_t* data, std::size_t length, std::size_t maxSize) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (deflateInit(&zs, 9) != Z_OK) return Failure(Status::initFailed);

  // The worst case of zlib's output for this input is known, so a block of that size
  // (or of maxSize, if smaller) never has to grow.
  std::size_t capacity =
      length <= kMaxChunk ? deflateBound(&zs, static_cast<uLong>(length)) : SIZE_MAX;
  capacity = std::min(capacity, maxSize);
  Block block(static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(capacity, 1))));
  if (block == nullptr) {
    deflateEnd(&zs);
    return Failure(Status::outOfMemory);
  }

  const std::uint8_t* next = data;
  std::size_t remaining = length;
  std::size_t produced = 0;
  Status status = Status::dataError;
  for (;;) {
    FeedInput(zs, next, remaining);
    if (produced == capacity) {
      status = Status::tooLarge;
      break;
    }
    SetOutput(zs, block.get(), produced, capacity);
    const uInt before = zs.avail_out;
    const int flush = remaining == 0 ? Z_FINISH : Z_NO_FLUSH;
    const int rc = deflate(&zs, flush);
    produced += before - zs.avail_out;
    if (rc == Z_STREAM_END) {
      status = Status::complete;
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
    if (zs.avail_out != 0 && zs.avail_in == 0 && remaining == 0 && rc == Z_BUF_ERROR) break;
  }
  deflateEnd(&zs);

  if (status == Status::complete) return Finish(status, std::move(block), produced);
  return Failure(status);
}

}  // namespace pdf::flate
