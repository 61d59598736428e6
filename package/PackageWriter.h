#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ostrel {

// Builds the bytes of a package: the header, then each entry, every part padded with
// zeros to a multiple of 18 bytes from the package start. The result is what AttachPackage
// appends to an executable.
class CPackageWriter {
 public:
  void SetTag(uint32_t tag) { tag_ = tag; }
  void SetHeaderString1(std::string text) { headerString1_ = std::move(text); }
  void SetAffiliateValue(std::string text) { affiliateValue_ = std::move(text); }
  void SetHeaderString3(std::string text) { headerString3_ = std::move(text); }
  void SetHeaderValue(uint64_t value) { headerValue_ = value; }

  // Adds one entry; the data and mask blob are copied.
  void AddEntry(const std::u16string& name, bool encrypted, const std::string& password,
                std::span<const uint8_t> data, std::span<const uint8_t> maskBlob);

  std::vector<uint8_t> Build() const;

  // A rebrand mask blob: the bit count, the bits least significant first, the sort byte.
  static std::vector<uint8_t> BuildMaskBlob(const std::vector<bool>& bits, uint8_t sortMode);

 private:
  struct Entry {
    std::u16string name;
    bool encrypted = false;
    std::string password;
    std::vector<uint8_t> data;
    std::vector<uint8_t> mask;
  };

  uint32_t tag_ = 0;
  std::string headerString1_;
  std::string affiliateValue_;
  std::string headerString3_;
  uint64_t headerValue_ = 0;
  std::vector<Entry> entries_;
};

// A program with a package, as AttachPackage made it.
struct CAttachedImage {
  std::vector<uint8_t> file;
  bool signatureRemoved = false;  // the base was signed; its certificate table is gone
  bool packageReplaced = false;   // the base carried a package already
};

// The base executable with `package` (whole, a multiple of 18 bytes) in place of the package
// it carries, if any. A base signed with Authenticode loses its certificate table and the
// security directory entry is cleared, so that the result can be signed afresh. The locating
// fields name the new package, and the optional header's CheckSum is made right for the new
// file. Nothing is written anywhere. False, with `error` saying why,
// when the base is not a PE image or its headers are inconsistent (sections or the certificate
// table outside the file, locating fields that point into the image).
bool AttachPackage(std::span<const uint8_t> base, std::span<const uint8_t> package,
                   CAttachedImage& out, std::string& error);

}  // namespace ostrel
