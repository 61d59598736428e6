#pragma once

namespace pdf {

// Deepest nesting of arrays and dictionaries the parsers accept. Each level costs a few
// stack frames, so this keeps parsing safe on the worker thread's stack on 32-bit Windows.
inline constexpr int kMaxNestingDepth = 64;

}  // namespace pdf

namespace pdf {

// Largest block a container's Render reserves up front from its size estimate. Estimates
// double with every level of nesting, so they are no measure of memory to take at once; a
// text that needs more grows its block.
inline constexpr int kMaxRenderReserve = 64 * 1024;

}  // namespace pdf

namespace pdf {

// Largest /Colors and /Columns of a stream predictor (PNG or TIFF) that Inflate undoes; a
// stream asking for more stays compressed.
inline constexpr int kMaxPredictorColors = 32;
inline constexpr int kMaxPredictorColumns = 1 << 24;

}  // namespace pdf
