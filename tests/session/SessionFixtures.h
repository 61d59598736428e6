#pragma once
// Documents and packed executables for the session's end-to-end tests, and independent
// checks of saved files with qpdf and pdftotext (skipped when those programs are absent).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "package/PackageFormat.h"
#include "package/PackageWriter.h"
#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/hyperlinks/PdfSearchRequest.h"
#include "tests/package/TestImage.h"
#include "tests/support/PdfBuilder.h"

namespace ostrel::testing {

// Two pages. Page 1 has two link annotations (the lower one first in /Annots) and two typed
// addresses; page 2 a mail address. The search finds, in this order:
//   0 link  p1 http://other.test/b      (y 650)
//   1 link  p1 http://example.com/a     (y 600)
//   2 text  p1 http://example.com/a
//   3 text  p1 www.ostrel.test/x
//   4 text  p2 mailto:me@ostrel.test
inline std::string LinkDocument() {
  test::CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>");
  builder.Object(3, "<< /Producer (Ostrel tests) >>");
  const std::string resources = "/Resources << /Font << /F1 8 0 R >> >>";
  builder.Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R " +
                        resources + " /Annots [10 0 R 11 0 R] >>");
  builder.Stream(
      5, "", "BT /F1 12 Tf 72 700 Td (See http://example.com/a and www.ostrel.test/x here) Tj ET");
  builder.Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R " +
                        resources + " >>");
  builder.Stream(7, "", "BT /F1 12 Tf 72 700 Td (Mail mailto:me@ostrel.test today) Tj ET");
  builder.Object(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  builder.Object(10,
                 "<< /Type /Annot /Subtype /Link /Rect [72 600 200 620] /Border [0 0 0] "
                 "/A << /S /URI /URI (http://example.com/a) >> >>");
  builder.Object(11,
                 "<< /Type /Annot /Subtype /Link /Rect [72 650 200 670] /Border [0 0 0] "
                 "/A << /S /URI /URI (http://other.test/b) >> >>");
  builder.Trailer("/Root 1 0 R /Info 3 0 R");
  return builder.Build();
}

inline constexpr size_t kLinkDocumentHyperlinks = 5;

// The link document with results after those five: page 2 gains a link annotation held in
// its /Annots array, a typed https:// address and an address that ends its text.
//   5 link  p2 http://direct.test/
//   6 text  p2 https://s.test/
//   7 text  p2 www.end.test
inline std::string LaterResultsDocument() {
  test::CPdfBuilder update;
  update.Object(6,
                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R "
                "/Resources << /Font << /F1 8 0 R >> >> /Annots [<< /Type /Annot /Subtype /Link "
                "/Rect [72 500 200 520] /A << /S /URI /URI (http://direct.test/) >> >>] >>");
  update.Stream(7, "",
                "BT /F1 12 Tf 72 700 Td (Mail mailto:me@ostrel.test or https://s.test/ or "
                "www.end.test) Tj ET");
  update.Trailer("/Root 1 0 R /Info 3 0 R");
  return update.BuildUpdate(LinkDocument());
}

inline constexpr size_t kLaterResultsDocumentHyperlinks = 8;

struct EntrySpec {
  EntrySpec(std::string pdf, std::vector<bool> mask, uint8_t sortMode = 0, bool encrypted = false,
            std::string password = "", uint32_t tag = package_format::kRebrandTag)
      : pdf(std::move(pdf)),
        mask(std::move(mask)),
        sortMode(sortMode),
        encrypted(encrypted),
        password(std::move(password)),
        tag(tag) {}

  std::string pdf;
  std::vector<bool> mask;
  uint8_t sortMode;
  bool encrypted;
  std::string password;
  uint32_t tag;
  std::u16string name = u"links.pdf";
};

inline Bytes PackedExecutable(const EntrySpec& given) {
  CPackageWriter writer;
  writer.SetTag(given.tag);
  writer.SetAffiliateValue("aff");
  writer.AddEntry(given.name, given.encrypted, given.password,
                  {reinterpret_cast<const uint8_t*>(given.pdf.data()), given.pdf.size()},
                  CPackageWriter::BuildMaskBlob(given.mask, given.sortMode));
  return WithPackage(MakeImage(), writer.Build());
}

// Runs a shell command; its exit status, or -1 when the program is not there.
inline bool HaveProgram(const char* name) {
#ifdef _WIN32
  (void)name;
  return false;  // the checks run in the native builds
#else
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// The standard output of a command (empty on failure).
inline std::string CommandOutput(const std::string& command) {
  std::string out;
#ifndef _WIN32
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
      out.append(buffer, n);
    pclose(pipe);
  }
#else
  (void)command;
#endif
  return out;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The document's hyperlink values as our own engine finds them, and its key length.
struct Found {
  std::vector<std::u16string> values;
  int keyLength = 0;
};
inline Found Search(const std::string& pdf, const std::string& password) {
  pdf::CPdfDocument document;
  pdf::LoadWithPassword(document, reinterpret_cast<const uint8_t*>(pdf.data()),
                        static_cast<int>(pdf.size()), password, true);
  document.InflateAllStreams();
  pdf::CPdfSearchRequest request;
  request.requestType = pdf::kSearchHyperlinks;
  pdf::CPdfSearchResultList results;
  pdf::CHyperlinkDocument(document).Search(results, {request});
  Found found;
  for (const auto& result : results)
    found.values.push_back(result->GetValue());
  found.keyLength = document.GetKeyLength();
  return found;
}

// The link document protected with the given user password (128-bit RC4, or as `protection`
// says; owner "owner").
inline std::string EncryptedLinkDocument(const std::string& userPassword,
                                         const std::optional<pdf::PdfProtection>& protection = {}) {
  const std::string plain = testing::LinkDocument();
  pdf::CPdfDocument document;
  pdf::LoadWithPassword(document, reinterpret_cast<const uint8_t*>(plain.data()),
                        static_cast<int>(plain.size()), "", true);
  pdf::PdfPermissions permissions;
  permissions.print = true;
  permissions.copy = true;
  if (protection)
    document.Encrypt("owner", userPassword, *protection);
  else
    document.Encrypt("owner", userPassword, 128, permissions);
  CTempFile file(".encrypted.pdf");
  EXPECT_TRUE(pdf::SaveToFile(document, file.U16()));
  return ReadFile(file.Path());
}

}  // namespace ostrel::testing
