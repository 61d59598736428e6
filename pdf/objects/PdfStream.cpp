#include "pdf/objects/PdfStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "pdf/objects/PdfExcpt.h"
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

}  // namespace

CPdfStream::CPdfStream(const CPdfStream& other)
    : IPdfObject(),
      IPdfCryptable(),
      IPdfRenderable(),
      dictionary_(other.dictionary_),
      data_(CopyBlock(other.data_, other.length_)),
      length_(other.data_ != nullptr ? other.length_ : 0),
      inflated_(other.inflated_),
      recompress_(other.recompress_) {}

CPdfStream::~CPdfStream() {
  std::free(data_);
}

void CPdfStream::SetData(uint8_t* data, int length) {
  if (data != data_) std::free(data_);
  data_ = data;
  length_ = data != nullptr && length > 0 ? length : 0;
  dictionary_.SetOwned("Length", std::make_unique<CPdfNumeric>(length_));
}

void CPdfStream::SetData(uint8_t* data, int length, bool inflated) {
  SetData(data, length);
  inflated_ = inflated;
}

std::unique_ptr<IPdfObject> CPdfStream::Clone() const {
  return std::make_unique<CPdfStream>(*this);
}

void CPdfStream::Crypt(const uint8_t* key, int keyLength) {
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
  int pos = 0;
  while (pos < length) {
    const uint8_t c = buffer[pos];
    if (syntax::IsWhitespace(c)) {
      ++pos;
    } else if (c == '%') {
      pos = syntax::SkipComment(buffer, length, pos);
    } else if (c == '<') {
      if (pos + 1 >= length) throw PdfExcpt(kParseFunction, "Unexpected end of buffer");
      if (buffer[pos + 1] == '<') {
        int used = 0;
        auto dictionary = CPdfDictionary::ParseFromBuf(buffer + pos, length - pos, used, depth);
        stream->dictionary_.Assign(*dictionary);
        pos += used;
      } else {
        ++pos;
      }
    } else if (syntax::IsDelimiter(c)) {
      throw PdfExcpt(kParseFunction, "Unexpected delimiter");
    } else {
      break;
    }
  }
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

  const std::string_view rest(reinterpret_cast<const char*>(buffer) + dataStart,
                              static_cast<size_t>(length - dataStart));
  const size_t found = rest.find("endstream");
  if (found == std::string_view::npos)
    throw PdfExcpt(kParseFunction, "'endstream' token not found");
  const int keyword = dataStart + static_cast<int>(found);
  int dataEnd = keyword;
  // A direct /Length that ends the data at the keyword or right before an end-of-line marker
  // is believed: data whose last byte is a CR or LF would otherwise lose it as the marker.
  const auto* declared = dynamic_cast<const CPdfNumeric*>(stream->dictionary_.Get("Length"));
  const int64_t declaredEnd =
      declared != nullptr && declared->IsInteger() && declared->GetInt() >= 0
          ? static_cast<int64_t>(dataStart) + declared->GetInt()
          : -1;
  const auto isEol = [](uint8_t c) { return c == '\r' || c == '\n'; };
  if (declaredEnd >= dataStart && declaredEnd <= keyword && keyword - declaredEnd <= 2 &&
      (declaredEnd == keyword || (isEol(buffer[declaredEnd]) && isEol(buffer[keyword - 1])))) {
    dataEnd = static_cast<int>(declaredEnd);
  } else if (dataEnd - 2 >= dataStart && buffer[dataEnd - 2] == '\r' &&
             buffer[dataEnd - 1] == '\n') {
    dataEnd -= 2;
  } else if (dataEnd - 1 >= dataStart && isEol(buffer[dataEnd - 1])) {
    dataEnd -= 1;
  }

  stream->data_ = CopyBlock(buffer + dataStart, dataEnd - dataStart);
  stream->length_ = stream->data_ != nullptr ? dataEnd - dataStart : 0;
  // A direct /Length that disagrees with the data is put right: written back as it was, it
  // would make readers (this parser too) take a different number of bytes as the data.
  if (declared != nullptr && (!declared->IsInteger() || declared->GetInt() != stream->length_))
    stream->dictionary_.SetOwned("Length", std::make_unique<CPdfNumeric>(stream->length_));
  consumed = keyword + 9;
  return stream;
}

}  // namespace pdf
