#include "pdf/objects/PdfString.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string>
#include <utility>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfSyntax.h"
#include "pdf/objects/Rc4.h"

namespace pdf {
namespace {

constexpr const char* kParseFunction = "CPdfString::ParseFromBuf()";

// A malloc copy of the bytes (null for none).
uint8_t* CopyBlock(const uint8_t* bytes, size_t count) {
  if (count == 0) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(count));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, bytes, count);
  return block;
}

// Where the bytes of a literal string go as they are decoded: a block known to be large
// enough, or a growing string.
struct CBlockOutput {
  uint8_t* at;
  void Put(char c) { *at++ = static_cast<uint8_t>(c); }
  void Append(const char* bytes, size_t count) {
    if (count == 0) return;  // the block may be none at all
    std::memcpy(at, bytes, count);
    at += count;
  }
};
struct CStringOutput {
  std::string bytes;
  void Put(char c) { bytes += c; }
  void Append(const char* from, size_t count) { bytes.append(from, count); }
};
// A buffer for the common short string; `overflow` once the string did not fit.
struct CShortOutput {
  uint8_t bytes[256];
  size_t used = 0;
  bool overflow = false;
  void Put(char c) {
    if (overflow || used == sizeof bytes) {
      overflow = true;
      return;
    }
    bytes[used++] = static_cast<uint8_t>(c);
  }
  void Append(const char* from, size_t count) {
    if (overflow || count > sizeof bytes - used) {
      overflow = true;
      return;
    }
    std::memcpy(bytes + used, from, count);
    used += count;
  }
};

// The position of the ")" that closes the literal string at `buffer`, or -1. Escapes and
// nested brackets are passed over as DecodeLiteral reads them; `plain` tells whether there
// were none, so that the bytes between the brackets are the string's.
int ClosingBracket(const uint8_t* buffer, int length, bool& plain) {
  int depth = 1;
  plain = true;
  for (int pos = 1; pos < length; ++pos) {
    const uint8_t c = buffer[pos];
    if (c == '\\') {
      plain = false;
      ++pos;
    } else if (c == '(') {
      plain = false;
      ++depth;
    } else if (c == ')' && --depth == 0) {
      return pos;
    }
  }
  return -1;
}

// The bytes that end a run of ordinary bytes in a literal string.
constexpr std::array<bool, 256> kLiteralStops = [] {
  std::array<bool, 256> stops{};
  stops['('] = stops[')'] = stops['\\'] = true;
  return stops;
}();

// Writes the decoded bytes of the literal string at `buffer` to `out` and returns the bytes
// consumed, through the closing bracket. The decoded bytes are never more than those between
// the brackets.
template <typename Output>
int DecodeLiteral(const uint8_t* buffer, int length, Output& out) {
  int depth = 1;
  int pos = 1;
  while (pos < length) {
    // A run of ordinary bytes goes in at once.
    const int run = pos;
    while (pos < length && !kLiteralStops[buffer[pos]])
      ++pos;
    if (pos >= length) break;
    out.Append(reinterpret_cast<const char*>(buffer + run), static_cast<size_t>(pos - run));
    uint8_t c = buffer[pos++];
    if (c == '(') {
      out.Put('(');
      ++depth;
    } else if (c == ')') {
      if (depth == 1) return pos;
      out.Put(')');
      --depth;
    } else if (c == '\\') {
      if (pos >= length) break;
      uint8_t e = buffer[pos++];
      switch (e) {
        case 'n':
          out.Put('\n');
          break;
        case 'r':
          out.Put('\r');
          break;
        case 't':
          out.Put('\t');
          break;
        case 'b':
          out.Put('\b');
          break;
        case 'f':
          out.Put('\f');
          break;
        case '(':
        case ')':
        case '\\':
          out.Put(static_cast<char>(e));
          break;
        case '\r':
          if (pos < length && buffer[pos] == '\n') ++pos;  // CR LF is one end of line
          break;                                           // line continuation
        case '\n':
          break;
        default:
          if (!syntax::IsOctalDigit(e))
            throw PdfExcpt("CPdfString::ParseFromBuf", "Invalid escape sequence");
          {
            int value = e - '0';
            for (int more = 0; more < 2 && pos < length && syntax::IsOctalDigit(buffer[pos]);
                 ++more)
              value = value * 8 + (buffer[pos++] - '0');
            out.Put(static_cast<char>(value & 0xFF));
          }
      }
    }
  }
  throw PdfExcpt(kParseFunction,
                 "Malformed string - trailing ')' not found or unbalanced number of '(' and ')'");
}

