/*
 * Locates the corpus folder: an environment override wins, otherwise the first of two paths
 * relative to the checkout that is a directory.
 */
#include "tests/support/Corpus.h"

#include <cstdlib>
#include <system_error>

namespace ostrel::test {

std::filesystem::path CorpusFolder() {
  namespace fs = std::filesystem;
  if (const char* configured = std::getenv("OSTREL_CORPUS_DIR")) return configured;
  const char* source = std::getenv("OSTREL_SOURCE_DIR");
  const fs::path checkout = source ? source : ".";
  for (const fs::path& candidate : {checkout / ".." / "shared" / "corpus" / "qpdf",
                                    checkout / ".." / ".." / "shared" / "corpus" / "qpdf"}) {
    // With an error_code, is_directory answers false for a missing path instead of throwing.
    std::error_code error;
    if (fs::is_directory(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace ostrel::test
