#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "package/PackageEntry.h"
#include "platform/FileMapping.h"

namespace ostrel {

// The package appended to an executable: a header and a list of entries (a PDF document,
// its password and its rebrand mask each), located through two fields of the image's COFF
// file header. The package is read in place from a view of the whole file: the spans the
// entry accessors return point into the mapped file and stay valid until Close.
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

  // Opens the executable at path and parses its package. On any failure the object is
  // closed and false is returned. With readOnly false the file is opened and mapped for
  // writing as well.
  bool Open(const std::u16string& path, bool readOnly);

  // Writer side: opens an executable, which must be a PE image, for writing a package. A
  // package it already carries becomes the region ReplacePackage replaces; otherwise a
  // new package will be appended at the end of the file.
  bool OpenImage(const std::u16string& path);

  // Writer side: replaces the package region with bytes (a whole package, whose length is
  // a multiple of 18) and parses it. The locating fields are rewritten by Close.
  bool ReplacePackage(std::span<const uint8_t> bytes);

  // Rewrites the locating fields when the package was modified, then releases the view,
  // the mapping and the file and clears the entries and header fields. Safe to repeat.
  void Close();

  bool IsOpen() const { return file_.IsOpen(); }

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
  // File offset of the package's first byte (the file size for an image without one).
  uint32_t PackageStart() const { return start_; }

  // Parses entry index's rebrand mask blob: bit i of bits says whether the i-th hyperlink
  // found may be rebranded; sortMode receives the initial sort mode. False on a wrong
  // header tag, a blob shorter than its bit count needs, a missing sort byte or bytes left
  // over after it; the outputs are then unspecified.
  bool ReadRebrandMask(size_t index, std::vector<bool>& bits, int& sortMode) const;

 private:
  bool OpenFile(const std::u16string& path, bool readOnly);
  bool ValidateImage() const;
  bool LocatePackage();
  bool Parse(uint32_t start, uint32_t length);
  void ClearContents();
  void WriteLocatingFields();
  std::span<const uint8_t> FileSpan(uint32_t offset, uint32_t length) const;

  platform::CFileMapping file_;
  bool readOnly_ = true;
  bool modified_ = false;
  uint32_t start_ = 0;
  uint32_t tag_ = 0;
  std::string headerString1_;
  std::string affiliateValue_;
  std::string headerString3_;
  uint64_t headerValue_ = 0;
  std::vector<CPackageEntry> entries_;
};

}  // namespace ostrel
