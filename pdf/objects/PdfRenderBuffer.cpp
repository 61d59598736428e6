/*
 * Gathers rendered PDF text in one malloc block that grows on demand. A Render call creates the
 * buffer, appends to it and calls Finish, which gives the block to the caller; if something throws
 * before that, the destructor frees it. Objects are dispatched by type tag to their own AppendTo
 * with this same buffer, so nested values need no blocks in between. The size helpers supply the
 * estimates used to reserve room.
 */
#include "pdf/objects/PdfRenderBuffer.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfBoolean.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfLimits.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNull.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/PdfXref.h"

namespace pdf {

CPdfRenderBuffer::CPdfRenderBuffer(int reserve, bool exact) {
  // At least one byte, since malloc(0) may return null, which would pass for a lack of memory.
  if (reserve < 1) reserve = 1;
  if (!exact && reserve > kMaxRenderReserve) reserve = kMaxRenderReserve;
  data_ = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(reserve)));
  if (data_ == nullptr) throw std::bad_alloc();
  capacity_ = static_cast<size_t>(reserve);
}

CPdfRenderBuffer::~CPdfRenderBuffer() {
  std::free(data_);
}

void CPdfRenderBuffer::Append(const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  // Written as a subtraction because size_ never exceeds capacity_, while size_ + count could
  // wrap.
  if (count > capacity_ - size_) {
    if (count > size_t(INT_MAX) - size_) throw std::bad_alloc();  // lengths are ints
    // Doubling keeps many small appends cheap. With 90 of 100 bytes used, adding 30 grows the
    // block to 200, but adding 500 grows it to 590.
    size_t grown = capacity_ * 2;
    if (grown < size_ + count) grown = size_ + count;
    if (grown > size_t(INT_MAX)) grown = size_t(INT_MAX);
    // A failed realloc leaves the old block alive, so data_ is replaced only after the test and
    // the destructor can still free it.
    auto* bigger = static_cast<uint8_t*>(std::realloc(data_, grown));
    if (bigger == nullptr) throw std::bad_alloc();
    data_ = bigger;
    capacity_ = grown;
  }
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
}

void CPdfRenderBuffer::AppendObject(const IPdfObject* object) {
  if (object == nullptr) {
    Append("null");
    return;
  }
  // The classes of this layer write straight into this block; others (the content stream)
  // render into a block of their own that is copied in.
  switch (object->GetType()) {
    // These casts are unchecked: a class that returns one of these tags must be the class named
    // here.
    case pdfString:
      return static_cast<const CPdfString*>(object)->AppendTo(*this);
    case pdfName:
      return static_cast<const CPdfName*>(object)->AppendTo(*this);
    case pdfArray:
      return static_cast<const CPdfArray*>(object)->AppendTo(*this);
    case pdfBoolean:
      return static_cast<const CPdfBoolean*>(object)->AppendTo(*this);
    case pdfNumeric:
      return static_cast<const CPdfNumeric*>(object)->AppendTo(*this);
    case pdfDictionary:
      return static_cast<const CPdfDictionary*>(object)->AppendTo(*this);
    case pdfStream:
      return static_cast<const CPdfStream*>(object)->AppendTo(*this);
    case pdfIndirect:
      return static_cast<const CPdfIndirect*>(object)->AppendTo(*this);
    case pdfIndirectRef:
      return static_cast<const CPdfIndirectRef*>(object)->AppendTo(*this);
    case pdfXref:
      return static_cast<const CPdfXref*>(object)->AppendTo(*this);
    case pdfNull:
      return static_cast<const CPdfNull*>(object)->AppendTo(*this);
    default:
      break;
  }
  auto* renderable = dynamic_cast<const IPdfRenderable*>(object);
  if (renderable == nullptr) throw PdfExcpt("Error: object cannot be rendered");
  uint8_t* text = nullptr;
  int textLength = 0;
  renderable->Render(text, textLength);
  // The rendered block is a bare malloc pointer, so it has to be freed by hand when Append throws.
  try {
    Append(text, static_cast<size_t>(textLength));
  } catch (...) {
    std::free(text);
    throw;
  }
  std::free(text);
}

void CPdfRenderBuffer::Finish(uint8_t*& buffer, int& length) {
  // Counts only what the block holds now; bytes already drained are not included.
  length = static_cast<int>(size_);
  if (size_ == 0) {
    std::free(data_);
    buffer = nullptr;
  } else if (size_ < capacity_) {
    auto* shrunk = static_cast<uint8_t*>(std::realloc(data_, size_));
    // If shrinking fails, the original block is still valid and is handed over with its spare
    // room.
    buffer = shrunk != nullptr ? shrunk : data_;
  } else {
    buffer = data_;
  }
  // Ownership has passed to the caller, so the destructor must find nothing to free.
  data_ = nullptr;
  size_ = capacity_ = 0;
}

int SaturatingAdd(int a, int b) {
  // Added in 64 bits, so INT_MAX plus 2 is seen as too large and gives INT_MAX instead of
  // overflowing.
  long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

int SaturatingAdd(int a, int b, int c) {
  return SaturatingAdd(SaturatingAdd(a, b), c);
}

int RenderSizeOf(const IPdfObject* object) {
  // The length of "null", which AppendObject writes for a null pointer.
  if (object == nullptr) return 4;
  auto* renderable = dynamic_cast<const IPdfRenderable*>(object);
  if (renderable == nullptr) throw PdfExcpt("Error: object cannot be rendered");
  return renderable->GetRenderSize();
}

}  // namespace pdf
