// Page text models made on helper threads.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/objects/PdfExcpt.h"

namespace pdf {

void CHyperlinkDocument::MakePageModels(const std::vector<int32_t>& pages) {
  // The page dictionaries are found here: the page walk fills its list as it goes.
  std::vector<int32_t> numbers;
  std::vector<CPdfDictionary*> dictionaries;
  for (int32_t number : pages) {
    if (pageStreams_.count(number) != 0) continue;
    numbers.push_back(number);
    dictionaries.push_back(document_.GetPage(number));
  }
  if (numbers.empty()) return;

  // Each helper takes the next page until none is left. Making a model only reads the
  // document and the character maps; what is recorded of the pages is recorded here after.
  std::vector<std::unique_ptr<CPdfContentStream>> models(numbers.size());
  std::vector<char> undecodable(numbers.size(), 0);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorMutex;
  const auto work = [&] {
    while (!failed) {
      const std::size_t i = next.fetch_add(1);
      if (i >= numbers.size()) return;
      try {
        bool unread = false;
        models[i] = MakeContentStream(dictionaries[i], numbers[i], unread);
        undecodable[i] = unread;
      } catch (const PdfExcpt&) {
        // Made again in order when the page is asked for, which raises the error there.
      } catch (...) {
        std::lock_guard<std::mutex> lock(errorMutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  const int threads = std::min(document_.GetStreamThreads(), static_cast<int>(numbers.size()));
  std::vector<std::thread> helpers;
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // the threads started so far share the work
    }
  }
  work();  // the calling thread works too
  for (std::thread& helper : helpers)
    helper.join();
  if (error) std::rethrow_exception(error);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (!models[i]) continue;
    if (undecodable[i]) undecodablePages_.insert(numbers[i]);
    pageStreams_[numbers[i]] = std::move(models[i]);
  }
}

}  // namespace pdf
