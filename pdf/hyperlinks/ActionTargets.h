// The URI actions a reader runs besides those of link annotations, in the order the search
// lists them: bookmarks (outline items) in outline order, depth first; then the widget
// annotations (buttons and other form fields) page by page in /Annots order, each with its
// /A and then its additional actions (/AA); then the document's /OpenAction and additional
// actions; then each page's additional actions. An action's /Next chain is followed (an action
// that comes back in its own chain ends it), so a URI action may sit behind another action.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdf/hyperlinks/HyperlinkSource.h"

namespace pdf {

class CPdfDictionary;
class CPdfDocument;
class CPdfString;
class IPdfObject;

// One place an object is held: an entry of a dictionary or an element of an array.
struct CHeldAt {
  IPdfObject* container = nullptr;  // a CPdfDictionary or a CPdfArray; borrowed
  std::string key;                  // the entry, in a dictionary
  int index = -1;                   // the element, in an array

  // What is held there (a reference as it is), or null.
  IPdfObject* Value() const;
  // Puts `value` there in place of what was held.
  void Put(std::unique_ptr<IPdfObject> value) const;
};

// How a holder (a bookmark, an annotation, the catalog, a page) reaches an action: the places
// from the holder's own entry (/A, say) to the action, each held in what the one before holds.
using CActionRoute = std::vector<CHeldAt>;

struct CActionTarget {
  HyperlinkSource source = HyperlinkSource::kOutline;
  int32_t page = 0;  // 1-based; 0 for the document's and for a bookmark without a destination
  // The holder: its object number; for one held directly (an annotation in /Annots, a
  // bookmark in its parent), -(its place + 1) (its place in /Annots, or in outline order).
  int32_t id = 0;
  int32_t index = 0;          // which of the holder's URI actions, in the order they are found
  CActionRoute route;         // to the action's /URI: route.back() is (the action, "URI")
  CPdfString* uri = nullptr;  // the target string (borrowed from the document)
};

// Every URI action of those places whose /URI is a string (held there or by reference).
std::vector<CActionTarget> FindActionTargets(CPdfDocument& document);

// The object at the end of `route` as the document holds it now: each place is looked up in
// what the place before holds now (a copy made since stands in for what was copied). Null
// when something on the way is gone.
IPdfObject* FollowRoute(const CPdfDocument& document, const CActionRoute& route);

// Calls `visit` with the route to every action a reader may run from those places and from
// link annotations (their /A and /AA), whatever the action does: what shares an object with
// what is told by these routes.
void ForEachActionRoute(CPdfDocument& document,
                        const std::function<void(const CActionRoute& route)>& visit);

}  // namespace pdf
