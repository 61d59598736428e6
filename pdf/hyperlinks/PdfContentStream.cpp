#include "pdf/hyperlinks/PdfContentStream.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "pdf/hyperlinks/ContentTokenizer.h"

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
    CContentTokenizer tokenizer(data, length);
    CContentToken token;
    while (tokenizer.Next(state.inText, token)) {
      (this->*kHandlers[static_cast<int>(token.kind)])(token);
    }
    FlushRaw();
  }

 private:
  struct CTextState {
    bool inText = false;
    CPdfName font;  // set by Tf and never reset: it carries over into the next text object
  };
  using Handler = void (CBuilder::*)(CContentToken&);

  void OnOperator(CContentToken& token) {
    const std::string_view op = token.Text();
    if (op == "BT") {
      state.inText = true;
    } else if (op == "ET") {
      state.inText = false;
    } else if (token.name) {  // Tf
      state.font = std::move(*token.name);
    }
    AppendRaw(token);
  }
  void OnString(CContentToken& token) {
    FlushRaw();
    CPdfContentPiece piece;
    piece.string = std::move(token.string);
    piece.font = state.font;
    stream.pieces.push_back(std::move(piece));
  }
  void OnRaw(CContentToken& token) { AppendRaw(token); }

  // The tokens follow each other without a gap, so a raw piece is one stretch of the input,
  // copied once when the piece is made.
  void AppendRaw(const CContentToken& token) {
    if (rawLength == 0) raw = token.bytes;
    rawLength += static_cast<std::size_t>(token.length);
  }
  void FlushRaw() {
    if (rawLength == 0) return;
    CPdfContentPiece piece;
    piece.raw.assign(reinterpret_cast<const char*>(raw), rawLength);
    rawLength = 0;
    stream.pieces.push_back(std::move(piece));
  }

  static constexpr std::array<Handler, kContentTokenKinds> kHandlers = {
      &CBuilder::OnOperator,  // ContentTokenKind::op
      &CBuilder::OnString,    // ContentTokenKind::string
      &CBuilder::OnRaw,       // ContentTokenKind::raw
  };

  CPdfContentStream& stream;
  CTextState state;
  const uint8_t* raw = nullptr;  // where the raw bytes not yet in a piece start
  std::size_t rawLength = 0;
};

std::unique_ptr<CPdfContentStream> CPdfContentStream::ParseFromBuf(const uint8_t* buffer,
                                                                   int length, int& consumed) {
  auto stream = std::make_unique<CPdfContentStream>();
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
    CPdfContentPiece p;
    p.raw = piece.raw;
    if (piece.string) p.string = std::make_unique<CPdfString>(*piece.string);
    p.text = piece.text;
    p.font = piece.font;
    p.mapped = piece.mapped;
    p.fallback = piece.fallback;
    p.changed = piece.changed;
    copy->pieces.push_back(std::move(p));
  }
  copy->page = page;
  copy->mapped = mapped;
  return copy;
}

int CPdfContentStream::GetRenderSize() const {
  int64_t size = 0;
  for (const CPdfContentPiece& piece : pieces) {
    size += piece.IsString() ? piece.string->GetRenderSize() : piece.GetRawLength();
  }
  return static_cast<int>(size);
}

void CPdfContentStream::Render(uint8_t*& buffer, int& length) const {
  std::string out;
  out.reserve(static_cast<std::size_t>(GetRenderSize()));
  for (const CPdfContentPiece& piece : pieces) {
    if (!piece.IsString()) {
      out += piece.raw;
      continue;
    }
    uint8_t* text = nullptr;
    int textLength = 0;
    piece.string->Render(text, textLength);
    out.append(reinterpret_cast<const char*>(text), textLength);
    std::free(text);
  }
  length = static_cast<int>(out.size());
  buffer = static_cast<uint8_t*>(std::malloc(out.empty() ? 1 : out.size()));
  if (buffer == nullptr) throw std::bad_alloc();
  if (!out.empty()) std::memcpy(buffer, out.data(), out.size());
}

}  // namespace pdf
