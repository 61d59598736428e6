// The link targets of a loaded document in their percent-decoded form. Search, display and
// matching use the decoded form, while the annotation keeps the bytes it was loaded with, so
// that a target no replacement changes is saved exactly as it was (a nested, encoded address
// keeps its meaning, "%20" stays a valid URI, an encoded zero cuts nothing).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "pdf/objects/PdfString.h"

namespace pdf {

class CUrlTargets {
 public:
  CUrlTargets() = default;
  CUrlTargets(const CUrlTargets&) = delete;
  CUrlTargets& operator=(const CUrlTargets&) = delete;

  void Clear() { entries.clear(); }
  std::size_t GetCount() const { return entries.size(); }

  // Records `decoded` as the decoded form of the target string `uri` (owned by the document).
  // A string recorded already keeps its first record: a target shared by several annotations
  // is decoded once.
  void Add(const CPdfString& uri, std::string_view decoded);
  // The decoded form of `uri`, or null when none was recorded or the string no longer holds
  // the bytes it was recorded with. Borrowed.
  const CPdfString* Find(const CPdfString& uri) const;
  // A replacement wrote `uri`: what it holds now is its decoded form.
  void Update(const CPdfString& uri);

  // The decoded form of `uri` if recorded, else a decoded copy of `uri` itself.
  CPdfString DecodedCopy(const CPdfString& uri) const;

 private:
  struct CEntry {
    std::string bytes;  // what the string held when recorded
    bool isDecoded = true;
    std::unique_ptr<CPdfString> decoded;
  };
  std::unordered_map<const CPdfString*, CEntry> entries;
};

}  // namespace pdf
