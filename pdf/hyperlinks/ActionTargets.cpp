#include "pdf/hyperlinks/ActionTargets.h"

#include <array>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <utility>

#include "pdf/document/PageTreeNode.h"
#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/hyperlinks/HyperlinkLimits.h"
#include "pdf/hyperlinks/UrlTargets.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

IPdfObject* CHeldAt::Value() const {
  if (auto* dictionary = dynamic_cast<CPdfDictionary*>(container)) return dictionary->Get(key);
  if (auto* array = dynamic_cast<CPdfArray*>(container)) return array->GetAt(index);
  return nullptr;
}

void CHeldAt::Put(std::unique_ptr<IPdfObject> value) const {
  if (auto* dictionary = dynamic_cast<CPdfDictionary*>(container)) {
    dictionary->SetOwned(key, std::move(value));
  } else if (auto* array = dynamic_cast<CPdfArray*>(container)) {
    array->ReplaceAt(index, std::move(value));
  }
}

namespace {

// The triggers of additional actions readers run, in the order they are listed.
constexpr std::array<std::string_view, 10> kAnnotationTriggers = {"E",  "X",  "D",  "U",  "Fo",
                                                                  "Bl", "PO", "PC", "PV", "PI"};
constexpr std::array<std::string_view, 5> kDocumentTriggers = {"WC", "WS", "DS", "WP", "DP"};
constexpr std::array<std::string_view, 2> kPageTriggers = {"O", "C"};

bool IsName(const CPdfDocument& document, IPdfObject* object, std::string_view name) {
  const auto* found = ResolveAs<CPdfName>(document, object);
  return found != nullptr && found->GetName() == name;
}

// Calls `visit` for the action held at route.back() and for each action of its /Next chain,
// in the order a reader runs them (an action, then its /Next, an array of them in order).
// `route` is given back as it came.
template <typename Visit>
void WalkChain(const CPdfDocument& document, CActionRoute& route,
               std::set<const CPdfDictionary*>& seen, int depth, Visit& visit) {
  auto* action = ResolveAs<CPdfDictionary>(document, route.back().Value());
  if (action == nullptr || depth > kMaxActionChainDepth || !seen.insert(action).second) return;
  visit(route, *action);
  IPdfObject* next = action->Get("Next");
  if (next == nullptr) return;
  route.push_back({action, "Next"});
  if (auto* actions = ResolveAs<CPdfArray>(document, next)) {
    for (int i = 0; i < actions->GetCount(); ++i) {
      route.push_back({actions, "", i});
      WalkChain(document, route, seen, depth + 1, visit);
      route.pop_back();
    }
  } else {
    WalkChain(document, route, seen, depth + 1, visit);
  }
  route.pop_back();
}

// The actions `holder` runs from its entry `key` (/A, /OpenAction) and from its additional
// actions (/AA) under `triggers`: `visit` is called for each.
template <typename Visit>
void WalkHolder(const CPdfDocument& document, CPdfDictionary& holder, std::string_view key,
                std::span<const std::string_view> triggers, Visit&& visit) {
  CActionRoute route;
  if (!key.empty() && holder.Get(key) != nullptr) {
    std::set<const CPdfDictionary*> seen;
    route.push_back({&holder, std::string(key)});
    WalkChain(document, route, seen, 0, visit);
    route.clear();
  }
  auto* additional = ResolveAs<CPdfDictionary>(document, holder.Get("AA"));
  if (additional == nullptr) return;
  for (const std::string_view trigger : triggers) {
    if (additional->Get(trigger) == nullptr) continue;
    std::set<const CPdfDictionary*> seen;
    route = {{&holder, "AA"}, {additional, std::string(trigger)}};
    WalkChain(document, route, seen, 0, visit);
  }
}

// The bookmarks in outline order, depth first, each once, to kMaxOutlineDepth: `visit` gets
// each item with its id.
template <typename Visit>
void WalkOutline(const CPdfDocument& document, CPdfDictionary* catalog, const Visit& visit) {
  auto* outlines =
      catalog ? ResolveAs<CPdfDictionary>(document, catalog->Get("Outlines")) : nullptr;
  if (outlines == nullptr) return;
  std::set<const CPdfDictionary*> seen{outlines};
  std::vector<std::pair<IPdfObject*, int>> pending{{outlines->Get("First"), 1}};
  int32_t place = 0;
  while (!pending.empty()) {
    auto [held, depth] = pending.back();
    pending.pop_back();
    auto* item = ResolveAs<CPdfDictionary>(document, held);
    if (item == nullptr || !seen.insert(item).second) continue;
    const auto* ref = dynamic_cast<const CPdfIndirectRef*>(held);
    visit(*item, ref != nullptr ? ref->GetObjNum() : -(place + 1));
    ++place;
    pending.emplace_back(item->Get("Next"), depth);
    if (depth < kMaxOutlineDepth) pending.emplace_back(item->Get("First"), depth + 1);
  }
}

// Each page's dictionary with its number and id (object number, or -(number) for a page
// held directly in /Kids).
struct CPageEntry {
  CPdfDictionary* page = nullptr;
  int32_t number = 0;
  int32_t id = 0;
};

std::vector<CPageEntry> PagesOf(CPdfDocument& document) {
  std::map<const CPdfDictionary*, int32_t> objectNumbers;
  std::vector<const PageTreeNode*> nodes;
  if (const PageTreeNode* root = document.GetPageTree()) nodes.push_back(root);
  while (!nodes.empty()) {
    const PageTreeNode* node = nodes.back();
    nodes.pop_back();
    if (node->reference.GetObjNum() > 0)
      objectNumbers.emplace(node->dictionary, node->reference.GetObjNum());
    for (const auto& child : node->children)
      nodes.push_back(child.get());
  }
  std::vector<CPageEntry> pages;
  const int count = document.GetPageCount();
  for (int32_t p = 1; p <= count; ++p) {
    CPdfDictionary* page = document.GetPage(p);
    if (page == nullptr) continue;
    const auto found = objectNumbers.find(page);
    pages.push_back({page, p, found != objectNumbers.end() ? found->second : -p});
  }
  return pages;
}

// The value of `key` in a name tree (the /Names entries of its nodes, the /Kids below them).
IPdfObject* LookUpName(const CPdfDocument& document, CPdfDictionary* node, const std::string& key,
                       int depth, std::set<const CPdfDictionary*>& seen) {
  if (node == nullptr || depth > kMaxNameTreeDepth || !seen.insert(node).second) return nullptr;
  if (auto* names = ResolveAs<CPdfArray>(document, node->Get("Names"))) {
    for (int i = 0; i + 1 < names->GetCount(); i += 2) {
      const auto* name = ResolveAs<CPdfString>(document, names->GetAt(i));
      if (name != nullptr && CUrlTargets::BytesOf(*name) == key) return names->GetAt(i + 1);
    }
  }
  if (auto* kids = ResolveAs<CPdfArray>(document, node->Get("Kids"))) {
    for (int i = 0; i < kids->GetCount(); ++i) {
      if (IPdfObject* found = LookUpName(
              document, ResolveAs<CPdfDictionary>(document, kids->GetAt(i)), key, depth + 1, seen))
        return found;
    }
  }
  return nullptr;
}

// The page a destination shows: an explicit one ([page ...]), one named by a name (the
// catalog's /Dests) or a string (its /Names /Dests tree), a dictionary holding it in /D.
int32_t DestinationPage(const CPdfDocument& document, CPdfDictionary* catalog,
                        IPdfObject* destination,
                        const std::map<const CPdfDictionary*, int32_t>& pages) {
  for (int step = 0; step < 3 && destination != nullptr; ++step) {
    if (auto* array = ResolveAs<CPdfArray>(document, destination)) {
      auto* page = ResolveAs<CPdfDictionary>(document, array->GetAt(0));
      const auto found = page != nullptr ? pages.find(page) : pages.end();
      return found != pages.end() ? found->second : 0;
    }
    if (auto* holder = ResolveAs<CPdfDictionary>(document, destination)) {
      destination = holder->Get("D");
    } else if (auto* name = ResolveAs<CPdfName>(document, destination)) {
      auto* dests = catalog ? ResolveAs<CPdfDictionary>(document, catalog->Get("Dests")) : nullptr;
      destination = dests != nullptr ? dests->Get(name->GetName()) : nullptr;
    } else if (auto* string = ResolveAs<CPdfString>(document, destination)) {
      auto* names = catalog ? ResolveAs<CPdfDictionary>(document, catalog->Get("Names")) : nullptr;
      std::set<const CPdfDictionary*> seen;
      destination =
          names != nullptr
              ? LookUpName(document, ResolveAs<CPdfDictionary>(document, names->Get("Dests")),
                           CUrlTargets::BytesOf(*string), 0, seen)
              : nullptr;
    } else {
      return 0;
    }
  }
  return 0;
}

// A bookmark's page: that of its /Dest, else of the first go-to action it runs.
int32_t BookmarkPage(const CPdfDocument& document, CPdfDictionary* catalog, CPdfDictionary& item,
                     const std::map<const CPdfDictionary*, int32_t>& pages) {
  if (IPdfObject* destination = item.Get("Dest"))
    return DestinationPage(document, catalog, destination, pages);
  int32_t page = 0;
  bool found = false;
  WalkHolder(document, item, "A", {}, [&](const CActionRoute&, CPdfDictionary& action) {
    if (found || !IsName(document, action.Get("S"), "GoTo")) return;
    found = true;
    page = DestinationPage(document, catalog, action.Get("D"), pages);
  });
  return page;
}

CPdfDictionary* CatalogOf(const CPdfDocument& document) {
  return dynamic_cast<CPdfDictionary*>(document.ResolveReference(document.GetRootRef()));
}

// The widget annotations of a page, with their ids; a link annotation too when `links`.
template <typename Visit>
void WalkAnnotations(const CPdfDocument& document, const CPdfDictionary& page, bool links,
                     const Visit& visit) {
  auto* annots = ResolveAs<CPdfArray>(document, page.Get("Annots"));
  if (annots == nullptr) return;
  for (int a = 0; a < annots->GetCount(); ++a) {
    IPdfObject* entry = annots->GetAt(a);
    auto* annotation = ResolveAs<CPdfDictionary>(document, entry);
    if (annotation == nullptr) continue;
    const auto* ref = dynamic_cast<const CPdfIndirectRef*>(entry);
    const bool widget = IsName(document, annotation->Get("Subtype"), "Widget");
    if (widget || (links && IsName(document, annotation->Get("Subtype"), "Link")))
      visit(*annotation, ref != nullptr ? ref->GetObjNum() : -(a + 1));
  }
}

}  // namespace

