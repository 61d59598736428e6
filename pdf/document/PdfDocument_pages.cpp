// The page tree: building it, finding pages, and reading and replacing page content.
#include "pdf/document/PdfDocument.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "pdf/document/PdfDocumentLimits.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"

namespace pdf {
namespace {

constexpr const char* kTreeProcessing = "Page tree processing";
constexpr const char* kPageCount = "CPdfDocument::GetPageCount()";
constexpr const char* kExtraction = "Content extraction";
constexpr const char* kReplacement = "Content replacement";

}  // namespace

// Kids held as dictionaries in /Kids itself, which readers accept though the format wants
// references: each becomes an object of its own under a new number and /Kids refers to it,
// so that the tree, the search and saving treat it as any other page. The /Kids to use.
const CPdfArray* CPdfDocument::MakeKidsIndirect(CPdfDictionary& node, const CPdfArray& kids) {
  bool direct = false;
  for (int i = 0; i < kids.GetCount() && !direct; ++i)
    direct = dynamic_cast<const CPdfDictionary*>(kids.GetAt(i)) != nullptr;
  if (!direct) return &kids;
  auto referring = std::make_unique<CPdfArray>();
  for (int i = 0; i < kids.GetCount(); ++i) {
    const IPdfObject* kid = kids.GetAt(i);
    if (dynamic_cast<const CPdfDictionary*>(kid) == nullptr) {
      referring->Add(kid->Clone());
      continue;
    }
    const int number = NewObjectNumber(kTreeProcessing);
    AddObject(std::make_unique<CPdfIndirect>(number, 0, kid->Clone()));
    referring->Add(std::make_unique<CPdfIndirectRef>(number, 0));
  }
  const CPdfArray* result = referring.get();
  node.SetOwned("Kids", std::move(referring));
  return result;
}

void CPdfDocument::BuildPageTree() {
  pageWalk_.reset();
  pageTree_.reset();
  pageCount_ = 0;
  // A catalog or tree root the scan passed over as damaged is best explained by that damage.
  const auto refuse = [this](const IPdfObject* found) {
    if (found == nullptr && skippedJunk_) throw *skippedJunk_;
    throw PdfExcpt(kTreeProcessing, "Catalog object error");
  };
  IPdfObject* catalogObject = ResolveReference(rootRef_);
  auto* catalog = dynamic_cast<CPdfDictionary*>(catalogObject);
  if (catalog == nullptr) refuse(catalogObject);
  const auto* pagesRef = dynamic_cast<const CPdfIndirectRef*>(catalog->Get("Pages"));
  IPdfObject* rootObject = pagesRef ? ResolveReference(*pagesRef) : nullptr;
  auto* rootDictionary = dynamic_cast<CPdfDictionary*>(rootObject);
  if (rootDictionary == nullptr) refuse(pagesRef ? rootObject : catalog);

  auto root = std::make_unique<PageTreeNode>(rootDictionary, *pagesRef);
  // Processing a node checks its /Type and, for a /Pages node, creates all its children
  // before any of them is processed, depth first. The walk keeps the path from the root, so
  // that a /Kids entry naming an ancestor is caught instead of looping. An intermediate node
  // reached twice (a subtree shared by several parents) is refused at once: a few such
  // nodes stacked on each other would make a tree of millions of nodes from a small file.
  // When a node is left, its leaves are counted, and a /Count that disagrees is put right:
  // the pages are the leaves found.
  struct Frame {
    PageTreeNode* node;
    size_t next;
    int leaves;
  };
  std::vector<Frame> path;
  std::unordered_set<const CPdfDictionary*> onPath;
  std::unordered_set<const CPdfDictionary*> intermediates;
  int nodes = 1;
  const auto process = [&](PageTreeNode* node) {
    bool known = false;
    const bool intermediate = PageTreeNode::IsIntermediate(*node->dictionary, known);
    if (!known) throw PdfExcpt(kTreeProcessing, "Type value is not a name");
    if (intermediate) {
      const auto* kids = dynamic_cast<const CPdfArray*>(node->dictionary->Get("Kids"));
      if (kids == nullptr) throw PdfExcpt(kTreeProcessing, "Invalid kids record");
      kids = MakeKidsIndirect(*node->dictionary, *kids);
      if (path.size() >= static_cast<size_t>(kMaxPageTreeDepth))
        throw PdfExcpt(kTreeProcessing, "Page tree is deeper than the limit of " +
                                            std::to_string(kMaxPageTreeDepth) + " levels");
      if (!intermediates.insert(node->dictionary).second)
        throw PdfExcpt(kTreeProcessing, "Page tree names one of its nodes twice");
      for (int i = 0; i < kids->GetCount(); ++i) {
        const auto* kidRef = dynamic_cast<const CPdfIndirectRef*>(kids->GetAt(i));
        if (kidRef == nullptr) throw PdfExcpt(kTreeProcessing, "Bad kid reference encountered");
        auto* kid = dynamic_cast<CPdfDictionary*>(ResolveReference(*kidRef));
        if (kid == nullptr) throw PdfExcpt(kTreeProcessing, "Bad kid encountered");
        if (kid == node->dictionary || onPath.count(kid) != 0)
          throw PdfExcpt(kTreeProcessing, "Page tree contains a cycle");
        if (++nodes > kMaxPageTreeNodes)
          throw PdfExcpt(kTreeProcessing, "Page tree has more nodes than the limit of " +
                                              std::to_string(kMaxPageTreeNodes));
        node->children.push_back(std::make_unique<PageTreeNode>(kid, *kidRef));
      }
    }
    path.push_back({node, 0, intermediate ? 0 : 1});
    if (intermediate) onPath.insert(node->dictionary);
  };

  pageTree_ = std::move(root);
  process(pageTree_.get());
  while (!path.empty()) {
    Frame& frame = path.back();
    if (frame.next < frame.node->children.size()) {
      process(frame.node->children[frame.next++].get());
      continue;
    }
    const Frame done = frame;
    path.pop_back();
    if (!done.node->children.empty() || onPath.count(done.node->dictionary) != 0) {
      onPath.erase(done.node->dictionary);
      const auto* count = dynamic_cast<const CPdfNumeric*>(done.node->dictionary->Get("Count"));
      if (count == nullptr || !count->IsInteger() || count->GetInt() != done.leaves)
        done.node->dictionary->SetOwned("Count", std::make_unique<CPdfNumeric>(done.leaves));
    }
    if (!path.empty())
      path.back().leaves += done.leaves;
    else
      pageCount_ = done.leaves;
  }
}

int CPdfDocument::GetPageCount() {
  if (pageTree_ == nullptr) throw PdfExcpt(kPageCount, "Catalog object error");
  return pageCount_;
}

CPdfDictionary* CPdfDocument::FindPage(PageTreeNode* node, int pageNumber, int& counter) {
  if (node == nullptr) return nullptr;
  if (node != pageTree_.get() || counter != 0)
    return CPageWalk::FindBelow(node, pageNumber, counter);
  if (!pageWalk_) pageWalk_.emplace(pageTree_.get());
  return pageWalk_->Find(pageNumber, counter);
}

CPdfDictionary* CPdfDocument::GetPage(int pageNumber) {
  int counter = 0;
  return FindPage(pageTree_.get(), pageNumber, counter);
}

IPdfObject* CPdfDocument::GetPageResources(CPdfDictionary* page) {
  // A /Parent chain that loops ends the climb: each dictionary is looked at once.
  std::unordered_set<const CPdfDictionary*> seen;
  while (page != nullptr && seen.insert(page).second) {
    if (IPdfObject* resources = page->Get("Resources")) return resources;
    const auto* parent = dynamic_cast<const CPdfIndirectRef*>(page->Get("Parent"));
    if (parent == nullptr) return nullptr;
    page = dynamic_cast<CPdfDictionary*>(ResolveReference(*parent));
  }
  return nullptr;
}

void CPdfDocument::GetPageContent(CPdfDictionary* page, uint8_t* buffer, int& size) {
  if (page == nullptr) throw PdfExcpt(kExtraction, "Content stream is missing");
  IPdfObject* contents = page->Get("Contents");
  if (auto* reference = dynamic_cast<CPdfIndirectRef*>(contents))
    contents = ResolveReference(*reference);
  const auto inflate = [](CPdfStream& stream) {
    if (stream.IsCompressed()) stream.Inflate();
  };

  if (auto* stream = dynamic_cast<CPdfStream*>(contents)) {
    inflate(*stream);
    const int length = stream->GetLength();
    if (size < length) {
      if (buffer == nullptr) {
        size = length;
        return;
      }
      throw PdfExcpt(kExtraction, "Insufficient buffer space");
    }
    size = length;
    if (buffer != nullptr && length > 0) std::memcpy(buffer, stream->GetData(), length);
    return;
  }

  auto* array = dynamic_cast<CPdfArray*>(contents);
  if (array == nullptr) throw PdfExcpt(kExtraction, "Content stream is missing");
  // The streams are joined with nothing between them. The work buffer is only filled when
  // the caller gave a buffer.
  std::vector<uint8_t> joined;
  int64_t total = 0;
  for (int i = 0; i < array->GetCount(); ++i) {
    const auto* reference = dynamic_cast<const CPdfIndirectRef*>(array->GetAt(i));
    if (reference == nullptr) throw PdfExcpt(kExtraction, "Indirect reference expected");
    auto* part = dynamic_cast<CPdfStream*>(ResolveReference(*reference));
    if (part == nullptr) throw PdfExcpt(kExtraction, "Content stream is missing");
    inflate(*part);
    total += part->GetLength();
    if (total > INT32_MAX) throw PdfExcpt(kExtraction, "Insufficient buffer space");
    if (buffer != nullptr)
      joined.insert(joined.end(), part->GetData(), part->GetData() + part->GetLength());
  }
  if (size < total) {
    if (buffer == nullptr) {
      size = static_cast<int>(total);
      return;
    }
    throw PdfExcpt(kExtraction, "Insufficient buffer space");
  }
  size = static_cast<int>(total);
  if (buffer != nullptr && !joined.empty()) std::memcpy(buffer, joined.data(), joined.size());
}

std::vector<uint8_t> CPdfDocument::ReadPageContent(const CPdfDictionary* page) const {
  if (page == nullptr) throw PdfExcpt(kExtraction, "Content stream is missing");
  const IPdfObject* contents = page->Get("Contents");
  if (const auto* reference = dynamic_cast<const CPdfIndirectRef*>(contents))
    contents = ResolveReference(*reference);
  std::vector<uint8_t> content;
  if (const auto* stream = dynamic_cast<const CPdfStream*>(contents)) {
    stream->AppendPlainData(content);
    return content;
  }
  const auto* array = dynamic_cast<const CPdfArray*>(contents);
  if (array == nullptr) throw PdfExcpt(kExtraction, "Content stream is missing");
  // The streams are joined as readers join them: a stream ends a token, so a line feed
  // stands between two of them (what is written back as one stream then reads the same).
  for (int i = 0; i < array->GetCount(); ++i) {
    if (i > 0) content.push_back('\n');
    const auto* reference = dynamic_cast<const CPdfIndirectRef*>(array->GetAt(i));
    if (reference == nullptr) throw PdfExcpt(kExtraction, "Indirect reference expected");
    const auto* part = dynamic_cast<const CPdfStream*>(ResolveReference(*reference));
    if (part == nullptr) throw PdfExcpt(kExtraction, "Content stream is missing");
    part->AppendPlainData(content);
    if (content.size() > static_cast<size_t>(INT32_MAX))
      throw PdfExcpt(kExtraction, "Insufficient buffer space");
  }
  return content;
}

void CPdfDocument::SetPageContent(CPdfDictionary* page, const uint8_t* data, int length,
                                  bool compressed) {
  if (page == nullptr) throw PdfExcpt(kReplacement, "Page content is missing");
  IPdfObject* contents = page->Get("Contents");
  auto* reference = dynamic_cast<CPdfIndirectRef*>(contents);
  IPdfObject* resolved = reference != nullptr ? ResolveReference(*reference) : contents;
  IPdfObject* target = nullptr;
  auto* array = dynamic_cast<CPdfArray*>(resolved);
  if (contents == nullptr || (array != nullptr && array->GetCount() == 0)) {
    // A page without content (no /Contents, or an empty array of streams) gets a stream of
    // its own: what is written there is all the page shows.
    const int number = NewObjectNumber(kReplacement);
    AddObject(std::make_unique<CPdfIndirect>(number, 0, std::make_unique<CPdfStream>()));
    page->SetOwned("Contents", std::make_unique<CPdfIndirectRef>(number, 0));
    target = FindObject(number, 0);
  } else if (array != nullptr) {
    // Only the first stream stays; the others remain in the table, no longer used here.
    std::unique_ptr<IPdfObject> clone = array->GetAt(0)->Clone();
    auto* first = dynamic_cast<CPdfIndirectRef*>(clone.get());
    if (first == nullptr) throw PdfExcpt(kReplacement, "Indirect erference expected");
    target = ResolveReference(*first);
    page->SetOwned("Contents", std::move(clone));  // deletes a direct array
  } else {
    target = resolved;
  }
  auto* stream = dynamic_cast<CPdfStream*>(target);
  if (stream == nullptr) throw PdfExcpt(kReplacement, "Page content is missing");

  if (length < 0) length = 0;
  uint8_t* block = nullptr;
  if (length > 0) {
    block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (block == nullptr) throw std::bad_alloc();
    std::memcpy(block, data, static_cast<size_t>(length));
  }
  stream->SetData(block, length, !compressed);
}

}  // namespace pdf
