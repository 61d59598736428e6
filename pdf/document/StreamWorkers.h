// Working on many independent streams at once: the helper threads behind
// CPdfDocument::InflateAllStreams and DeflateAllStreams.
#pragma once

#include <functional>
#include <vector>

namespace pdf {

class CPdfStream;

// Most helper threads a call takes when none are asked for. A 64-bit process takes every
// processor it may run on. In a 32-bit one every helper holds one stream's result or one
// page's model at a time, and the memory in flight grows with their number; the peak of the
// 110 MB, 8000-page text document stays the same from 4 to 15 helpers (283 MB) and grows by
// 30 % at 32. Beyond 8, under Wine, the C runtime heap's one lock costs the helpers more
// than they gain.
inline constexpr int kMaxStreamThreads = sizeof(void*) == 4 ? 8 : 1024;

// The helper threads a call takes when none are asked for: the processors this process may
// run on (its affinity mask, where the system has one), at most kMaxStreamThreads, at least 1.
int DefaultStreamThreads();

// Calls `work` once for every stream in `streams`, each stream on one thread, and ignores the
// PdfExcpt it throws (the stream is left as `work` left it). With `threads` <= 1, or fewer than
// two streams, everything runs in order on the calling thread; otherwise up to `threads`
// helpers lent by CHelperPool::Shared() run the work while the calling thread hands the streams out
// in order into a bounded queue (each helper works on one stream at a time). `cancelled` (may be
// empty) is asked on the calling thread before each stream is handed out, and every few
// milliseconds while the queue is full; once it answers true nothing more is started (queued
// streams are dropped), the streams being worked on are finished, the helpers end and the call
// returns false. Any other exception stops the work the same way and is rethrown on the calling
// thread once every helper has ended. A helper that cannot be had leaves its share to the others
// (to the calling thread when none is lent). Returns true when every stream was worked on.
bool ForEachStream(const std::vector<CPdfStream*>& streams,
                   const std::function<void(CPdfStream&)>& work, int threads,
                   const std::function<bool()>& cancelled);

}  // namespace pdf
