#include "package/EmbeddedPackage.h"

#include <cstring>

#include "package/PackageFormat.h"

namespace ostrel {
namespace fmt = package_format;
namespace {

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads little-endian fields from a byte range; every read checks what is left, and the
// first short read makes the cursor fail for good.
class CCursor {
 public:
  CCursor(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}

  uint32_t Position() const { return pos_; }
  uint32_t Left() const { return length_ - pos_; }
  bool Ok() const { return ok_; }

  bool Skip(uint64_t count) {
    if (!ok_ || count > Left()) return ok_ = false;
    pos_ += static_cast<uint32_t>(count);
    return true;
  }
  bool U8(uint8_t& value) {
    if (!ok_ || Left() < 1) return ok_ = false;
    value = data_[pos_++];
    return true;
  }
  bool U32(uint32_t& value) {
    if (!ok_ || Left() < 4) return ok_ = false;
    value = ReadU32(data_ + pos_);
    pos_ += 4;
    return true;
  }
  bool U64(uint64_t& value) {
    uint32_t low = 0, high = 0;
    if (!U32(low) || !U32(high)) return false;
    value = static_cast<uint64_t>(high) << 32 | low;
    return true;
  }
  // A u32 byte count followed by that many bytes.
  bool String(std::string& value) {
    uint32_t count = 0;
    if (!U32(count) || count > Left()) return ok_ = false;
    value.assign(reinterpret_cast<const char*>(data_ + pos_), count);
    pos_ += count;
    return true;
  }

