#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pdf {

class IPdfObject;

// The malloc block a Render call fills. It reserves `reserve` bytes up front (at most
// kMaxRenderReserve unless `exact`); should a text outgrow the block, the block grows rather
// than being overrun. Finish shrinks it to the written length and hands it over.
class CPdfRenderBuffer {
 public:
  explicit CPdfRenderBuffer(int reserve, bool exact = false);
  CPdfRenderBuffer(const CPdfRenderBuffer&) = delete;
  CPdfRenderBuffer& operator=(const CPdfRenderBuffer&) = delete;
  ~CPdfRenderBuffer();

  void Append(const uint8_t* bytes, size_t count);
  void Append(std::string_view text) {
    Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  // Appends the text of `object` (null writes "null"). The object layer's own classes (told
  // by their type tag) write in place; any other renderable object renders into a block of
  // its own that is copied in and freed. Throws PdfExcpt ("unknown") for an object that is
  // not renderable.
  void AppendObject(const IPdfObject* object);
  // Hands the block over (null when nothing was written).
  void Finish(uint8_t*& buffer, int& length);
  // The bytes the block holds.
  size_t GetSize() const { return size_; }
  // Hands the bytes the block holds to `take(data, count)` and empties it, keeping its room,
  // so that a long text can go out piece by piece.
  template <typename Take>
  void Drain(const Take& take) {
    if (size_ > 0) take(static_cast<const uint8_t*>(data_), size_);
    drained_ += size_;
    size_ = 0;
  }
  // Every byte appended, those drained too: where the next one goes in the whole text.
  size_t GetOffset() const { return drained_ + size_; }

 private:
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  size_t drained_ = 0;
};

// Size estimates added and doubled without overflowing: they saturate at INT_MAX.
int SaturatingAdd(int a, int b);
int SaturatingAdd(int a, int b, int c);
int RenderSizeOf(const IPdfObject* object);

}  // namespace pdf
