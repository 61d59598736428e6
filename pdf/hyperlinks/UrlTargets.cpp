/*
 * Caches decoded link targets by the address of their string object, and compares the bytes on
 * each Get so that a string whose content changed is decoded again.
 */
#include "pdf/hyperlinks/UrlTargets.h"

#include "pdf/hyperlinks/StringBytes.h"

namespace pdf {

std::string CUrlTargets::BytesOf(const CPdfString& uri) {
  CPdfString copy(uri);
  copy.Decode();
  return std::string(StringBytes(copy));
}

void CUrlTargets::Add(const CPdfString& uri) {
  if (entries.count(&uri) != 0) return;
  entries.emplace(&uri, std::make_unique<CDecodedTarget>(BytesOf(uri)));
}

const CDecodedTarget& CUrlTargets::Get(const CPdfString& uri) {
  // For an unknown string operator[] inserts a null pointer, which the test below then fills.
  std::unique_ptr<CDecodedTarget>& entry = entries[&uri];
  const std::string bytes = BytesOf(uri);
  if (!entry || entry->Bytes() != bytes) entry = std::make_unique<CDecodedTarget>(bytes);
  return *entry;
}

}  // namespace pdf
