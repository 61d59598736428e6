/*
 * Finds and parses a block of documents stored behind a PE program, working on an in-memory copy
 * of the whole file. Open and OpenBytes each fill file_ and hand over to OpenContents, which
 * checks the image headers, derives the block's start and length from two of their fields, and
 * parses the header and entries. That order matters, because each step reads bytes the one before
 * has vouched for. Entries hold file offsets, which the accessors turn into spans over file_. A
 * failing step records its reason through Fail, and the caller then closes the object.
 */
#include "package/EmbeddedPackage.h"

#include <cstring>

#include "package/PackageFormat.h"
#include "package/PeImage.h"

namespace ostrel {
namespace fmt = package_format;
namespace {

// Does no bounds check, so the caller must know that four bytes are there. The casts come before
// the shifts because a byte promoted to int could overflow when shifted by 24.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads little-endian fields from a byte range; every read checks what is left, and the
// first short read makes the cursor fail for good.
class CCursor {
 public:
  CCursor(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}

  uint32_t Position() const { return pos_; }
  // Cannot wrap, since every read checks against it before advancing and so keeps pos_ at or below
  // length_.
  uint32_t Left() const { return length_ - pos_; }
  bool Ok() const { return ok_; }

  // Takes 64 bits so that a large computed count is compared whole; once it is known to fit, the
  // narrowing cast loses nothing.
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
    // The assignment in the return both latches the failure and yields false. Checking the count
    // before assign also keeps a bogus length from causing a huge allocation.
    if (!U32(count) || count > Left()) return ok_ = false;
    value.assign(reinterpret_cast<const char*>(data_ + pos_), count);
    pos_ += count;
    return true;
  }

