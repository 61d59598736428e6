// Page text models made on helper threads.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/hyperlinks/PageHelpers.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {

void CHyperlinkDocument::MakePageModels(const std::vector<int32_t>& pages) {
  // The page dictionaries are found here: the page walk fills its list as it goes.
  std::vector<int32_t> numbers;
  std::vector<CPdfDictionary*> dictionaries;
  for (int32_t number : pages) {
    if (pageModels_.count(number) != 0) continue;
    numbers.push_back(number);
    dictionaries.push_back(document_.GetPage(number));
  }
  if (numbers.empty()) return;

  // Making a model only reads the document and the character maps; what is recorded of the
  // pages is recorded here after.
  std::vector<std::unique_ptr<CPageModel>> models(numbers.size());
  std::vector<char> undecodable(numbers.size(), 0);
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorMutex;
  ForEachItemOnHelpers(numbers.size(), document_.GetStreamThreads(), [&](std::size_t i) {
    if (failed) return;
    try {
      bool unread = false;
      models[i] = MakePageModel(dictionaries[i], numbers[i], unread);
      undecodable[i] = unread;
    } catch (const PdfExcpt&) {
      // Made again in order when the page is asked for, which raises the error there.
    } catch (...) {
      std::lock_guard<std::mutex> lock(errorMutex);
      if (!error) error = std::current_exception();
      failed = true;
    }
  });
  if (error) std::rethrow_exception(error);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (!models[i]) continue;
    if (undecodable[i]) undecodablePages_.insert(numbers[i]);
    pageModels_[numbers[i]] = std::move(models[i]);
  }
}

void CHyperlinkDocument::FindTextAddresses(const std::vector<int32_t>& pages,
                                           const std::u16string& start, const std::u16string& end,
                                           bool keepModels, std::vector<CPageAddresses>& found) {
  found.clear();
  found.resize(pages.size());
  std::vector<CPdfDictionary*> dictionaries;
  std::vector<const CPageModel*> kept;
  for (int32_t number : pages) {
    dictionaries.push_back(document_.GetPage(number));
    auto model = pageModels_.find(number);
    kept.push_back(model != pageModels_.end() && model->second ? model->second.get() : nullptr);
  }
  std::vector<std::unique_ptr<CPageModel>> made(pages.size());
  std::vector<char> undecodable(pages.size(), 0);
  std::atomic<bool> failed{false};
  ForEachItemOnHelpers(pages.size(), document_.GetStreamThreads(), [&](std::size_t i) {
    if (failed) return;
    CPdfDictionary* page = dictionaries[i];
    const int32_t number = pages[i];
    try {
      const CPageModel* model = kept[i];
      if (model == nullptr) {
        bool unread = false;
        made[i] = MakePageModel(page, number, unread);
        undecodable[i] = unread;
        model = made[i].get();
      }
      // What each font at an address can write, found once per font on the page.
      std::map<const CPdfFont*, CGlyphFont> repertoires;
      const auto fonts = [&](const CPlacedGlyph& glyph) {
        const CPdfFont* font = model->layout.runs[glyph.run].font;
        auto known = repertoires.find(font);
        if (known == repertoires.end())
          known = repertoires.emplace(font, RepertoireOf(model->layout, glyph)).first;
        return known->second;
      };
      const CPageText text{model->stream.get(), &model->layout,     &model->words, number,
                           VisibleBoxOf(page),  model->unreadBefore};
      FindPageTextAddresses(text, start, end, fonts, GlyphWidthsOn(page), found[i].finds);
      if (!keepModels) made[i].reset();  // let go here, on the helper
    } catch (const PdfExcpt&) {
      found[i].error = std::current_exception();
      made[i].reset();
    } catch (...) {
      found[i].error = std::current_exception();
      made[i].reset();
      // Out of memory: the pages after it are left (pages are taken in order, so those
      // before it are all done), and the caller meets this error before them.
      failed = true;
    }
  });
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (found[i].error) continue;
    if (undecodable[i]) undecodablePages_.insert(pages[i]);
    if (made[i]) pageModels_[pages[i]] = std::move(made[i]);
  }
}

}  // namespace pdf
