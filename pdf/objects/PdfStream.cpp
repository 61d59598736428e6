#include "pdf/objects/PdfStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfLimits.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfRenderBuffer.h"
#include "pdf/objects/PdfSyntax.h"
#include "pdf/objects/Rc4.h"

// Inflate and Deflate live in PdfStream_flate.cpp.

namespace pdf {
namespace {

constexpr const char* kParseFunction = "CPdfStream::ParseFromBuf()";

uint8_t* CopyBlock(const uint8_t* bytes, int count) {
  if (count <= 0) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(count)));
  if (block == nullptr) throw std::bad_alloc();
  std::memcpy(block, bytes, static_cast<size_t>(count));
  return block;
}

// Where data ending at `dataEnd` ends without one end-of-line marker (CR LF, CR or LF) before
// the keyword that follows it; never before `dataStart`.
int BeforeLineEnd(const uint8_t* buffer, int dataStart, int dataEnd) {
  if (dataEnd - 2 >= dataStart && buffer[dataEnd - 2] == '\r' && buffer[dataEnd - 1] == '\n')
    return dataEnd - 2;
  if (dataEnd - 1 >= dataStart && (buffer[dataEnd - 1] == '\r' || buffer[dataEnd - 1] == '\n'))
    return dataEnd - 1;
  return dataEnd;
}

}  // namespace

CPdfStream::CPdfStream(const CPdfStream& other)
    : IPdfObject(),
      IPdfCryptable(),
      IPdfRenderable(),
      dictionary_(other.dictionary_),
      data_(CopyBlock(other.data_, other.length_)),
      length_(other.data_ != nullptr ? other.length_ : 0),
      inflated_(other.inflated_),
      recompress_(other.recompress_) {
  if (other.stored_ != nullptr) {
    uint8_t* copy = CopyBlock(other.stored_->data, other.stored_->length);
    stored_ = std::make_unique<StoredForm>(other.stored_->dictionary, copy,
                                           copy != nullptr ? other.stored_->length : 0);
  }
}

CPdfStream::~CPdfStream() {
  std::free(data_);
}

CPdfStream::StoredForm::~StoredForm() {
  std::free(data);
}

uint8_t* CPdfStream::GetMutableData() {
  stored_.reset();
  keptIv_.reset();
  return data_;
}

void CPdfStream::ReplaceData(uint8_t* data, int length) {
  if (data != data_) std::free(data_);
  data_ = data;
  length_ = data != nullptr && length > 0 ? length : 0;
  dictionary_.SetOwned("Length", std::make_unique<CPdfNumeric>(length_));
}

void CPdfStream::SetData(uint8_t* data, int length) {
  stored_.reset();
  keptIv_.reset();
  ReplaceData(data, length);
}

void CPdfStream::SetData(uint8_t* data, int length, bool inflated) {
  SetData(data, length);
  inflated_ = inflated;
}

void CPdfStream::KeepIv(const uint8_t* iv) {
  keptIv_ = std::make_unique<std::array<uint8_t, 16>>();
  std::memcpy(keptIv_->data(), iv, keptIv_->size());
}

std::unique_ptr<IPdfObject> CPdfStream::Clone() const {
  return std::make_unique<CPdfStream>(*this);
}

void CPdfStream::Crypt(const uint8_t* key, int keyLength) {
  stored_.reset();
  keptIv_.reset();
  dictionary_.Crypt(key, keyLength);
  Rc4Crypt(key, keyLength > 0 ? static_cast<size_t>(keyLength) : 0, data_,
           static_cast<size_t>(length_));
}

int CPdfStream::GetRenderSize() const {
  int sum = SaturatingAdd(dictionary_.GetRenderSize(), 10, length_);
  return SaturatingAdd(sum, sum, 22);
}

void CPdfStream::Render(uint8_t*& buffer, int& length) const {
  // The data's size is known exactly; only the dictionary's part of the reservation is
  // bounded like any container's.
  const int dictionaryReserve = std::min(dictionary_.GetRenderSize(), kMaxRenderReserve);
  CPdfRenderBuffer out(SaturatingAdd(dictionaryReserve, 19, length_), true);
  AppendTo(out);
  out.Finish(buffer, length);
}

