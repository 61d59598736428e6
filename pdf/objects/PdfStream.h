#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/objects/Flate.h"
#include "pdf/objects/PdfCryptable.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf {

class CPdfRenderBuffer;

// A stream: its dictionary and its data (a malloc block owned here, null when empty).
// `inflated`: the data is plain; `recompress`: Deflate compresses it again. Inflate keeps the
// stored form (the data and dictionary as they were) until the data is replaced or handed
// out for changing, so that a stream nobody changed is written back as it was loaded.
class CPdfStream : public IPdfObject, public IPdfCryptable, public IPdfRenderable {
 public:
  // Empty dictionary, no data, compressed state (inflated false, recompress true).
  CPdfStream() = default;
  // Copies the dictionary (entries cloned), the data and both flags.
  CPdfStream(const CPdfStream& other);
  CPdfStream& operator=(const CPdfStream&) = delete;
  ~CPdfStream() override;

  CPdfDictionary& GetDictionary() { return dictionary_; }
  const CPdfDictionary& GetDictionary() const { return dictionary_; }
  const uint8_t* GetData() const { return data_; }
  // The data for changing in place (as encryption does): the stored form is given up.
  uint8_t* GetMutableData();
  int GetLength() const { return length_; }
  bool IsCompressed() const { return !inflated_; }
  bool WillRecompress() const { return recompress_; }
  // Inflated and unchanged since: Deflate puts the stored form back.
  bool HoldsStoredForm() const { return stored_ != nullptr; }
  // The AES IV (16 bytes) the data was decrypted with, kept while the data stays the stored
  // form it was decrypted to (Inflate and the Deflate that puts it back keep it; SetData,
  // GetMutableData and Crypt let it go; copies do not take it): encrypted again with the same
  // key and this IV, it is the data the file stored. Null when none, and while inflated.
  const uint8_t* GetKeptIv() const {
    return keptIv_ && stored_ == nullptr ? keptIv_->data() : nullptr;
  }
  void KeepIv(const uint8_t* iv);

  // Frees the old data, takes over `data` (a malloc block; may be null when length is 0)
  // and sets /Length to a direct integer equal to `length` (replaced in place, or appended).
  // The stored form is given up.
  void SetData(uint8_t* data, int length);
  // As above, then sets the inflated flag.
  void SetData(uint8_t* data, int length, bool inflated);

  // Appends the plain data to `out` without changing the stream: the data decoded where the
  // stream is compressed, as it is held otherwise (function streams, plain data). Safe on
  // several threads at once. Throws as Inflate.
  void AppendPlainData(std::vector<uint8_t>& out) const;
  // Decompresses the data in place (Flate). Throws PdfExcpt ("CPdfStream::Inflate()"), or
  // std::bad_alloc when memory for the plain data runs out; the stream is unchanged on failure.
  void Inflate();
  // Decodes the data as Inflate would into memory that is let go at once, changing nothing:
  // throws where Inflate would (safe on several threads at once).
  void CheckDecodes() const;
  // Whether Inflate knows every filter the stream names (with their parameters), so that a
  // failure of Inflate means damaged data rather than a filter this program lacks. True for
  // a stream without /Filter and for a function stream.
  bool HasDecodableFilters() const;
  // Makes plain data compressed again: a stream that still holds its stored form gets its
  // data and dictionary as loaded back, without compressing anything; changed data is
  // compressed with Flate at level 9. Throws PdfExcpt ("CPdfStream::Deflate()"), or
  // std::bad_alloc when memory runs out; the stream is unchanged on failure.
  void Deflate();

  int GetType() const override { return pdfStream; }
  std::unique_ptr<IPdfObject> Clone() const override;
  // Crypt of the dictionary, then RC4 over the data in whatever form it is held (the stored
  // form is given up).
  void Crypt(const uint8_t* key, int keyLength) override;
  int GetRenderSize() const override;
  // The dictionary, "\r\nstream\r\n", the data, "\r\nendstream".
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // From the "<<" of the stream dictionary through "endstream". The data runs for a direct
  // /Length when "endstream" follows it, otherwise to the first "endstream"; where an object's
  // end or header comes first (and the /Length is no reference), the keyword was lost, and
  // the data ends by its /Length or there. `depth` as for
  // CPdfDictionary::ParseFromBuf. Throws PdfExcpt ("CPdfStream::ParseFromBuf()", or a nested
  // parser's).
  static std::unique_ptr<CPdfStream> ParseFromBuf(const uint8_t* buffer, int length, int& consumed,
                                                  int depth = 0);
  // The same from the "stream" keyword at `pos`, for a dictionary already parsed: the stream
  // takes its entries. `consumed` counts from `buffer`. In repair mode a stream without
  // "endstream" ends where its /Length says, or before "endobj", and `consumed` stops there.
  static std::unique_ptr<CPdfStream> ParseData(CPdfDictionary& dictionary, const uint8_t* buffer,
                                               int length, int pos, int& consumed,
                                               ParseMode mode = ParseMode::kStrict);

 private:
  // The keyword "stream" at `pos`, the data and "endstream".
  void ReadData(const uint8_t* buffer, int length, int pos, int& consumed,
                ParseMode mode = ParseMode::kStrict);
  void ReadDataWithoutKeyword(const uint8_t* buffer, int length, int dataStart, int& consumed);

  // The data and dictionary as they were before Inflate.
  struct StoredForm {
    StoredForm(const CPdfDictionary& d, uint8_t* bytes, int count)
        : dictionary(d), data(bytes), length(count) {}
    StoredForm(const StoredForm&) = delete;
    StoredForm& operator=(const StoredForm&) = delete;
    ~StoredForm();
    CPdfDictionary dictionary;
    uint8_t* data;
    int length;
  };
  // What decoding the held data gives: nothing to do (`unchanged`: empty, plain already or a
  // function stream), data without a filter, or the decoded data.
  struct Decoded {
    enum class Kind { unchanged, unfiltered, decoded } kind = Kind::unchanged;
    flate::Block data;
    std::size_t size = 0;
    bool singleFlate = false;
  };
  Decoded Decode() const;
  // Replaces the data without giving up the stored form.
  void ReplaceData(uint8_t* data, int length);

  CPdfDictionary dictionary_;
  std::unique_ptr<StoredForm> stored_;
  std::unique_ptr<std::array<uint8_t, 16>> keptIv_;
  uint8_t* data_ = nullptr;
  int length_ = 0;
  bool inflated_ = false;
  bool recompress_ = true;
};

}  // namespace pdf
