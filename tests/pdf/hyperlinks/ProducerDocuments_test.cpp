// Whole documents made by real producers (tests/fixtures/producers, with the script that made
// them): the links and typed addresses found, and replacements written back. Where qpdf and
// pdftotext are installed, they check the files independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pdf/document/ProtectionPolicy.h"
#include "pdf/hyperlinks/AnnotatedHyperlink.h"
#include "pdf/hyperlinks/PdfReplacementRequest.h"
#include "pdf/hyperlinks/UrlDecode.h"
#include "tests/pdf/hyperlinks/HyperlinkFixtures.h"

namespace ostrel::test {
namespace {

namespace fs = std::filesystem;
using pdf::CAnnotatedHyperlink;
using pdf::CPdfDocument;
using pdf::CPdfReplacementRequest;
using pdf::CPdfSearchRequest;
using pdf::CPdfSearchResultList;

// Without OSTREL_SOURCE_DIR the path is relative to the working directory, so the tests must then
// run from the source root.
fs::path FixturePath(const std::string& name) {
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  return fs::path(root ? root : ".") / "tests/fixtures/producers" / name;
}

// Binary mode keeps the PDF bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each UTF-16 unit outside ASCII becomes one "?", so a surrogate pair gives two. Texts that differ
// just in such characters compare equal after this.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text)
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

struct Fixture {
  const char* file;
  const char* password;              // user password, empty for none
  std::vector<std::string> results;  // "link|text page value", in search order
};

const Fixture kFixtures[] = {
    {"reportlab_links.pdf",
     "",
     {"link 1 http://shop.example.com/?aff=123&ref=pdf",
      "link 1 http://redirect.example/?url=http://shop/?a=1&b=2&n= x",
      "link 1 mailto:sales@example.com", "link 2 https://secure.example.com/login",
      "text 1 http://www.example.org/typed?id=42&x=1", "text 1 mailto:sales@example.com",
      "text 1 www.example.net/path", "text 2 http://second.example.com/page2",
      "text 1 https://secure.example.com/typed"}},
    {"reportlab_links_rc4.pdf",
     "user-pw",
     {"link 1 http://shop.example.com/?aff=123&ref=pdf",
      "link 1 http://redirect.example/?url=http://shop/?a=1&b=2&n= x",
      "link 1 mailto:sales@example.com", "link 2 https://secure.example.com/login",
      "text 1 http://www.example.org/typed?id=42&x=1", "text 1 mailto:sales@example.com",
      "text 1 www.example.net/path", "text 2 http://second.example.com/page2",
      "text 1 https://secure.example.com/typed"}},
    // An embedded TrueType subset with a ToUnicode map; content through ASCII85 and Flate.
    {"reportlab_ttf.pdf",
     "",
     {"link 1 http://www.example.com/shop?aff=77", "text 1 http://www.example.com/order?aff=77",
      "text 1 www.example.org/docs"}},
    // Two-byte codes with a ToUnicode map of ranges.
    {"pymupdf_links.pdf",
     "",
     {"link 1 http://top.example.com/?q=a+b", "link 1 http://left.example.com/a",
      "link 1 http://right.example.com/b", "text 1 http://download.example.com/file.zip",
      "text 1 mailto:info@example.com", "text 2 www.two.example.com/x"}},
    // The same in object streams with a cross-reference stream.
    {"pymupdf_links_objstm.pdf",
     "",
     {"link 1 http://top.example.com/?q=a+b", "link 1 http://left.example.com/a",
      "link 1 http://right.example.com/b", "text 1 http://download.example.com/file.zip",
      "text 1 mailto:info@example.com", "text 2 www.two.example.com/x"}},
    {"ghostscript_links.pdf",
     "",
     {"link 1 http://linked.example.com/path?aff=9", "link 1 http://lower.example.com/",
      "text 1 http://www.ghost.example.com/start?x=1"}},
};

// The PDF object is on the heap, so the address the hyperlink document was built on stays the same
// when the pair is returned. A failed load is recorded as a test failure but does not stop the
// function.
CLoadedDocument Open(const std::string& bytes, const std::string& password) {
  CLoadedDocument document;
  document.pdf = std::make_unique<CPdfDocument>();
  EXPECT_EQ(pdf::LoadWithPassword(*document.pdf, Bytes(bytes), Length(bytes), password, true),
            pdf::LoadResult::kLoaded);
  // Streams are expanded before the hyperlink document is built; the replacement test compresses
  // them again before it saves.
  document.pdf->InflateAllStreams();
  document.links = std::make_unique<pdf::CHyperlinkDocument>(*document.pdf);
  return document;
}

// The first search and the search of the saved file use this same request, so their results can be
// matched index by index.
CPdfSearchResultList SearchAll(pdf::CHyperlinkDocument& document) {
  CPdfSearchResultList results;
  document.Search(results, {CPdfSearchRequest{"", "", 0, 2}});
  return results;
}

// The dynamic type decides the label: an annotated hyperlink is a "link", any other result is
// "text".
std::vector<std::string> Describe(const CPdfSearchResultList& results) {
  std::vector<std::string> lines;
  for (const auto& r : results) {
    const bool link = dynamic_cast<const CAnnotatedHyperlink*>(r.get()) != nullptr;
    lines.push_back(std::string(link ? "link " : "text ") + std::to_string(r->GetPage()) + " " +
                    Narrow(r->GetValue()));
  }
  return lines;
}

// Pages are numbered from 1 but the vector from 0, so the text of page p is at index p - 1.
std::vector<std::u16string> PageTexts(pdf::CHyperlinkDocument& document) {
  std::vector<std::u16string> texts;
  for (int p = 1; p <= document.GetDocument().GetPageCount(); ++p) {
    std::u16string text;
    document.GetPageContentStream(p).GetPlainText(text);
    texts.push_back(text);
  }
  return texts;
}

// The new value of result i: only letters the fixtures' font subsets hold.
// A new value of the same scheme as `old`, so that it is found in the same place again (an
// address typed as https:// comes after the classic results).
std::u16string NewValue(size_t i, bool link, const std::u16string& old) {
  std::u16string suffix(i + 1, link ? u'a' : u't');
  const std::u16string scheme = old.starts_with(u"https://") ? u"https://" : u"http://";
  return scheme + (link ? u"www.shop.example.org/" : u"www.example.org/") + suffix;
}

#ifdef _WIN32
// With no tools reported, the independent checks are skipped on Windows and the rest of each test
// still runs.
bool HaveTool(const char*) {
  return false;
}
#else
// Either probe is enough: --version is tried when -v does not exit with 0.
bool HaveTool(const char* name) {
  return std::system((std::string(name) + " -v >/dev/null 2>&1").c_str()) == 0 ||
         std::system((std::string(name) + " --version >/dev/null 2>&1").c_str()) == 0;
}
#endif

// Returns what the command writes to standard output. The status is the raw value from pclose,
// where 0 means a normal exit with code 0. If the pipe cannot be opened, the status is left alone,
// so a caller that starts it at -1 sees a failure.
std::string Capture(const std::string& command, int* status = nullptr) {
  std::string out;
#ifndef _WIN32
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    // The output is read to its end before pclose waits for the command, which could otherwise
    // block on a full pipe or be cut off while writing.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    int rc = pclose(pipe);
    if (status) *status = rc;
  }
#endif
  return out;
}

// Every URI action target qpdf lists, percent-decoded the way the search shows targets.
std::vector<std::string> QpdfTargets(const fs::path& file, const std::string& password) {
  std::string json = Capture("qpdf --json=2 --json-key=qpdf --password='" + password + "' '" +
                             file.string() + "' 2>/dev/null");
  std::vector<std::string> targets;
  // In qpdf's JSON a string that is readable as text carries the prefix "u:", which is part of the
  // search key and so stays out of the value.
  const std::string key = "\"/URI\": \"u:";
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
    std::string value;
    for (size_t i = at + key.size(); i < json.size() && json[i] != '"'; ++i) {
      // The backslash is dropped and the next character taken literally, so an escaped quote does
      // not end the value.
      if (json[i] == '\\' && i + 1 < json.size()) ++i;
      value.push_back(json[i]);
    }
    targets.push_back(Narrow(pdf::UrlDecode(value)));
  }
  // qpdf lists targets in its own order, not in search order, so this list and the one from
  // LinkValues are both sorted. Duplicates stay, which means that the number of equal targets is
  // compared as well.
  std::sort(targets.begin(), targets.end());
  return targets;
}