 private:
  // Not owned: the bytes must outlive the cursor.
  const uint8_t* data_;
  uint32_t length_;
  uint32_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace

CEmbeddedPackage::~CEmbeddedPackage() {
  Close();
}

bool CEmbeddedPackage::Open(const std::u16string& path, bool readOnly) {
  Close();
  defect_ = PackageDefect::kNone;
  readError_.clear();
  if (!readOnly) return Fail(PackageDefect::kUnreadable);
  // Guarded before it is read, so no save can slip in between.
  guard_ = std::make_unique<platform::CProtectedInput>(path);
  platform::CFileError error;
  if (!platform::ReadWholeFile(path, file_, &error)) {
    // Close leaves readError_ and defect_ alone, so the reason is still there for the caller
    // afterwards.
    readError_ = error.reason;
    Close();
    return Fail(PackageDefect::kUnreadable);
  }
  if (OpenContents()) return true;
  Close();
  return false;
}

// The span must not come from this object's own accessors, because Close releases that memory
// before the copy is made.
bool CEmbeddedPackage::OpenBytes(std::span<const uint8_t> file) {
  Close();
  defect_ = PackageDefect::kNone;
  readError_.clear();
  file_.assign(file.begin(), file.end());
  if (OpenContents()) return true;
  Close();
  return false;
}

bool CEmbeddedPackage::Fail(PackageDefect defect) {
  defect_ = defect;
  return false;
}

bool CEmbeddedPackage::OpenContents() {
  uint32_t length = 0;
  // Offsets and lengths are held in 32 bits from here on, so larger files are refused before any
  // cast.
  if (file_.size() >= UINT32_MAX) return Fail(PackageDefect::kUnreadable);
  if (!ValidateImage() || !LocatePackage(length)) return false;
  // An unpacked program: nothing where a package would be.
  if (length == 0) return Fail(PackageDefect::kNotPacked);
  if (!Parse(start_, length)) return false;
  open_ = true;
  return true;
}

void CEmbeddedPackage::Close() {
  file_.clear();
  file_.shrink_to_fit();
  guard_.reset();
  open_ = false;
  ClearContents();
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

bool CEmbeddedPackage::ValidateImage() {
  const uint8_t* base = file_.data();
  const uint64_t size = file_.size();
  if (size < fmt::kMinImageSize) return Fail(PackageDefect::kNotAProgram);
  if (base[0] != 'M' || base[1] != 'Z') return Fail(PackageDefect::kNotAProgram);
  const uint64_t peOffset = ReadU32(base + fmt::kNewHeaderOffsetField);
  // peOffset is 64 bits wide, so an offset field near 0xFFFFFFFF cannot wrap the sum to a small
  // number and pass.
  if (peOffset + fmt::kPeHeadersSize > size) return Fail(PackageDefect::kNotAProgram);
  if (ReadU32(base + peOffset) != fmt::kPeSignature) return Fail(PackageDefect::kNotAProgram);
  return true;
}

// The package ends at the end of the file, or where a certificate table begins that a signer
// appended after it (after up to 7 zero bytes that align the table to 8).
bool CEmbeddedPackage::LocatePackage(uint32_t& length) {
  const uint8_t* signature = file_.data() + ReadU32(file_.data() + fmt::kNewHeaderOffsetField);
  const auto size = static_cast<uint32_t>(file_.size());
  uint32_t start = ReadU32(signature + fmt::kPointerToSymbolTableField);
  const uint64_t units = ReadU32(signature + fmt::kNumberOfSymbolsField);
  // With both fields zero, start and end equal the file size and the length is 0, which
  // OpenContents reports as kNotPacked, even if the program carries a certificate table.
  if (start == 0) start = size;
  // The fields were written for the whole file: one that says more than there is means the
  // file lost its end (an interrupted download).
  if (start > size || units * fmt::kUnit > size - start) return Fail(PackageDefect::kCutShort);
  // The product was just shown to fit in size - start, so neither the cast nor the sum can
  // overflow.
  const uint32_t end = start + static_cast<uint32_t>(units * fmt::kUnit);
  if (end != size) {
    CPeLayout layout;
    std::string ignored;
    // Testing certOffset < end first keeps the later subtraction from wrapping. For example, with
    // end at 1001 a table at 1008 leaves 7 padding bytes and is accepted, while one at 1009 leaves
    // 8 and is refused.
    if (!ReadPeLayout(file_, layout, ignored) || layout.certSize == 0 ||
        uint64_t{layout.certOffset} + layout.certSize != size || layout.certOffset < end ||
        layout.certOffset - end >= 8)
      return Fail(PackageDefect::kDamaged);
    for (uint32_t at = end; at < layout.certOffset; ++at)
      if (file_[at] != 0) return Fail(PackageDefect::kDamaged);
  }
  start_ = start;
  length = end - start;
  return true;
}

bool CEmbeddedPackage::Parse(uint32_t start, uint32_t length) {
  ClearContents();
  CCursor cursor(file_.data() + start, length);
  uint32_t magic = 0;
  if (!cursor.U32(magic) || magic != fmt::kMagic) return Fail(PackageDefect::kNotOurs);
  // Past the magic, a field that runs past the package means the package is damaged.
  const auto damaged = [this] { return Fail(PackageDefect::kDamaged); };
  if (!cursor.U32(tag_) || !cursor.String(headerString1_) || !cursor.String(affiliateValue_) ||
      !cursor.String(headerString3_) || !cursor.U64(headerValue_)) {
    return damaged();
  }
  for (;;) {
    // Alignment counts from the package start, not the file start. The outer remainder turns a
    // full unit into 0 when the position is already aligned.
    if (!cursor.Skip((fmt::kUnit - cursor.Position() % fmt::kUnit) % fmt::kUnit)) return damaged();
    // The only successful way out: the bytes must run out exactly between entries. A package with
    // no entries is valid.
    if (cursor.Left() == 0) return true;
    CPackageEntry entry;
    uint32_t nameLength = 0;
    if (!cursor.U32(nameLength) || nameLength > cursor.Left()) return damaged();
    const uint8_t* name = file_.data() + start + cursor.Position();
    // nameLength counts bytes, two per character, low byte first. With a length of 5, two
    // characters are read and the odd fifth byte is only skipped.
    for (uint32_t i = 0; i + 1 < nameLength; i += 2) {
      entry.name += static_cast<char16_t>(name[i] | name[i + 1] << 8);
    }
    cursor.Skip(nameLength);
    uint8_t encrypted = 0;
    if (!cursor.U8(encrypted) || !cursor.String(entry.password)) return damaged();
    entry.encrypted = encrypted != 0;
    if (!cursor.U32(entry.dataLength)) return damaged();
    // Recorded before the skip, which then proves that the whole range lies inside the package.
    entry.dataOffset = start + cursor.Position();
    if (!cursor.Skip(entry.dataLength) || !cursor.U32(entry.maskLength)) return damaged();
    entry.maskOffset = start + cursor.Position();
    if (!cursor.Skip(entry.maskLength)) return damaged();
    entries_.push_back(std::move(entry));
  }
}

std::span<const uint8_t> CEmbeddedPackage::FileSpan(uint32_t offset, uint32_t length) const {
  // Compares by subtraction because offset + length could wrap in 32 bits.
  if (offset > file_.size() || length > file_.size() - offset) return {};
  return {file_.data() + offset, length};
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
  // Rounds up to whole bytes: a count of 10 needs (10 + 7) / 8 = 2, and bit 9 is then bit 1 of the
  // second byte. In 32 bits a count near the maximum would wrap to a tiny size.
  const uint64_t byteCount = (static_cast<uint64_t>(count) + 7) / 8;
  if (byteCount > cursor.Left()) return false;
  const uint8_t* bytes = blob.data() + cursor.Position();
  // Reached only once the bytes are known to be present, so the blob's size bounds this
  // allocation.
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
