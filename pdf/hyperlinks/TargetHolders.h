// Which places hold each action and target string. Producers share them: one action object
// behind every link to the same address, one /URI string behind several actions, one action
// behind a bookmark and a link. A value typed for one row must change that link only, so what
// its route shares is first made its own.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "pdf/hyperlinks/ActionTargets.h"
#include "pdf/hyperlinks/LinkTargets.h"

namespace pdf {

class CTargetHolders {
 public:
  // Counts the places on the routes of every action a reader may run (ForEachActionRoute).
  explicit CTargetHolders(CPdfDocument& document);

  // The string the target at the end of `route` may be changed in without changing what
  // another place runs: each object on the way that another place holds too is first copied
  // into the place before it (the copy's references then count the copy as a holder). Null
  // when the route no longer leads to a string.
  CPdfString* OwnTarget(const CActionRoute& route);
  // The same for a link annotation's target (its /A, then the action's /URI); `link.uri` is
  // updated.
  CPdfString& OwnTarget(CLinkTarget& link);

 private:
  void Count(const CHeldAt& at);
  // Every reference held in `object` and in what it holds directly.
  void CountReferencesIn(const IPdfObject& object);

  CPdfDocument& document;  // borrowed
  std::set<std::tuple<const IPdfObject*, std::string, int>> places;
  std::unordered_map<int32_t, int> holders;  // object number -> places that hold it
};

}  // namespace pdf