void CPdfStream::AppendTo(CPdfRenderBuffer& out) const {
  dictionary_.AppendTo(out);
  out.Append("\r\nstream\r\n");
  out.Append(data_, static_cast<size_t>(length_));
  out.Append("\r\nendstream");
}

std::unique_ptr<CPdfStream> CPdfStream::ParseFromBuf(const uint8_t* buffer, int length,
                                                     int& consumed, int depth) {
  auto stream = std::make_unique<CPdfStream>();
  CPdfLexer lexer(buffer, length);
  while (lexer.SkipWhitespace(), !lexer.AtEnd()) {
    const uint8_t c = lexer.Peek();
    const int pos = lexer.GetPosition();
    if (c == '<') {
      if (!lexer.Has(2)) throw PdfExcpt(kParseFunction, "Unexpected end of buffer");
      if (lexer.Peek(1) == '<') {
        int used = 0;
        auto dictionary = CPdfDictionary::ParseFromBuf(buffer + pos, length - pos, used, depth);
        stream->dictionary_.TakeEntries(*dictionary);
        lexer.SetPosition(pos + used);
      } else {
        lexer.SetPosition(pos + 1);
      }
    } else if (syntax::IsDelimiter(c)) {
      throw PdfExcpt(kParseFunction, "Unexpected delimiter");
    } else {
      break;
    }
  }
  stream->ReadData(buffer, length, lexer.GetPosition(), consumed);
  return stream;
}

std::unique_ptr<CPdfStream> CPdfStream::ParseData(CPdfDictionary& dictionary, const uint8_t* buffer,
                                                  int length, int pos, int& consumed,
                                                  ParseMode mode) {
  auto stream = std::make_unique<CPdfStream>();
  stream->dictionary_.TakeEntries(dictionary);
  stream->ReadData(buffer, length, pos, consumed, mode);
  return stream;
}