// Typed addresses are left out because they have no URI action for qpdf to list.
std::vector<std::string> LinkValues(const CPdfSearchResultList& results) {
  std::vector<std::string> values;
  for (const auto& r : results) {
    if (dynamic_cast<const CAnnotatedHyperlink*>(r.get())) values.push_back(Narrow(r->GetValue()));
  }
  std::sort(values.begin(), values.end());
  return values;
}

class ProducerDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number in the name keeps test runs at the same time out of each other's folder.
    folder =
        fs::temp_directory_path() / ("ostrel_producers_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    // With an error code passed in, remove_all reports a failed deletion there and does not throw,
    // so leftovers do not fail the test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
};

TEST_F(ProducerDocuments, LinksAndTypedAddressesAreFound) {
  const bool qpdf = HaveTool("qpdf");
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::string bytes = ReadFile(FixturePath(f.file));
    // Stops here on a missing fixture, before the load and the comparisons report errors that hide
    // the cause.
    ASSERT_FALSE(bytes.empty());
    auto document = Open(bytes, f.password);
    CPdfSearchResultList results = SearchAll(*document.links);
    EXPECT_EQ(Describe(results), f.results);
    if (qpdf) {
      EXPECT_EQ(LinkValues(results), QpdfTargets(FixturePath(f.file), f.password));
    }
  }
}

