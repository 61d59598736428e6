#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>

#include "pdf/objects/PdfCryptable.h"
#include "pdf/objects/PdfObject.h"
#include "pdf/objects/PdfRenderable.h"
#include "pdf/objects/PdfStringInterface.h"

namespace pdf {

class CPdfRenderBuffer;

// A string in one of two forms: decoded bytes, or the hex digits of a hexadecimal string as
// read (whitespace dropped; GetLength counts digits). Data is a malloc block owned here.
class CPdfString : public IPdfObject,
                   public IPdfCryptable,
                   public IPdfString,
                   public IPdfRenderable {
 public:
  // Empty and decoded.
  CPdfString() = default;
  // A decoded copy of the bytes.
  CPdfString(const uint8_t* bytes, int length);
  explicit CPdfString(std::string_view bytes);
  // Copies data, length and form (not the GetString cache).
  CPdfString(const CPdfString& other);
  CPdfString& operator=(const CPdfString& other);
  ~CPdfString() override;

  const uint8_t* GetData() const { return data_; }
  // The content as a byte string (hex digits for the hex form).
  std::string GetBytes() const;
  // Takes over `data` (a malloc block, may be null when length is 0) and frees the previous
  // data and cache; the form is left as it was.
  void SetData(uint8_t* data, int length);
  // As above, then sets the form.
  void SetData(uint8_t* data, int length, bool isDecoded);
  bool IsDecoded() const { return isDecoded_; }
  // Hex form to bytes (each pair of digits one byte; an odd last digit is read as if
  // followed by 0); nothing happens when already decoded.
  void Decode();
  // The AES IV (16 bytes) the bytes were decrypted with, kept while they stay as they are:
  // encrypted again with the same key and this IV, they are the bytes the file stored. Any
  // change of the bytes (SetData, Crypt) lets it go, and copies do not take it. Null when none.
  const uint8_t* GetKeptIv() const { return aside_ && aside_->hasIv ? aside_->iv.data() : nullptr; }
  void KeepIv(const uint8_t* iv);
  // Same length, same bytes and same form.
  bool Equals(const CPdfString& other) const;
  // Replaces `search` by `replacement` in the decoded content: with position > 0 only an
  // occurrence starting exactly at that byte, once; with 0 every occurrence, left to right,
  // not overlapping (replaced bytes are not searched again). Nothing changes when `search`
  // is empty or longer than the content. Implemented with the hyperlink rewriting.
  void ReplaceBytes(std::string_view search, std::string_view replacement, int32_t position);

  int GetType() const override { return pdfString; }
  std::unique_ptr<IPdfObject> Clone() const override;
  // Decodes, then RC4 over the bytes in place; the string stays decoded.
  void Crypt(const uint8_t* key, int keyLength) override;
  // A NUL-terminated copy in the string's own cache. A decoded string of more than 2 bytes
  // starting FE FF or FF FE gives its bytes after those two without the zero bytes.
  const char* GetString() const override;
  int GetLength() const override { return length_; }
  // Frees the data: empty and decoded.
  void Clear() override;
  int GetRenderSize() const override;
  // Always hexadecimal: "<" lower-case digits ">" when decoded, the stored digits otherwise.
  void Render(uint8_t*& buffer, int& length) const override;
  // Appends the same text to `out` (containers write their children this way).
  void AppendTo(CPdfRenderBuffer& out) const;

  // A literal string "(...)" (decoded) or a hexadecimal string "<...>" (hex form), consumed
  // through the closing bracket. Throws PdfExcpt ("CPdfString::ParseFromBuf()").
  static std::unique_ptr<CPdfString> ParseFromBuf(const uint8_t* buffer, int length, int& consumed);
  // The same parse, for readers that keep the bytes themselves: the stored bytes (decoded,
  // or the hex digits of a hexadecimal string) in memory from `memory`, null when none. With
  // `borrow`, bytes that stand in the buffer as they are stored (a literal string without
  // escapes or nested brackets, hex digits without white space) point into `buffer`.
  struct CStoredBytes {
    const uint8_t* bytes = nullptr;
    int length = 0;
    bool isDecoded = true;
  };
  static CStoredBytes ParseStoredBytes(const uint8_t* buffer, int length, int& consumed,
                                       std::pmr::memory_resource& memory, bool borrow = false);

 private:
  void FreeCache() const;
  void DropIv();

  // What few strings have: the GetString cache and the kept IV, in one block made when the
  // first of them is needed, so that the many strings of a document stay small.
  struct Aside {
    Aside() = default;
    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;
    ~Aside();
    char* text = nullptr;  // malloc block
    bool hasIv = false;
    std::array<uint8_t, 16> iv{};
  };
  Aside& MakeAside() const;

  uint8_t* data_ = nullptr;
  mutable std::unique_ptr<Aside> aside_;
  int length_ = 0;
  bool isDecoded_ = true;
};

}  // namespace pdf