void CPdfStream::ReadData(const uint8_t* buffer, int length, int pos, int& consumed,
                          ParseMode mode) {
  if (pos >= length) throw PdfExcpt(kParseFunction, "Unexpected end of buffer");
  if (buffer[pos] != 's') throw PdfExcpt(kParseFunction, "Unexpected character token");
  if (length - pos < 15) throw PdfExcpt(kParseFunction, "Unexpected end of buffer");
  if (std::memcmp(buffer + pos, "stream", 6) != 0)
    throw PdfExcpt(kParseFunction, "Unexpected character token");
  int dataStart = pos + 6;
  if (dataStart + 1 < length && buffer[dataStart] == '\r' && buffer[dataStart + 1] == '\n')
    dataStart += 2;
  else if (dataStart < length && buffer[dataStart] == '\n')
    dataStart += 1;

  const auto* declared = dynamic_cast<const CPdfNumeric*>(dictionary_.Get("Length"));
  const bool direct = declared != nullptr && declared->IsInteger() && declared->GetInt() >= 0;
  // Where "endstream" follows (after white space, no comment) data of the direct /Length
  // that starts at `start`, or -1.
  const auto keywordAfter = [&](int start) {
    const int64_t end = static_cast<int64_t>(start) + (direct ? declared->GetInt() : 0);
    if (!direct || end > length) return -1;
    int at = static_cast<int>(end);
    while (at < length && syntax::IsWhitespace(buffer[at]))
      ++at;
    return CPdfLexer(buffer, length, at).StartsWith("endstream") ? at : -1;
  };
  // Some writers end the keyword's line with a lone CR, or put spaces before its line end;
  // where a direct /Length bears that out, the data starts after them.
  if (keywordAfter(dataStart) < 0) {
    int lenient = pos + 6;
    while (lenient < length && (buffer[lenient] == ' ' || buffer[lenient] == '\t'))
      ++lenient;
    if (lenient + 1 < length && buffer[lenient] == '\r' && buffer[lenient + 1] == '\n')
      lenient += 2;
    else if (lenient < length && (buffer[lenient] == '\r' || buffer[lenient] == '\n'))
      lenient += 1;
    if (lenient != dataStart && keywordAfter(lenient) >= 0) dataStart = lenient;
  }
  int keyword = -1;
  int dataEnd = -1;
  // A direct /Length followed by "endstream" is the data's extent, even where the data holds
  // the keyword's bytes itself.
  if (const int at = keywordAfter(dataStart); at >= 0) {
    keyword = at;
    dataEnd = dataStart + declared->GetInt();
  }
  if (keyword < 0) {
    // Without a /Length to go by (an indirect one is not known yet), the data runs to the
    // first "endstream" that "endobj" follows, or else to the first one: data may hold the
    // keyword's bytes itself, in a comment for instance.
    const std::string_view rest(reinterpret_cast<const char*>(buffer) + dataStart,
                                static_cast<size_t>(length - dataStart));
    const size_t first = rest.find("endstream");
    // Unless the /Length is an object not read yet, an object's end or the next object's
    // header before "endstream" means the keyword was lost: the data must not run on into
    // the objects that follow.
    if (declared != nullptr || dictionary_.Get("Length") == nullptr) {
      bool header = false;
      const int to = first == std::string_view::npos ? length : dataStart + static_cast<int>(first);
      if (CPdfLexer(buffer, length).FindObjectBoundary(dataStart, to, header) >= 0)
        return ReadDataWithoutKeyword(buffer, length, dataStart, consumed);
    }
    if (first == std::string_view::npos) {
      if (mode == ParseMode::kRepair)
        return ReadDataWithoutKeyword(buffer, length, dataStart, consumed);
      throw PdfExcpt(kParseFunction, "'endstream' token not found");
    }
    size_t found = first;
    for (size_t at = first; at != std::string_view::npos; at = rest.find("endstream", at + 9)) {
      CPdfLexer after(buffer, length, dataStart + static_cast<int>(at) + 9);
      after.SkipWhitespace();
      if (after.AtKeyword("endobj")) {
        found = at;
        break;
      }
    }
    keyword = dataStart + static_cast<int>(found);
    dataEnd = keyword;
    // Without a /Length that ends the data, one end-of-line marker before the keyword is not
    // data.
    dataEnd = BeforeLineEnd(buffer, dataStart, dataEnd);
  }

  data_ = CopyBlock(buffer + dataStart, dataEnd - dataStart);
  length_ = data_ != nullptr ? dataEnd - dataStart : 0;
  // A direct /Length that disagrees with the data is put right, and one that is missing (or no
  // number) is given: written back without, the text would make readers (this parser too) take
  // other bytes as the data, such as data that holds "endobj". A reference is kept.
  if (dynamic_cast<const CPdfIndirectRef*>(dictionary_.Get("Length")) == nullptr &&
      (declared == nullptr || !declared->IsInteger() || declared->GetInt() != length_))
    dictionary_.SetOwned("Length", std::make_unique<CPdfNumeric>(length_));
  consumed = keyword + 9;
}

// A stream whose "endstream" is lost: the data is a direct /Length's bytes where the file
// holds them, or else runs to the "endobj" that ends the object or the next object's header
// (one line end before it not counted). `consumed` stops after the data; the object's parser passes
// over what is left of the damaged keyword.
void CPdfStream::ReadDataWithoutKeyword(const uint8_t* buffer, int length, int dataStart,
                                        int& consumed) {
  const auto* declared = dynamic_cast<const CPdfNumeric*>(dictionary_.Get("Length"));
  int dataEnd = -1;
  if (declared != nullptr && declared->IsInteger() && declared->GetInt() >= 0 &&
      declared->GetInt() <= length - dataStart) {
    dataEnd = dataStart + static_cast<int>(declared->GetInt());
  } else {
    bool header = false;
    dataEnd = CPdfLexer(buffer, length).FindObjectBoundary(dataStart, length, header);
    if (dataEnd < 0) throw PdfExcpt(kParseFunction, "'endstream' token not found");
    dataEnd = BeforeLineEnd(buffer, dataStart, dataEnd);
  }
  data_ = CopyBlock(buffer + dataStart, dataEnd - dataStart);
  length_ = data_ != nullptr ? dataEnd - dataStart : 0;
  dictionary_.SetOwned("Length", std::make_unique<CPdfNumeric>(length_));
  consumed = dataEnd;
}

}  // namespace pdf
