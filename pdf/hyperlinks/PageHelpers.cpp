#include "pdf/hyperlinks/PageHelpers.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace pdf {

void ForEachItemOnHelpers(std::size_t count, int threads,
                          const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const auto take = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;)
      work(i);
  };
  const auto helperCount = static_cast<std::size_t>(std::max(threads, 1)) - 1;
  std::vector<std::thread> helpers;
  for (std::size_t t = 0; t < std::min(helperCount, count > 0 ? count - 1 : 0); ++t) {
    try {
      helpers.emplace_back(take);
    } catch (const std::system_error&) {
      break;  // the threads started so far share the work
    }
  }
  take();  // the calling thread works too
  for (std::thread& helper : helpers)
    helper.join();
}

}  // namespace pdf
