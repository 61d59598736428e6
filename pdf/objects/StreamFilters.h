// Decoding of stream filter chains made of ASCIIHexDecode, ASCII85Decode and FlateDecode
// (with or without a PNG or TIFF predictor). Pure byte functions; reading a chain out of a
// stream dictionary is CPdfStream's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pdf/objects/Flate.h"
#include "pdf/objects/PdfLimits.h"

namespace pdf::filters {

// The most bytes a stream's plain form may have: the build setting kMaxInflatedSize, and never
// more than a stream's int length can count.
std::size_t MaxInflatedStreamSize();
// Replaces that bound (for tests only); returns the previous one.
std::size_t SetMaxInflatedStreamSizeForTesting(std::size_t maxSize);

enum class FilterKind { asciiHex, ascii85, flate };

// The /DecodeParms entries that matter to a predictor, with the format's defaults.
struct PredictorParams {
  int predictor = 1;  // 1: none; 2: TIFF; 10 to 15: PNG (the tag of each row decides)
  int colors = 1;
  int bitsPerComponent = 8;
  int columns = 1;
};

struct FilterStep {
  FilterKind kind = FilterKind::flate;
  PredictorParams params;  // used by flate steps only
};

// True when the predictor parameters can be undone: predictor 1 (whatever the rest says), or
// predictor 2 or 10 to 15 with colors 1 to kMaxPredictorColors, bits per component 1, 2, 4, 8
// or 16 and columns 1 to kMaxPredictorColumns.
bool IsSupportedPredictor(const PredictorParams& params);

// ASCIIHexDecode: pairs of hex digits, white space ignored, ">" ends the data (and its
// absence is tolerated); an odd last digit counts as followed by 0. False on any other byte.
bool DecodeAsciiHex(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out);

// ASCII85Decode: groups of five characters "!" to "u", "z" for four zero bytes, white space
// ignored, "~>" ends the data (its absence is tolerated) and a final partial group of 2 to 4
// characters gives 1 to 3 bytes. False on a bad character, a group above 2^32 - 1, a "z"
// inside a group or a final group of one character.
bool DecodeAscii85(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out);

// Undoes a predictor in place; `size` becomes the plain size. A last row that is cut short is
// decoded as far as it goes. False on an unknown PNG row tag or unsupported parameters
// (the data is then unspecified).
bool UndoPredictor(std::uint8_t* data, std::size_t& size, const PredictorParams& params);

enum class DecodeStatus {
  ok,           // `data` holds the plain bytes
  initFailed,   // zlib could not be set up
  failed,       // some step met data it cannot decode, or the result is empty
  tooLarge,     // some step's output would exceed maxSize bytes
  outOfMemory,  // memory for some step's output ran out
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::failed;
  flate::Block data;  // malloc block of `size` bytes (at least 1), only when status is ok
  std::size_t size = 0;
};

// Applies the steps in order to `data` (the first step reads the stored bytes). A flate step
// whose input ends before its end marker keeps what it decoded, as a plain inflate does.
// No step may produce more than maxSize bytes. Does not throw.
DecodeResult DecodeChain(const std::uint8_t* data, std::size_t length,
                         std::span<const FilterStep> steps, std::size_t maxSize);

}  // namespace pdf::filters