std::vector<CActionTarget> FindActionTargets(CPdfDocument& document) {
  std::vector<CActionTarget> targets;
  CPdfDictionary* catalog = CatalogOf(document);
  const std::vector<CPageEntry> pages = PagesOf(document);
  std::map<const CPdfDictionary*, int32_t> pageNumbers;
  for (const CPageEntry& entry : pages)
    pageNumbers.emplace(entry.page, entry.number);

  // The URI actions of one holder, in the order they are walked.
  const auto collect = [&](HyperlinkSource source, int32_t page, int32_t id) {
    return [&targets, &document, source, page, id, index = int32_t{0}](
               const CActionRoute& route, CPdfDictionary& action) mutable {
      if (!IsName(document, action.Get("S"), "URI")) return;
      CActionTarget target{source, page, id, index, route, nullptr};
      target.route.push_back({&action, "URI"});
      target.uri = ResolveAs<CPdfString>(document, action.Get("URI"));
      if (target.uri == nullptr) return;
      ++index;
      targets.push_back(std::move(target));
    };
  };
  WalkOutline(document, catalog, [&](CPdfDictionary& item, int32_t id) {
    const int32_t page = BookmarkPage(document, catalog, item, pageNumbers);
    WalkHolder(document, item, "A", {}, collect(HyperlinkSource::kOutline, page, id));
  });
  for (const CPageEntry& entry : pages) {
    WalkAnnotations(document, *entry.page, false, [&](CPdfDictionary& widget, int32_t id) {
      WalkHolder(document, widget, "A", kAnnotationTriggers,
                 collect(HyperlinkSource::kWidget, entry.number, id));
    });
  }
  if (catalog != nullptr) {
    WalkHolder(document, *catalog, "OpenAction", kDocumentTriggers,
               collect(HyperlinkSource::kDocument, 0, document.GetRootRef().GetObjNum()));
  }
  for (const CPageEntry& entry : pages) {
    WalkHolder(document, *entry.page, "", kPageTriggers,
               collect(HyperlinkSource::kPage, entry.number, entry.id));
  }
  return targets;
}