 private:
  const uint8_t* data_;
  uint32_t length_;
  uint32_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

CEmbeddedPackage::~CEmbeddedPackage() {
  Close();
}

bool CEmbeddedPackage::OpenFile(const std::u16string& path, bool readOnly) {
  Close();
  readOnly_ = readOnly;
  modified_ = false;
  return file_.Open(path, !readOnly) && file_.Map(0);
}

bool CEmbeddedPackage::Open(const std::u16string& path, bool readOnly) {
  if (OpenFile(path, readOnly) && ValidateImage() && LocatePackage() &&
      Parse(start_, file_.Size() - start_)) {
    return true;
  }
  Close();
  return false;
}

bool CEmbeddedPackage::OpenImage(const std::u16string& path) {
  if (!OpenFile(path, false) || !ValidateImage()) {
    Close();
    return false;
  }
  // Locating fields that describe no parsable package (a fresh image, or one carrying a
  // COFF symbol table) leave the whole file as image.
  if (!LocatePackage() || !Parse(start_, file_.Size() - start_)) {
    ClearContents();
    start_ = file_.Size();
  }
  return true;
}

bool CEmbeddedPackage::ReplacePackage(std::span<const uint8_t> bytes) {
  if (!IsOpen() || readOnly_ || bytes.empty() || bytes.size() % fmt::kUnit != 0) return false;
  const uint32_t start = start_;
  if (bytes.size() > UINT32_MAX - start) return false;
  ClearContents();
  modified_ = true;
  start_ = start;
  if (!file_.Truncate(start) || !file_.Map(static_cast<uint32_t>(bytes.size()))) return false;
  std::memcpy(file_.Data() + start, bytes.data(), bytes.size());
  return Parse(start_, file_.Size() - start_);
}

void CEmbeddedPackage::Close() {
  if (file_.IsOpen() && modified_ && !readOnly_) WriteLocatingFields();
  file_.Close();
  ClearContents();
  modified_ = false;
  start_ = 0;
}

void CEmbeddedPackage::ClearContents() {
  entries_.clear();
  tag_ = 0;
  headerString1_.clear();
  affiliateValue_.clear();
  headerString3_.clear();
  headerValue_ = 0;
}

void CEmbeddedPackage::WriteLocatingFields() {
  if (!file_.Map(0) || !ValidateImage() || start_ > file_.Size()) return;
  uint8_t* signature = file_.Data() + ReadU32(file_.Data() + fmt::kNewHeaderOffsetField);
  WriteU32(signature + fmt::kPointerToSymbolTableField, start_);
  WriteU32(signature + fmt::kNumberOfSymbolsField, (file_.Size() - start_) / fmt::kUnit);
}

bool CEmbeddedPackage::ValidateImage() const {
  const uint8_t* base = file_.Data();
  const uint32_t size = file_.Size();
  if (base == nullptr || size < fmt::kMinImageSize) return false;
  if (base[0] != 'M' || base[1] != 'Z') return false;
  const uint64_t peOffset = ReadU32(base + fmt::kNewHeaderOffsetField);
  if (peOffset + fmt::kPeHeadersSize > size) return false;
  return ReadU32(base + peOffset) == fmt::kPeSignature;
}

bool CEmbeddedPackage::LocatePackage() {
  const uint8_t* signature = file_.Data() + ReadU32(file_.Data() + fmt::kNewHeaderOffsetField);
  const uint32_t size = file_.Size();
  uint32_t start = ReadU32(signature + fmt::kPointerToSymbolTableField);
  const uint64_t units = ReadU32(signature + fmt::kNumberOfSymbolsField);
  if (start == 0) start = size;
  if (start > size || units * fmt::kUnit != size - start) return false;
  start_ = start;
  return true;
}

bool CEmbeddedPackage::Parse(uint32_t start, uint32_t length) {
  ClearContents();
  CCursor cursor(file_.Data() + start, length);
  uint32_t magic = 0;
  if (!cursor.U32(magic) || magic != fmt::kMagic) return false;
  if (!cursor.U32(tag_) || !cursor.String(headerString1_) || !cursor.String(affiliateValue_) ||
      !cursor.String(headerString3_) || !cursor.U64(headerValue_)) {
    return false;
  }
  for (;;) {
    if (!cursor.Skip((fmt::kUnit - cursor.Position() % fmt::kUnit) % fmt::kUnit)) return false;
    if (cursor.Left() == 0) return true;
    CPackageEntry entry;
    uint32_t nameLength = 0;
    if (!cursor.U32(nameLength) || nameLength > cursor.Left()) return false;
    const uint8_t* name = file_.Data() + start + cursor.Position();
    for (uint32_t i = 0; i + 1 < nameLength; i += 2) {
      entry.name += static_cast<char16_t>(name[i] | name[i + 1] << 8);
    }
    cursor.Skip(nameLength);
    uint8_t encrypted = 0;
    if (!cursor.U8(encrypted) || !cursor.String(entry.password)) return false;
    entry.encrypted = encrypted != 0;
    if (!cursor.U32(entry.dataLength)) return false;
    entry.dataOffset = start + cursor.Position();
    if (!cursor.Skip(entry.dataLength) || !cursor.U32(entry.maskLength)) return false;
    entry.maskOffset = start + cursor.Position();
    if (!cursor.Skip(entry.maskLength)) return false;
    entries_.push_back(std::move(entry));
  }
}

std::span<const uint8_t> CEmbeddedPackage::FileSpan(uint32_t offset, uint32_t length) const {
  if (file_.Data() == nullptr || offset > file_.Size() || length > file_.Size() - offset) {
    return {};
  }
  return {file_.Data() + offset, length};
}

std::u16string CEmbeddedPackage::EntryName(size_t index) const {
  return index < entries_.size() ? entries_[index].name : std::u16string();
}

bool CEmbeddedPackage::EntryEncrypted(size_t index) const {
  return index < entries_.size() && entries_[index].encrypted;
}

std::string CEmbeddedPackage::EntryPassword(size_t index) const {
  return index < entries_.size() ? entries_[index].password : std::string();
}

std::span<const uint8_t> CEmbeddedPackage::EntryData(size_t index) const {
  if (index >= entries_.size()) return {};
  return FileSpan(entries_[index].dataOffset, entries_[index].dataLength);
}

std::span<const uint8_t> CEmbeddedPackage::EntryMaskBlob(size_t index) const {
  if (index >= entries_.size()) return {};
  return FileSpan(entries_[index].maskOffset, entries_[index].maskLength);
}

bool CEmbeddedPackage::ReadRebrandMask(size_t index, std::vector<bool>& bits, int& sortMode) const {
  if (tag_ != fmt::kRebrandTag || index >= entries_.size()) return false;
  const std::span<const uint8_t> blob = EntryMaskBlob(index);
  CCursor cursor(blob.data(), static_cast<uint32_t>(blob.size()));
  uint32_t count = 0;
  if (!cursor.U32(count)) return false;
  const uint64_t byteCount = (static_cast<uint64_t>(count) + 7) / 8;
  if (byteCount > cursor.Left()) return false;
  const uint8_t* bytes = blob.data() + cursor.Position();
  bits.assign(count, false);
  for (uint32_t i = 0; i < count; ++i)
    bits[i] = (bytes[i / 8] >> (i % 8)) & 1;
  cursor.Skip(byteCount);
  uint8_t sort = 0;
  if (!cursor.U8(sort)) return false;
  sortMode = sort;
  return cursor.Left() == 0;
}

}  // namespace ostrel
