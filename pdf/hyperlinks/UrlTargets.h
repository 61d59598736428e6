// The link targets of a loaded document in their decoded form. Search, display and matching
// use the decoded text, while the annotation keeps the bytes it was loaded with, so that a
// target no replacement changes is saved exactly as it was (a nested, encoded address keeps
// its meaning, "%20" stays a valid URI, an encoded zero cuts nothing), and a changed one
// keeps the bytes of every part that did not change.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "pdf/hyperlinks/UrlDecode.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

class CUrlTargets {
 public:
  CUrlTargets() = default;
  CUrlTargets(const CUrlTargets&) = delete;
  CUrlTargets& operator=(const CUrlTargets&) = delete;

  void Clear() { entries.clear(); }
  std::size_t GetCount() const { return entries.size(); }

  // Records the decoded form of the target string `uri` (owned by the document). A string
  // recorded already keeps its record: a target shared by several annotations is decoded
  // once.
  void Add(const CPdfString& uri);
  // The decoded form of `uri`: the record while the string holds the bytes it was recorded
  // with, else a new record of what it holds now. Borrowed until the next call.
  const CDecodedTarget& Get(const CPdfString& uri);

  // The content of `uri` as bytes (hexadecimal strings decoded).
  static std::string BytesOf(const CPdfString& uri);

 private:
  std::unordered_map<const CPdfString*, std::unique_ptr<CDecodedTarget>> entries;
};

}  // namespace pdf
