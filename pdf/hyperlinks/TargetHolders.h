// Which annotations hold each link action and target string. Producers share them: one action
// object behind every link to the same address, or one /URI string behind several actions. A
// value typed for one row must change that link only, so a shared target is first made the
// annotation's own.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "pdf/hyperlinks/LinkTargets.h"

namespace pdf {

class CTargetHolders {
 public:
  // Counts the holders over every page of `document` (FindLinkTargets' errors as its own).
  CTargetHolders(CPdfDocument& document, const char* function);

  // The string `link`'s target may be changed in without changing another annotation's: the
  // one it has when no other annotation shares it, else a copy held in its own action (the
  // shared action copied into the annotation, or a shared /URI copied into the action).
  // `link.uri` is updated.
  CPdfString& OwnTarget(CLinkTarget& link);

 private:
  using Holders = std::unordered_set<const CPdfDictionary*>;
  bool SharedBeyond(const void* held, const CPdfDictionary* annotation) const;
  void Release(const void* held, const CPdfDictionary* annotation);

  const CPdfDocument& document;                      // borrowed
  std::unordered_map<const void*, Holders> holders;  // action or string -> annotations
};

}  // namespace pdf