IPdfObject* FollowRoute(const CPdfDocument& document, const CActionRoute& route) {
  IPdfObject* held = nullptr;
  for (const CHeldAt& at : route) {
    CHeldAt now = at;
    if (held != nullptr) now.container = held;
    held = now.Value();
    if (auto* ref = dynamic_cast<CPdfIndirectRef*>(held)) held = document.ResolveReference(*ref);
    if (held == nullptr) return nullptr;
  }
  return held;
}

void ForEachActionRoute(CPdfDocument& document,
                        const std::function<void(const CActionRoute& route)>& visit) {
  const auto each = [&](const CActionRoute& route, CPdfDictionary& action) {
    CActionRoute withUri = route;
    withUri.push_back({&action, "URI"});
    visit(withUri);
  };
  CPdfDictionary* catalog = CatalogOf(document);
  WalkOutline(document, catalog,
              [&](CPdfDictionary& item, int32_t) { WalkHolder(document, item, "A", {}, each); });
  for (const CPageEntry& entry : PagesOf(document)) {
    WalkAnnotations(document, *entry.page, true, [&](CPdfDictionary& annotation, int32_t) {
      WalkHolder(document, annotation, "A", kAnnotationTriggers, each);
    });
    WalkHolder(document, *entry.page, "", kPageTriggers, each);
  }
  if (catalog != nullptr) WalkHolder(document, *catalog, "OpenAction", kDocumentTriggers, each);
}

}  // namespace pdf
