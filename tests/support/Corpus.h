// Where the whole-document tests find the shared corpus of real and broken PDF files.
#pragma once

#include <filesystem>

namespace ostrel::test {

// The folder of the qpdf corpus: OSTREL_CORPUS_DIR when set, else ../shared/corpus/qpdf beside
// the checkout (OSTREL_SOURCE_DIR, or the working folder), looking one level further up for a
// worktree. Empty when there is none, so tests can skip.
std::filesystem::path CorpusFolder();

}  // namespace ostrel::test
