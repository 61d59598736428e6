// Whole-document loading from memory, as a job does it: load (an encrypted input is tried with
// the empty user password), inflate and deflate every stream, and save with the size protocol.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"

namespace {
constexpr size_t kMaxInput = 1 << 20;
// Saving lists every object number up to the highest, and its buffer is the doubled size
// estimate: keep both within what a fuzzing run affords.
constexpr int kMaxSavedObjectNumber = 100000;
constexpr int kMaxSaveBuffer = 64 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  pdf::CPdfDocument document;
  try {
    if (pdf::LoadWithPassword(document, data, static_cast<int>(size), "", true) !=
        pdf::LoadResult::kLoaded)
      return 0;
    document.InflateAllStreams();
    document.DeflateAllStreams();
    if (document.GetMaxObjectNumber() > kMaxSavedObjectNumber) return 0;
    int required = 0;
    try {
      document.Save(nullptr, required);
    } catch (const pdf::PdfSmallBfrExcpt& small) {
      required = small.GetRequiredSize();
    }
    for (int attempt = 0; attempt < 2 && required > 0 && required <= kMaxSaveBuffer; ++attempt) {
      std::vector<uint8_t> buffer(static_cast<size_t>(required));
      int written = required;
      try {
        document.Save(buffer.data(), written);
        break;
      } catch (const pdf::PdfSmallBfrExcpt& small) {
        required = small.GetRequiredSize();  // the estimate was short: the true size
      }
    }
  } catch (const pdf::PdfExcpt&) {
  }
  return 0;
}