// Replaces every result, saves, reopens and searches again. The expected result lines and page
// texts are worked out from the first search before anything is changed, so the saved file is
// compared with a prediction and not with the edited document in memory.
TEST_F(ProducerDocuments, ReplacementsReachTheSavedFile) {
  const bool qpdf = HaveTool("qpdf");
  const bool pdftotext = HaveTool("pdftotext");
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    auto document = Open(ReadFile(FixturePath(f.file)), f.password);
    // The texts must be taken before Replace, since they are the base for the expected ones.
    const std::vector<std::u16string> textsBefore = PageTexts(*document.links);
    CPdfSearchResultList results = SearchAll(*document.links);
    std::vector<CPdfReplacementRequest> requests;
    std::vector<std::string> expected;
    std::vector<std::u16string> textsAfter = textsBefore;
    for (size_t i = 0; i < results.size(); ++i) {
      const bool link = dynamic_cast<const CAnnotatedHyperlink*>(results[i].get()) != nullptr;
      requests.emplace_back(*results[i]);
      requests.back().SetReplacement(NewValue(i, link, results[i]->GetValue()));
      expected.push_back(std::string(link ? "link " : "text ") +
                         std::to_string(results[i]->GetPage()) + " " +
                         Narrow(NewValue(i, link, results[i]->GetValue())));
      if (!link) {
        std::u16string& text = textsAfter[results[i]->GetPage() - 1];
        // The address is looked up in the text as edited so far, so replacements already made on
        // the page are taken into account. If it is not in the plain text, no expected text can be
        // built and the test ends.
        const size_t at = text.find(results[i]->GetValue());
        ASSERT_NE(at, std::u16string::npos);
        text.replace(at, results[i]->GetValue().size(), NewValue(i, link, results[i]->GetValue()));
      }
    }
    // All requests go in one call, made from results of the unchanged document.
    document.links->Replace(requests);
    document.pdf->DeflateAllStreams();
    // The saved file is opened below with the fixture's password, so its protection has to be set
    // for that same password before saving.
    pdf::ProtectAsLoaded(*document.pdf, f.password);
    const fs::path out = folder / f.file;
    ASSERT_TRUE(pdf::SaveToFile(*document.pdf, out.u16string()));

    // Reading the file back from disk checks what was written, not what is held in memory.
    auto saved = Open(ReadFile(out), f.password);
    CPdfSearchResultList after = SearchAll(*saved.links);
    EXPECT_EQ(Describe(after), expected);
    EXPECT_EQ(PageTexts(*saved.links), textsAfter);
    // The comparisons above do not stop the test when they fail, so the two lists may differ in
    // length here and both bounds are needed.
    for (size_t i = 0; i < after.size() && i < results.size(); ++i) {
      auto* a = dynamic_cast<const CAnnotatedHyperlink*>(after[i].get());
      auto* b = dynamic_cast<const CAnnotatedHyperlink*>(results[i].get());
      // A new target must leave the link where it was on the page. Positions of typed addresses
      // are not compared.
      if (a && b) {
        EXPECT_EQ(std::pair(a->GetX(), a->GetY()), std::pair(b->GetX(), b->GetY()));
      }
    }

    if (qpdf) {
      // Starts as a failure, so that a command that never ran does not pass for a successful
      // check.
      int status = -1;
      Capture("qpdf --check --password='" + std::string(f.password) + "' '" + out.string() +
                  "' >/dev/null 2>&1",
              &status);
      EXPECT_EQ(status, 0) << "qpdf --check";
      // Both sides read the saved file, one through qpdf and one through the search.
      EXPECT_EQ(QpdfTargets(out, f.password), LinkValues(after));
    }
    if (pdftotext) {
      std::string text = Capture("pdftotext -upw '" + std::string(f.password) + "' '" +
                                 out.string() + "' - 2>/dev/null");
      for (size_t i = 0; i < results.size(); ++i) {
        // Link targets belong to annotations, not to the page text that pdftotext extracts.
        if (dynamic_cast<const CAnnotatedHyperlink*>(results[i].get())) continue;
        EXPECT_NE(text.find(Narrow(NewValue(i, false, results[i]->GetValue()))), std::string::npos)
            << i;
        // Finding the new address is not enough: the old one must also be gone from the extracted
        // text.
        EXPECT_EQ(text.find(Narrow(results[i]->GetValue())), std::string::npos) << i;
      }
    }
  }
}

}  // namespace
}  // namespace ostrel::test
