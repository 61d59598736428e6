/*
 * Hands out item numbers from one shared atomic counter, so a slow item does not hold back the
 * other threads.
 */
#include "pdf/hyperlinks/PageHelpers.h"

#include <algorithm>
#include <atomic>

#include "pdf/document/HelperPool.h"

namespace pdf {

void ForEachItemOnHelpers(std::size_t count, int threads,
                          const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  const std::function<void()> take = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;)
      work(i);
  };
  // The caller takes one share: 8 threads and 3 items ask for 2 helpers.
  const std::size_t helpers =
      std::min(static_cast<std::size_t>(std::max(threads, 1)) - 1, count > 0 ? count - 1 : 0);
  CHelperPool::CJob job(CHelperPool::Shared(), static_cast<int>(helpers), take);
  take();  // the calling thread works too
  // The helpers use next and work by reference, so they must finish before this returns.
  job.Wait();
}

}  // namespace pdf
