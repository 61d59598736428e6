#include "pdf/hyperlinks/UrlTargets.h"

#include "pdf/hyperlinks/StringBytes.h"

namespace pdf {

void CUrlTargets::Add(const CPdfString& uri, std::string_view decoded) {
  if (entries.count(&uri) != 0) return;
  CEntry entry;
  entry.bytes = std::string(StringBytes(uri));
  entry.isDecoded = uri.IsDecoded();
  entry.decoded = std::make_unique<CPdfString>(decoded);
  entries.emplace(&uri, std::move(entry));
}

const CPdfString* CUrlTargets::Find(const CPdfString& uri) const {
  auto it = entries.find(&uri);
  if (it == entries.end()) return nullptr;
  const CEntry& entry = it->second;
  if (entry.isDecoded != uri.IsDecoded() || StringBytes(uri) != entry.bytes) return nullptr;
  return entry.decoded.get();
}

void CUrlTargets::Update(const CPdfString& uri) {
  CEntry& entry = entries[&uri];
  entry.bytes = std::string(StringBytes(uri));
  entry.isDecoded = uri.IsDecoded();
  entry.decoded = std::make_unique<CPdfString>(uri);
  entry.decoded->Decode();
}

CPdfString CUrlTargets::DecodedCopy(const CPdfString& uri) const {
  if (const CPdfString* decoded = Find(uri)) return *decoded;
  CPdfString copy(uri);
  copy.Decode();
  return copy;
}

}  // namespace pdf