// Memory for a string's bytes that is handed back when decoding fails; none is taken for
// none.
class CBytesBlock {
 public:
  CBytesBlock(std::pmr::memory_resource& memory, size_t size)
      : memory(memory), size(size), bytes(size == 0 ? nullptr : Allocate(memory, size)) {}
  CBytesBlock(const CBytesBlock&) = delete;
  CBytesBlock& operator=(const CBytesBlock&) = delete;
  ~CBytesBlock() {
    if (bytes != nullptr) memory.deallocate(bytes, size, 1);
  }
  uint8_t* Get() const { return bytes; }
  uint8_t* Release() { return std::exchange(bytes, nullptr); }

 private:
  static uint8_t* Allocate(std::pmr::memory_resource& memory, size_t size) {
    return static_cast<uint8_t*>(memory.allocate(size, 1));
  }
  std::pmr::memory_resource& memory;
  size_t size;
  uint8_t* bytes;
};

CPdfString::CStoredBytes ParseLiteral(const uint8_t* buffer, int length, int& consumed,
                                      std::pmr::memory_resource& memory, bool borrow) {
  {
    // One pass for a short string.
    CShortOutput out;
    consumed = DecodeLiteral(buffer, length, out);
    if (!out.overflow) {
      if (out.used == 0) return {nullptr, 0, true};
      // Every escape is shorter than its byte, and nested brackets are bytes as they stand:
      // as many bytes as between the brackets are those bytes.
      if (borrow && out.used == static_cast<size_t>(consumed - 2))
        return {buffer + 1, static_cast<int>(out.used), true};
      CBytesBlock block(memory, out.used);
      std::memcpy(block.Get(), out.bytes, out.used);
      return {block.Release(), static_cast<int>(out.used), true};
    }
  }
  bool plain = true;
  const int close = ClosingBracket(buffer, length, plain);
  if (close < 0) {
    CStringOutput out;  // fails, with the error the first fault gives
    consumed = DecodeLiteral(buffer, length, out);
    CBytesBlock block(memory, out.bytes.size());
    if (!out.bytes.empty()) std::memcpy(block.Get(), out.bytes.data(), out.bytes.size());
    return {block.Release(), static_cast<int>(out.bytes.size()), true};
  }
  if (plain) {
    consumed = close + 1;
    if (close == 1) return {nullptr, 0, true};
    if (borrow) return {buffer + 1, close - 1, true};
    CBytesBlock block(memory, static_cast<size_t>(close - 1));
    std::memcpy(block.Get(), buffer + 1, static_cast<size_t>(close - 1));
    return {block.Release(), close - 1, true};
  }
  // Decoded straight into a block of the most it can need.
  CBytesBlock block(memory, static_cast<size_t>(close - 1));
  CBlockOutput out{block.Get()};
  consumed = DecodeLiteral(buffer, length, out);
  const auto count = static_cast<int>(out.at - block.Get());
  if (count == 0) return {nullptr, 0, true};
  return {block.Release(), count, true};
}

