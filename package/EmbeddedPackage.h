#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <memory>

#include "package/PackageDefect.h"
#include "package/PackageEntry.h"
#include "platform/File.h"

namespace ostrel {

// The package appended to an executable: a header and a list of entries (a PDF document,
// its password and its rebrand mask each), located through two fields of the image's COFF
// file header. An Authenticode certificate table that a signer appended after the package
// (with its alignment padding) is not part of it. The file is read once into memory of the
// object's own, so a file changed or cut short underneath changes nothing here; the spans the
// entry accessors return point into that copy and stay valid until Close. While open, the
// file is a protected input (platform/File.h): no save replaces it.
//
// Nothing reads outside the file, whatever the header fields say. Every failure is
// reported by a false result; nothing here throws. Accessors given an index out of range
// return empty values.
class CEmbeddedPackage {
 public:
  CEmbeddedPackage() = default;
  ~CEmbeddedPackage();
  CEmbeddedPackage(const CEmbeddedPackage&) = delete;
  CEmbeddedPackage& operator=(const CEmbeddedPackage&) = delete;

  // Reads the executable at path and parses its package. On any failure the object is
  // closed and false is returned. The file is never written: readOnly must be true (packages
  // are written by AttachPackage, package/PackageWriter.h, and platform::CAtomicFile).
  bool Open(const std::u16string& path, bool readOnly);
  // The same over bytes already in memory (copied).
  bool OpenBytes(std::span<const uint8_t> file);

  // Releases the copy and clears the entries and header fields. Safe to repeat.
  void Close();

  bool IsOpen() const { return open_; }
  // Why the last Open failed (kNone after a success), and for kUnreadable the system's reason
  // (UTF-8).
  PackageDefect Defect() const { return defect_; }
  const std::string& ReadError() const { return readError_; }

  size_t EntryCount() const { return entries_.size(); }
  std::u16string EntryName(size_t index) const;
  bool EntryEncrypted(size_t index) const;
  std::string EntryPassword(size_t index) const;
  std::span<const uint8_t> EntryData(size_t index) const;
  std::span<const uint8_t> EntryMaskBlob(size_t index) const;

  uint32_t HeaderTag() const { return tag_; }
  const std::string& HeaderString1() const { return headerString1_; }
  const std::string& AffiliateValue() const { return affiliateValue_; }
  uint64_t HeaderValue() const { return headerValue_; }
  // File offset of the package's first byte.
  uint32_t PackageStart() const { return start_; }

  // Parses entry index's rebrand mask blob: bit i of bits says whether the i-th hyperlink
  // found may be rebranded; sortMode receives the initial sort mode. False on a wrong
  // header tag, a blob shorter than its bit count needs, a missing sort byte or bytes left
  // over after it; the outputs are then unspecified.
  bool ReadRebrandMask(size_t index, std::vector<bool>& bits, int& sortMode) const;

 private:
  bool OpenContents();
  bool Fail(PackageDefect defect);
  bool ValidateImage();
  bool LocatePackage(uint32_t& length);
  bool Parse(uint32_t start, uint32_t length);
  void ClearContents();
  std::span<const uint8_t> FileSpan(uint32_t offset, uint32_t length) const;

  std::vector<uint8_t> file_;
  std::unique_ptr<platform::CProtectedInput> guard_;
  bool open_ = false;
  PackageDefect defect_ = PackageDefect::kNone;
  std::string readError_;
  uint32_t start_ = 0;
  uint32_t tag_ = 0;
  std::string headerString1_;
  std::string affiliateValue_;
  std::string headerString3_;
  uint64_t headerValue_ = 0;
  std::vector<CPackageEntry> entries_;
};

}  // namespace ostrel
