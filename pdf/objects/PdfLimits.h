#pragma once

namespace pdf {

// Deepest nesting of arrays and dictionaries the parsers accept. Each level costs a few
// stack frames, so this keeps parsing safe on the worker thread's stack on 32-bit Windows.
inline constexpr int kMaxNestingDepth = 64;

}  // namespace pdf

namespace pdf {

// Largest block a Render call reserves up front from the size estimate (estimates of deeply
// nested containers double per level); a text that needs more grows its block.
inline constexpr int kMaxRenderReserve = 16 * 1024 * 1024;

}  // namespace pdf