CPdfString::CStoredBytes ParseHex(const uint8_t* buffer, int length, int& consumed,
                                  std::pmr::memory_resource& memory, bool borrow) {
  int digits = 0;
  int close = 1;
  for (; close < length && buffer[close] != '>'; ++close) {
    const uint8_t c = buffer[close];
    if (syntax::IsHexDigit(c)) {
      ++digits;
    } else if (!syntax::IsWhitespace(c)) {
      throw PdfExcpt(kParseFunction, "Invalid character in hex string - not hex digit");
    }
  }
  if (close >= length) {
    throw PdfExcpt(kParseFunction,
                   "Malformed string - trailing '>' not found or unbalanced number of '<' and '>'");
  }
  consumed = close + 1;
  if (digits == 0) return {nullptr, 0, false};
  if (borrow && digits == close - 1) return {buffer + 1, digits, false};
  CBytesBlock block(memory, static_cast<size_t>(digits));
  uint8_t* at = block.Get();
  for (int pos = 1; pos < close; ++pos)
    if (!syntax::IsWhitespace(buffer[pos])) *at++ = buffer[pos];
  return {block.Release(), digits, false};
}

// Blocks that CPdfString owns and frees.
class CMallocResource : public std::pmr::memory_resource {
  void* do_allocate(size_t bytes, size_t) override {
    void* block = std::malloc(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  void do_deallocate(void* block, size_t, size_t) override { std::free(block); }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

}  // namespace

CPdfString::CPdfString(const uint8_t* bytes, int length)
    : data_(CopyBlock(bytes, bytes != nullptr && length > 0 ? static_cast<size_t>(length) : 0)),
      length_(data_ != nullptr ? length : 0) {}

CPdfString::CPdfString(std::string_view bytes)
    : CPdfString(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size())) {}

CPdfString::CPdfString(const CPdfString& other)
    : IPdfObject(),
      IPdfCryptable(),
      IPdfString(),
      IPdfRenderable(),
      data_(CopyBlock(other.data_, static_cast<size_t>(other.length_))),
      length_(other.length_),
      isDecoded_(other.isDecoded_) {}

CPdfString& CPdfString::operator=(const CPdfString& other) {
  if (this != &other)
    SetData(CopyBlock(other.data_, static_cast<size_t>(other.length_)), other.length_,
            other.isDecoded_);
  return *this;
}

CPdfString::~CPdfString() {
  std::free(data_);
  FreeCache();
}

CPdfString::Aside::~Aside() {
  std::free(text);
}

CPdfString::Aside& CPdfString::MakeAside() const {
  if (!aside_) aside_ = std::make_unique<Aside>();
  return *aside_;
}

void CPdfString::FreeCache() const {
  if (!aside_) return;
  std::free(aside_->text);
  aside_->text = nullptr;
  if (!aside_->hasIv) aside_.reset();
}

void CPdfString::DropIv() {
  if (!aside_) return;
  aside_->hasIv = false;
  if (aside_->text == nullptr) aside_.reset();
}

std::string CPdfString::GetBytes() const {
  return length_ > 0 ? std::string(reinterpret_cast<const char*>(data_), length_) : std::string();
}

void CPdfString::SetData(uint8_t* data, int length) {
  if (data != data_) std::free(data_);
  FreeCache();
  DropIv();
  data_ = data;
  length_ = data != nullptr && length > 0 ? length : 0;
}

void CPdfString::SetData(uint8_t* data, int length, bool isDecoded) {
  SetData(data, length);
  isDecoded_ = isDecoded;
}

void CPdfString::Decode() {
  if (isDecoded_) return;
  const int count = (length_ + 1) / 2;
  uint8_t* bytes = nullptr;
  if (count > 0) {
    bytes = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(count)));
    if (bytes == nullptr) throw std::bad_alloc();
    for (int k = 0; k < count; ++k) {
      int high = syntax::HexValue(data_[2 * k]);
      // A missing last digit reads as 0.
      int low = 2 * k + 1 < length_ ? syntax::HexValue(data_[2 * k + 1]) : 0;
      bytes[k] = static_cast<uint8_t>(((high < 0 ? 0 : high) << 4) | (low < 0 ? 0 : low));
    }
  }
  SetData(bytes, count, true);
}

