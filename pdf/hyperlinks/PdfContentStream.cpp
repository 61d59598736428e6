#include "pdf/hyperlinks/PdfContentStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pdf/hyperlinks/ContentTokenizer.h"
#include "pdf/hyperlinks/StringBytes.h"
#include "platform/Hex.h"

namespace pdf {

// Turns tokens into pieces. Each kind of token has its own small handler, chosen from a table;
// the text state (inside a text object or not, the font in force) lives in one struct.
class CPdfContentStream::CBuilder {
 public:
  explicit CBuilder(CPdfContentStream& stream) : stream(stream) {}

  void Run(const uint8_t* data, int length) {
    // Room for a piece every 32 bytes, about what text-heavy pages hold (a string every 70
    // bytes or so, and the run before it); at most a few megabytes at first.
    stream.pieces.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(length) / 32 + 1, std::size_t{1} << 15));
    // The pieces are cut from one copy of the input: a raw piece is a stretch of it, and so
    // are a string's codes where the string holds no escapes.
    data = reinterpret_cast<const uint8_t*>(
        stream.Keep({reinterpret_cast<const char*>(data), static_cast<std::size_t>(length)})
            .data());
    // About a mark every 6 bytes on text-heavy pages.
    stream.layoutMarks.reserve(static_cast<std::size_t>(length) / 6 + 1);
    CContentTokenizer tokenizer(data, length, stream.storage, &stream.layoutMarks);
    CContentToken token;
    while (tokenizer.Next(state.inText, token)) {
      (this->*kHandlers[static_cast<int>(token.kind)])(token);
    }
    FlushRaw();
    stream.layoutMarked = true;
  }

 private:
  struct CTextState {
    bool inText = false;
    // Set by Tf and never reset: it carries over into the next text object.
    const CPdfName* font = nullptr;
  };
  using Handler = void (CBuilder::*)(CContentToken&);

  void OnOperator(CContentToken& token) {
    const std::string_view op = token.Text();
    if (IsKeyword(op, "BT")) {
      state.inText = true;
    } else if (IsKeyword(op, "ET")) {
      state.inText = false;
    } else if (token.fontName) {  // Tf
      state.font = stream.KeepFont(*token.fontName);
    }
    AppendRaw(token);
  }
  void OnString(CContentToken& token) {
    FlushRaw();
    CPdfContentPiece piece;
    piece.isString = true;
    piece.codes = {reinterpret_cast<const char*>(token.string.bytes),
                   static_cast<std::size_t>(token.string.length)};
    piece.hexDigits = !token.string.isDecoded;
    piece.font = state.font;
    stream.pieces.push_back(piece);
  }
  void OnRaw(CContentToken& token) { AppendRaw(token); }

  // The tokens follow each other without a gap, so a raw piece is one stretch of the input.
  void AppendRaw(const CContentToken& token) {
    if (rawLength == 0) raw = reinterpret_cast<const char*>(token.bytes);
    rawLength += static_cast<std::size_t>(token.length);
  }
  void FlushRaw() {
    if (rawLength == 0) return;
    CPdfContentPiece piece;
    piece.raw = {raw, rawLength};
    rawLength = 0;
    stream.pieces.push_back(piece);
  }

  static constexpr std::array<Handler, kContentTokenKinds> kHandlers = {
      &CBuilder::OnOperator,  // ContentTokenKind::op
      &CBuilder::OnString,    // ContentTokenKind::string
      &CBuilder::OnRaw,       // ContentTokenKind::raw
  };

  CPdfContentStream& stream;
  CTextState state;
  const char* raw = nullptr;  // where the raw bytes not yet in a piece start
  std::size_t rawLength = 0;
};

const CPdfName& CPdfContentPiece::Font() const {
  static const CPdfName kNone;
  return font != nullptr ? *font : kNone;
}

