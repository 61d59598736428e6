/*
 * Counts how many places refer to each object on the action routes, then uses the counts to give
 * one place a target string of its own. The constructor must count all routes first, since
 * OwnTarget copies only where a count exceeds one. Each copy updates the counts, so later calls
 * see the document as it then stands.
 */
#include "pdf/hyperlinks/TargetHolders.h"

#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/DocumentObjects.h"
#include "pdf/objects/PdfArray.h"
#include "pdf/objects/PdfDictionary.h"
#include "pdf/objects/PdfIndirectRef.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

CTargetHolders::CTargetHolders(CPdfDocument& document) : document(document) {
  ForEachActionRoute(document, [this](const CActionRoute& route) {
    for (const CHeldAt& at : route)
      Count(at);
  });
}

void CTargetHolders::Count(const CHeldAt& at) {
  // Routes may pass through the same place; counted twice, its object would look shared.
  if (!places.emplace(at.container, at.key, at.index).second) return;
  if (const auto* ref = dynamic_cast<const CPdfIndirectRef*>(at.Value()))
    ++holders[ref->GetObjNum()];
}

void CTargetHolders::CountReferencesIn(const IPdfObject& object) {
  // References are counted but not followed, so a cycle of objects cannot keep this running.
  std::vector<const IPdfObject*> pending{&object};
  while (!pending.empty()) {
    const IPdfObject* next = pending.back();
    pending.pop_back();
    if (const auto* ref = dynamic_cast<const CPdfIndirectRef*>(next)) {
      ++holders[ref->GetObjNum()];
    } else if (const auto* dictionary = dynamic_cast<const CPdfDictionary*>(next)) {
      for (int i = 0; i < dictionary->GetCount(); ++i) {
        if (const CPdfDictionaryEntry* entry = dictionary->GetEntryAt(i))
          if (entry->GetValue() != nullptr) pending.push_back(entry->GetValue());
      }
    } else if (const auto* array = dynamic_cast<const CPdfArray*>(next)) {
      for (int i = 0; i < array->GetCount(); ++i)
        if (array->GetAt(i) != nullptr) pending.push_back(array->GetAt(i));
    }
  }
}

CPdfString* CTargetHolders::OwnTarget(const CActionRoute& route) {
  IPdfObject* held = nullptr;
  for (const CHeldAt& step : route) {
    CHeldAt at = step;
    // After a copy the route's recorded container is still the shared original, so the step is
    // moved to the object just reached.
    if (held != nullptr) at.container = held;
    held = at.Value();
    if (const auto* ref = dynamic_cast<const CPdfIndirectRef*>(held)) {
      const int32_t number = ref->GetObjNum();
      held = document.ResolveReference(*ref);
      if (held != nullptr && holders[number] > 1) {
        // Shared: this place gets a copy of its own, held directly.
        --holders[number];
        std::unique_ptr<IPdfObject> copy = held->Clone();
        held = copy.get();
        // Must come before the next step reads the counts. If two links hold action 7, whose /URI
        // is the sole reference to string 9, copying 7 raises the count of 9 to 2, so 9 is copied
        // too.
        CountReferencesIn(*held);
        at.Put(std::move(copy));
      }
    }
    if (held == nullptr) return nullptr;
  }
  return dynamic_cast<CPdfString*>(held);
}

CPdfString& CTargetHolders::OwnTarget(CLinkTarget& link) {
  auto* action = ResolveAs<CPdfDictionary>(document, link.annotation->Get("A"));
  if (action == nullptr) return *link.uri;
  // The string may now be a copy, so `link.uri` must follow it; with no string found it stays as
  // it was.
  if (CPdfString* own = OwnTarget({{link.annotation, "A"}, {action, "URI"}})) link.uri = own;
  return *link.uri;
}

}  // namespace pdf