void CPdfString::KeepIv(const uint8_t* iv) {
  Aside& aside = MakeAside();
  std::memcpy(aside.iv.data(), iv, aside.iv.size());
  aside.hasIv = true;
}

bool CPdfString::Equals(const CPdfString& other) const {
  return length_ == other.length_ && isDecoded_ == other.isDecoded_ &&
         (length_ == 0 || std::memcmp(data_, other.data_, static_cast<size_t>(length_)) == 0);
}

std::unique_ptr<IPdfObject> CPdfString::Clone() const {
  return std::make_unique<CPdfString>(*this);
}

void CPdfString::Crypt(const uint8_t* key, int keyLength) {
  Decode();
  FreeCache();
  DropIv();
  Rc4Crypt(key, keyLength > 0 ? static_cast<size_t>(keyLength) : 0, data_,
           static_cast<size_t>(length_));
}

const char* CPdfString::GetString() const {
  FreeCache();
  const uint8_t* from = data_;
  int count = length_;
  bool narrow = isDecoded_ && length_ > 2 &&
                ((data_[0] == 0xFE && data_[1] == 0xFF) || (data_[0] == 0xFF && data_[1] == 0xFE));
  auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1));
  if (text == nullptr) throw std::bad_alloc();
  int out = 0;
  if (narrow) {
    for (int k = 2; k < count; ++k)
      if (from[k] != 0) text[out++] = static_cast<char>(from[k]);
  } else {
    if (count > 0) std::memcpy(text, from, static_cast<size_t>(count));
    out = count;
  }
  text[out] = '\0';
  try {
    MakeAside().text = text;
  } catch (...) {
    std::free(text);
    throw;
  }
  return text;
}

void CPdfString::Clear() {
  SetData(nullptr, 0, true);
}

int CPdfString::GetRenderSize() const {
  return SaturatingAdd(length_, length_, isDecoded_ ? 2 : 4);
}

void CPdfString::Render(uint8_t*& buffer, int& length) const {
  // A string's estimate is its exact (decoded) or a near size, never a doubled one.
  CPdfRenderBuffer out(GetRenderSize(), true);
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfString::AppendTo(CPdfRenderBuffer& out) const {
  out.Append("<");
  if (isDecoded_) {
    uint8_t chunk[512];
    for (int k = 0; k < length_;) {
      size_t used = 0;
      for (; k < length_ && used < sizeof chunk; ++k) {
        chunk[used++] = static_cast<uint8_t>(ostrel::platform::HexDigit(data_[k] >> 4));
        chunk[used++] = static_cast<uint8_t>(ostrel::platform::HexDigit(data_[k] & 15));
      }
      out.Append(chunk, used);
    }
  } else {
    out.Append(data_, static_cast<size_t>(length_));
  }
  out.Append(">");
}

CPdfString::CStoredBytes CPdfString::ParseStoredBytes(const uint8_t* buffer, int length,
                                                      int& consumed,
                                                      std::pmr::memory_resource& memory,
                                                      bool borrow) {
  if (length >= 1 && buffer[0] == '(')
    return ParseLiteral(buffer, length, consumed, memory, borrow);
  if (length >= 1 && buffer[0] == '<') return ParseHex(buffer, length, consumed, memory, borrow);
  throw PdfExcpt(kParseFunction, "Incorrect open bracket.");
}

std::unique_ptr<CPdfString> CPdfString::ParseFromBuf(const uint8_t* buffer, int length,
                                                     int& consumed) {
  static CMallocResource blocks;
  auto string = std::make_unique<CPdfString>();
  const CStoredBytes stored = ParseStoredBytes(buffer, length, consumed, blocks);
  // Nothing is borrowed: the bytes are a malloc block of the string's own.
  string->SetData(const_cast<uint8_t*>(stored.bytes), stored.length, stored.isDecoded);
  return string;
}

}  // namespace pdf