std::string CPdfContentPiece::DecodedCodes() const {
  if (!hexDigits) return std::string(codes);
  std::string bytes((codes.size() + 1) / 2, '\0');
  HexDigitsToBytes(codes, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

CPdfContentStream::CPdfContentStream(std::size_t storageSize)
    : storage(std::max<std::size_t>(storageSize, 256)) {}

std::string_view CPdfContentStream::Keep(std::string_view bytes) {
  if (bytes.empty()) return {};
  auto* block = static_cast<char*>(storage.allocate(bytes.size(), 1));
  std::memcpy(block, bytes.data(), bytes.size());
  return {block, bytes.size()};
}

std::u16string_view CPdfContentStream::Keep(std::u16string_view units) {
  if (units.empty()) return {};
  auto* block =
      static_cast<char16_t*>(storage.allocate(units.size() * sizeof(char16_t), alignof(char16_t)));
  std::memcpy(block, units.data(), units.size() * sizeof(char16_t));
  return {block, units.size()};
}

const CPdfName* CPdfContentStream::KeepFont(std::string_view name) {
  for (const std::unique_ptr<CPdfName>& kept : fonts)
    if (std::string_view(kept->GetName()) == name) return kept.get();
  fonts.push_back(std::make_unique<CPdfName>(std::string(name)));
  return fonts.back().get();
}

void CPdfContentStream::Decode(CPdfContentPiece& piece) {
  if (!piece.hexDigits) return;
  const std::string_view digits = piece.codes;
  const std::size_t count = (digits.size() + 1) / 2;
  auto* bytes = static_cast<char*>(storage.allocate(count == 0 ? 1 : count, 1));
  HexDigitsToBytes(digits, reinterpret_cast<uint8_t*>(bytes));
  piece.codes = {bytes, count};
  piece.hexDigits = false;
}

std::unique_ptr<CPdfContentStream> CPdfContentStream::ParseFromBuf(const uint8_t* buffer,
                                                                   int length, int& consumed) {
  // The storage's first block holds the copy of the input, the strings' codes and their
  // text on most pages.
  const std::size_t size = length > 0 ? static_cast<std::size_t>(length) : 0;
  auto stream = std::make_unique<CPdfContentStream>(size * 2 + size / 2);
  if (buffer != nullptr && length > 0) CBuilder(*stream).Run(buffer, length);
  consumed = length > 0 ? length : 0;
  return stream;
}

int32_t CPdfContentStream::GetStringCount() const {
  int32_t count = 0;
  for (const CPdfContentPiece& piece : pieces)
    count += piece.IsString() ? 1 : 0;
  return count;
}

std::unique_ptr<IPdfObject> CPdfContentStream::Clone() const {
  auto copy = std::make_unique<CPdfContentStream>();
  copy->pieces.reserve(pieces.size());
  for (const CPdfContentPiece& piece : pieces) {
    CPdfContentPiece p = piece;
    p.raw = copy->Keep(piece.raw);
    p.codes = copy->Keep(piece.codes);
    p.text = copy->Keep(piece.text);
    if (piece.font != nullptr) p.font = copy->KeepFont(piece.font->GetName());
    copy->pieces.push_back(p);
  }
  copy->layoutMarks = layoutMarks;
  copy->layoutMarked = layoutMarked;
  copy->page = page;
  copy->mapped = mapped;
  return copy;
}

namespace {

// A string piece as it is written: its codes in hexadecimal form.
std::size_t StringRenderSize(const CPdfContentPiece& piece) {
  return (piece.hexDigits ? piece.codes.size() : 2 * piece.codes.size()) + 2;
}

}  // namespace

int CPdfContentStream::GetRenderSize() const {
  int64_t size = 0;
  for (const CPdfContentPiece& piece : pieces) {
    size += static_cast<int64_t>(piece.IsString() ? StringRenderSize(piece) : piece.raw.size());
  }
  return static_cast<int>(std::min<int64_t>(size, INT32_MAX));
}

void CPdfContentStream::Render(uint8_t*& buffer, int& length) const {
  std::size_t size = 0;
  for (const CPdfContentPiece& piece : pieces)
    size += piece.IsString() ? StringRenderSize(piece) : piece.raw.size();
  if (size > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
  auto* out = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
  if (out == nullptr) throw std::bad_alloc();
  uint8_t* at = out;
  const auto put = [&](std::string_view bytes) {
    if (bytes.empty()) return;
    std::memcpy(at, bytes.data(), bytes.size());
    at += bytes.size();
  };
  for (const CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) {
      put(piece.raw);
      continue;
    }
    *at++ = '<';
    if (piece.hexDigits) {
      put(piece.codes);
    } else {
      for (const char c : piece.codes) {
        const auto byte = static_cast<unsigned char>(c);
        *at++ = static_cast<uint8_t>(ostrel::platform::HexDigit(byte >> 4));
        *at++ = static_cast<uint8_t>(ostrel::platform::HexDigit(byte & 15));
      }
    }
    *at++ = '>';
  }
  buffer = out;
  length = static_cast<int>(size);
}

}  // namespace pdf
