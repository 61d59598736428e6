// Every indirect object and cross-reference section of the corpus files (real producers'
// output and hand-broken files): each either fails with PdfExcpt or gives an object whose text
// renders within its estimate and reads back to the same text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ObjectTestHelpers.h"
#include "pdf/objects/PdfIndirect.h"
#include "pdf/objects/PdfXref.h"

namespace pdf {
namespace {

namespace fs = std::filesystem;

// The folder is looked for one and two levels above the checkout, which is the environment
// variable's path or, without it, the current folder. An empty path means that neither place
// exists.
fs::path CorpusFolder() {
  const char* source = std::getenv("OSTREL_SOURCE_DIR");
  const fs::path checkout = source != nullptr ? fs::path(source) : fs::current_path();
  for (const fs::path& candidate : {checkout / ".." / "shared" / "corpus" / "qpdf",
                                    checkout / ".." / ".." / "shared" / "corpus" / "qpdf"}) {
    // With an error code argument, is_directory returns false for a missing or unreadable path
    // instead of throwing.
    std::error_code error;
    if (fs::is_directory(candidate, error)) return candidate;
  }
  return {};
}

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps line ends as they are; translating them would shift the offsets that the
  // parsers are given.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Comparing characters directly also works for bytes above 127, which may be negative as char and
// must not be passed to isdigit.
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Offsets of "N G obj" headers at the start of a line.
std::vector<size_t> ObjectHeaders(const std::string& file) {
  std::vector<size_t> starts;
  for (size_t at = file.find(" obj"); at != std::string::npos; at = file.find(" obj", at + 1)) {
    // The scan runs backwards from the space before "obj". In "12 0 obj" at the file's start, at
    // is 4, p stops at 3 (the "0") and q walks from 2 down to 0, the offset stored.
    size_t p = at;
    while (p > 0 && IsDigit(file[p - 1]))
      --p;
    // Without generation digits, or without a space before them, this is no header.
    if (p == at || p == 0 || file[p - 1] != ' ') continue;
    size_t q = p - 1;
    while (q > 0 && IsDigit(file[q - 1]))
      --q;
    // The object number needs at least one digit and must open the file or follow a line end, so
    // such words inside running text are passed over.
    if (q == p - 1 || (q > 0 && file[q - 1] != '\n' && file[q - 1] != '\r')) continue;
    starts.push_back(q);
  }
  return starts;
}

template <typename T>
void CheckRoundTrip(const T& object, const std::string& where) {
  // The two texts are compared, not the objects, so the file's own spacing and number forms may
  // differ from what is rendered. The second parse must also use up the whole text.
  const std::string text = testing::RenderText(object);
  if (text.empty()) return;
  int consumed = 0;
  auto again = T::ParseFromBuf(testing::Bytes(text), static_cast<int>(text.size()), consumed);
  EXPECT_EQ(consumed, static_cast<int>(text.size())) << where;
  EXPECT_EQ(testing::RenderText(*again), text) << where;
}

TEST(PdfObjectsCorpus, ObjectsAndXrefSectionsRoundTrip) {
  const fs::path folder = CorpusFolder();
  if (folder.empty()) GTEST_SKIP() << "no corpus beside the checkout (../shared/corpus/qpdf)";
  int parsed = 0, refused = 0, tables = 0;
  for (const auto& item : fs::directory_iterator(folder)) {
    if (item.path().extension() != ".pdf") continue;
    const std::string file = ReadFile(item.path());
    const auto* bytes = testing::Bytes(file);
    const int size = static_cast<int>(file.size());
    for (size_t start : ObjectHeaders(file)) {
      const std::string where = item.path().filename().string() + " @" + std::to_string(start);
      try {
        int consumed = 0;
        // The parser gets everything up to the end of the file, as the header scan does not know
        // where the object ends.
        auto object =
            CPdfIndirect::ParseFromBuf(bytes + start, size - static_cast<int>(start), consumed);
        ++parsed;
        CheckRoundTrip(*object, where);
      } catch (const PdfExcpt&) {
        ++refused;
      }
    }
    for (size_t at = file.find("xref"); at != std::string::npos; at = file.find("xref", at + 1)) {
      // This drops the "xref" inside "startxref", which follows a "t" and not a line end.
      if (at > 0 && file[at - 1] != '\n' && file[at - 1] != '\r') continue;
      try {
        int consumed = 0;
        auto table = CPdfXref::ParseFromBuf(bytes + at, size - static_cast<int>(at), consumed);
        ++tables;
        // More than the four bytes of the keyword itself must have been read.
        EXPECT_GT(consumed, 4);
        const std::string text = testing::RenderText(*table);
        EXPECT_EQ(text.compare(0, 6, "xref\r\n"), 0);
      } catch (const PdfExcpt&) {
      }
    }
  }
  // Most objects of real files must be read.
  EXPECT_GT(parsed, 10 * refused) << parsed << " parsed, " << refused << " refused";
  // A minimum count keeps the test from passing when the folder holds few usable files or the
  // search finds nothing.
  EXPECT_GT(tables, 100);
  RecordProperty("objects", parsed);
}

}  // namespace
}  // namespace pdf
