/*
 * Turns the stored bytes of a stream into plain ones by running a list of filter steps, each
 * reading the output of the one before. ASCII steps decode into a vector; flate steps inflate into
 * a heap block, on which a PNG or TIFF predictor is then undone in place. The size limit applies
 * to the output of each step, not just to the last. The final bytes are handed over in a malloc
 * block, and an empty result counts as a failure.
 */
#include "pdf/objects/StreamFilters.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "ostrel/BuildSettings.h"
#include "platform/Hex.h"

namespace pdf::filters {
namespace {

bool IsWhiteSpace(std::uint8_t c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

struct RowLayout {
  std::size_t rowBytes;       // bytes of one row of samples
  std::size_t pixelBytes;     // bytes of one pixel, at least 1 (the PNG "left" distance)
  std::size_t samplesPerRow;  // colors x columns
};

RowLayout LayoutOf(const PredictorParams& p) {
  const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(p.colors) * p.bitsPerComponent;
  // Computed in 64 bits and rounded up to whole bytes. Three colors of 8 bits in 10 columns give
  // rows of 30 bytes and pixels of 3; one color of 1 bit in 10 columns gives rows of 2 bytes and a
  // pixel distance of 1.
  const std::uint64_t rowBits = bitsPerPixel * static_cast<std::uint64_t>(p.columns);
  return {static_cast<std::size_t>((rowBits + 7) / 8),
          static_cast<std::size_t>(std::max<std::uint64_t>(1, (bitsPerPixel + 7) / 8)),
          static_cast<std::size_t>(p.colors) * static_cast<std::size_t>(p.columns)};
}

// Picks the neighbour closest to left + up - upLeft, with ties going to left, then up. For 10, 20
// and 15 the estimate is 15, the distances are 5, 5 and 0, and upLeft is returned. The order of
// the tests is part of the PNG format; changing it would decode ties wrongly.
std::uint8_t Paeth(int left, int up, int upLeft) {
  const int estimate = left + up - upLeft;
  const int dLeft = std::abs(estimate - left);
  const int dUp = std::abs(estimate - up);
  const int dUpLeft = std::abs(estimate - upLeft);
  if (dLeft <= dUp && dLeft <= dUpLeft) return static_cast<std::uint8_t>(left);
  if (dUp <= dUpLeft) return static_cast<std::uint8_t>(up);
  return static_cast<std::uint8_t>(upLeft);
}

// PNG rows are a tag byte followed by rowBytes bytes. Decoding runs in place: row r is written
// at r x rowBytes, always before the input of row r (which starts r + 1 bytes further on).
bool UndoPng(std::uint8_t* data, std::size_t& size, const RowLayout& layout) {
  const std::size_t rowBytes = layout.rowBytes;
  const std::size_t bpp = layout.pixelBytes;
  std::size_t in = 0;
  std::size_t out = 0;
  bool firstRow = true;
  while (in < size) {
    // The tag chooses the filter row by row; which of the predictors 10 to 15 was declared plays
    // no part. A tag that is the last byte has no row, so it is dropped without being checked.
    const std::uint8_t tag = data[in++];
    const std::size_t n = std::min(rowBytes, size - in);
    // The row above is read from the output, where it is already decoded. Rows before the last are
    // full, so it starts exactly rowBytes back.
    const std::uint8_t* up = firstRow ? nullptr : data + out - rowBytes;
    std::uint8_t* row = data + out;
    for (std::size_t j = 0; j < n; ++j) {
      const int raw = data[in + j];
      const int left = j >= bpp ? row[j - bpp] : 0;
      const int above = up != nullptr ? up[j] : 0;
      const int aboveLeft = up != nullptr && j >= bpp ? up[j - bpp] : 0;
      int value;
      switch (tag) {
        case 0:
          value = raw;
          break;
        case 1:
          value = raw + left;
          break;
        case 2:
          value = raw + above;
          break;
        case 3:
          // The sum is an int, so it does not wrap before it is halved: 200 and 100 give 150.
          value = raw + (left + above) / 2;
          break;
        case 4:
          value = raw + Paeth(left, above, aboveLeft);
          break;
        default:
          // Rows before this one are already overwritten and `size` is unchanged, so the caller
          // has to discard the data.
          return false;
      }
      // Sums wrap modulo 256: 200 + 100 is stored as 44.
      row[j] = static_cast<std::uint8_t>(value);
    }
    in += n;
    out += n;
    firstRow = false;
    if (n < rowBytes) break;  // a last row cut short
  }
  size = out;
  return true;
}

unsigned GetSample(const std::uint8_t* row, std::size_t index, int bits) {
  const std::size_t bit = index * static_cast<std::size_t>(bits);
  // Samples are packed from the high bit down. With 4 bits, index 3 starts at bit 12, which gives
  // shift 0: the low half of byte 1. This holds for widths where a sample never crosses a byte
  // boundary.
  const int shift = 8 - bits - static_cast<int>(bit % 8);
  return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

void PutSample(std::uint8_t* row, std::size_t index, int bits, unsigned value) {
  const std::size_t bit = index * static_cast<std::size_t>(bits);
  const int shift = 8 - bits - static_cast<int>(bit % 8);
  const unsigned mask = ((1u << bits) - 1) << shift;
  // Neighbouring samples in the byte keep their bits, and the mask cuts off a carry: with 4 bits,
  // 9 + 12 = 21 is stored as 5.
  row[bit / 8] = static_cast<std::uint8_t>((row[bit / 8] & ~mask) | ((value << shift) & mask));
}

// TIFF predictor 2: each sample holds its difference to the same component of the pixel on
// its left, modulo 2^bits.
void UndoTiff(std::uint8_t* data, std::size_t size, const PredictorParams& p,
              const RowLayout& layout) {
  const int bits = p.bitsPerComponent;
  const std::size_t colors = static_cast<std::size_t>(p.colors);
  // Rows are independent. The loops below start at `colors` because the first pixel of a row has
  // no left neighbour and is stored as it is; they run left to right since each sample needs its
  // neighbour already decoded.
  for (std::size_t start = 0; start < size; start += layout.rowBytes) {
    std::uint8_t* row = data + start;
    const std::size_t available = std::min(layout.rowBytes, size - start);
    // Only samples that lie wholly inside the bytes present are decoded.
    const std::size_t samples =
        std::min(layout.samplesPerRow, available * 8 / static_cast<std::size_t>(bits));
    if (bits == 8) {
      for (std::size_t i = colors; i < samples; ++i)
        row[i] += row[i - colors];
    } else if (bits == 16) {
      for (std::size_t i = colors; i < samples; ++i) {
        // 16-bit samples have their high byte first; the casts below drop the carry, so 0xFFFF + 2
        // becomes 1.
        const unsigned left = (row[2 * (i - colors)] << 8) | row[2 * (i - colors) + 1];
        const unsigned value = ((row[2 * i] << 8) | row[2 * i + 1]) + left;
        row[2 * i] = static_cast<std::uint8_t>(value >> 8);
        row[2 * i + 1] = static_cast<std::uint8_t>(value);
      }
    } else {
      for (std::size_t i = colors; i < samples; ++i)
        PutSample(row, i, bits, GetSample(row, i, bits) + GetSample(row, i - colors, bits));
    }
  }
}

DecodeResult Failure(DecodeStatus status) {
  DecodeResult result;
  result.status = status;
  return result;
}

// Called after a failed inflate only; a status without a counterpart here becomes `failed`.
DecodeStatus FromFlate(flate::Status status) {
  switch (status) {
    case flate::Status::initFailed:
      return DecodeStatus::initFailed;
    case flate::Status::tooLarge:
      return DecodeStatus::tooLarge;
    case flate::Status::outOfMemory:
      return DecodeStatus::outOfMemory;
    default:
      return DecodeStatus::failed;
  }
}

// The plain form must fit a stream's int length as well as the build's bound.
std::size_t DefaultMaxInflatedStreamSize() {
  const long long bound = std::min<long long>(ostrel::settings::kMaxInflatedSize, INT_MAX);
  // A bound of zero or below becomes 0 instead of wrapping to a huge size_t.
  return bound <= 0 ? 0 : static_cast<std::size_t>(bound);
}

std::atomic<std::size_t> maxInflatedStreamSize{DefaultMaxInflatedStreamSize()};

}  // namespace

std::size_t MaxInflatedStreamSize() {
  return maxInflatedStreamSize.load();
}

std::size_t SetMaxInflatedStreamSizeForTesting(std::size_t maxSize) {
  // Returns the previous limit, so that the caller can put it back.
  return maxInflatedStreamSize.exchange(maxSize);
}

bool IsSupportedPredictor(const PredictorParams& p) {
  if (p.predictor == 1) return true;  // the other parameters matter only to a predictor
  if (p.predictor != 2 && (p.predictor < 10 || p.predictor > 15)) return false;
  // Besides capping the row size, these checks make a row at least one byte long; with zero bytes
  // the row loop in UndoTiff would never advance.
  if (p.colors < 1 || p.colors > kMaxPredictorColors) return false;
  if (p.columns < 1 || p.columns > kMaxPredictorColumns) return false;
  const int b = p.bitsPerComponent;
  return b == 1 || b == 2 || b == 4 || b == 8 || b == 16;
}

bool DecodeAsciiHex(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(length / 2 + 1);
  // -1 means that no first digit is waiting; 0 could not serve, being a digit itself.
  int high = -1;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t c = data[i];
    if (c == '>') break;
    if (IsWhiteSpace(c)) continue;
    const int digit = ostrel::platform::HexValue(c);
    if (digit < 0) return false;
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<std::uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  // An odd last digit counts as if followed by 0: "486>" gives 48 and 60 in hex.
  if (high >= 0) out.push_back(static_cast<std::uint8_t>(high << 4));
  return true;
}

bool DecodeAscii85(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out) {
  // The output is written in place: room for every five characters' four bytes, grown only
  // by "z" groups.
  out.assign(length / 5 * 4 + 4, 0);
  std::size_t used = 0;
  const auto put = [&](std::uint32_t group, int count) {
    // Doubling once is enough: the buffer starts with at least 4 bytes, so at least 4 are free
    // afterwards. All groups need this room, even a short last one.
    if (out.size() - used < 4) out.resize(out.size() * 2);
    for (int k = 0; k < count; ++k)
      out[used + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(group >> (24 - 8 * k));
    used += static_cast<std::size_t>(count);
  };
  std::size_t i = 0;
  if (length >= 2 && data[0] == '<' && data[1] == '~') i = 2;  // tolerated opening bracket
  std::uint32_t group = 0;
  int count = 0;
  while (i < length) {
    // Five digits in a row, the common case, at once.
    if (count == 0 && length - i >= 5) {
      std::uint64_t value = 0;
      int k = 0;
      for (; k < 5; ++k) {
        // A character below "!" wraps to a large unsigned value, so one comparison refuses both
        // ends of the range.
        const unsigned digit = static_cast<unsigned>(data[i + k]) - '!';
        if (digit > 84) break;
        value = value * 85 + digit;
      }
      if (k == 5) {
        // Five digits can reach 85^5 - 1 = 4437053124, which is above the 32-bit maximum of
        // 4294967295, hence the 64-bit value and this test.
        if (value > UINT32_MAX) return false;
        put(static_cast<std::uint32_t>(value), 4);
        i += 5;
        continue;
      }
    }
    // Reached with `i` still at the start of the five when one of them was not a digit, so nothing
    // is lost: characters are taken singly until the group is complete.
    const std::uint8_t c = data[i++];
    if (IsWhiteSpace(c)) continue;
    if (c == '~') break;  // "~>" or a lone "~" at the very end
    if (c == 'z') {
      // "z" stands for a whole group of four zero bytes, so it is an error inside a group.
      if (count != 0) return false;
      put(0, 4);
      continue;
    }
    if (c < '!' || c > 'u') return false;
    const std::uint64_t next = static_cast<std::uint64_t>(group) * 85 + (c - '!');
    if (next > UINT32_MAX) return false;
    group = static_cast<std::uint32_t>(next);
    if (++count == 5) {
      put(group, 4);
      group = 0;
      count = 0;
    }
  }
  // One digit left over cannot make up a byte.
  if (count == 1) return false;
  if (count > 1) {
    // Pad the group with "u" (84) and keep count - 1 bytes.
    std::uint64_t padded = group;
    // "9j" has the digits 24 and 73; padded it is 1298260249, whose top byte is 77, so the single
    // byte "M" is written.
    for (int k = count; k < 5; ++k)
      padded = padded * 85 + 84;
    if (padded > UINT32_MAX) return false;
    put(static_cast<std::uint32_t>(padded), count - 1);
  }
  out.resize(used);
  return true;
}

bool UndoPredictor(std::uint8_t* data, std::size_t& size, const PredictorParams& params) {
  if (!IsSupportedPredictor(params)) return false;
  if (params.predictor == 1) return true;
  const RowLayout layout = LayoutOf(params);
  if (params.predictor == 2) {
    UndoTiff(data, size, params, layout);
    return true;
  }
  // Of the three routes only this one changes `size`, since the tag bytes go: two rows of 1 + 30
  // bytes leave 60.
  return UndoPng(data, size, layout);
}

DecodeResult DecodeChain(const std::uint8_t* data, std::size_t length,
                         std::span<const FilterStep> steps, std::size_t maxSize) {
  // The current bytes live in the caller's buffer, in `text` (after an ASCII step) or in
  // `block` (after a flate step); each step reads them and replaces them.
  const std::uint8_t* current = data;
  std::size_t currentSize = length;
  std::vector<std::uint8_t> text;
  flate::Block block;
  for (const FilterStep& step : steps) {
    if (step.kind == FilterKind::flate) {
      // Checked before inflating, so that unsupported parameters fail without that work.
      if (!IsSupportedPredictor(step.params)) return Failure(DecodeStatus::failed);
      flate::Result inflated = flate::Inflate(current, currentSize, maxSize);
      if (!inflated.Ok()) return Failure(FromFlate(inflated.status));
      if (!UndoPredictor(inflated.data.get(), inflated.size, step.params))
        return Failure(DecodeStatus::failed);
      // This frees the previous block, which may be the input just inflated, so it must come after
      // Inflate has returned.
      block = std::move(inflated.data);
      current = block.get();
      currentSize = inflated.size;
      text = std::vector<std::uint8_t>();  // release the ASCII step's bytes at once
    } else {
      // A separate vector is needed because `current` may point into `text`.
      std::vector<std::uint8_t> decoded;
      const bool ok = step.kind == FilterKind::asciiHex
                          ? DecodeAsciiHex(current, currentSize, decoded)
                          : DecodeAscii85(current, currentSize, decoded);
      if (!ok) return Failure(DecodeStatus::failed);
      // The limit is tested after decoding; the output is at most four bytes for each input
      // character, the case of "z".
      if (decoded.size() > maxSize) return Failure(DecodeStatus::tooLarge);
      text = std::move(decoded);
      block.reset();
      current = text.data();
      currentSize = text.size();
    }
  }
  // This also keeps a size of zero from reaching realloc or malloc below.
  if (currentSize == 0) return Failure(DecodeStatus::failed);

  DecodeResult result;
  result.size = currentSize;
  if (block != nullptr && current == block.get()) {
    // Gives back the room the predictor or the inflater left over. On success the old pointer is
    // no longer valid and must be released without being freed; on failure the block is still
    // intact and is returned at its full size.
    void* shrunk = std::realloc(block.get(), currentSize);
    if (shrunk != nullptr) {
      (void)block.release();
      block.reset(static_cast<std::uint8_t*>(shrunk));
    }
    result.data = std::move(block);
  } else {
    // Bytes in `text`, or the caller's own when there are no steps, are copied because the result
    // must own a malloc block.
    result.data.reset(static_cast<std::uint8_t*>(std::malloc(currentSize)));
    if (result.data == nullptr) return Failure(DecodeStatus::outOfMemory);
    std::memcpy(result.data.get(), current, currentSize);
  }
  result.status = DecodeStatus::ok;
  return result;
}

}  // namespace pdf::filters
