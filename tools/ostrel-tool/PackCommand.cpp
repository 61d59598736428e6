// ostrel-tool pack --exe BASE.exe --pdf DOC.pdf -o OUT.exe [--name NAME] [--password PW]
// [--allow all|I,J,K-L] [--sort 0-5] [--affiliate TEXT]: the publisher's step. Appends a
// package with one entry (the document, its password, a rebrand mask with one bit per
// hyperlink the search finds) to a copy of the base executable, then checks that the
// result loads as the program loads it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/BuildSettings.h"
#include "package/EmbeddedPackage.h"
#include "package/PackageFormat.h"
#include "package/PackageWriter.h"
#include "pdf/document/PdfDocument.h"
#include "pdf/hyperlinks/HyperlinkDocument.h"
#include "pdf/hyperlinks/PdfSearchRequest.h"
#include "pdf/objects/PdfExcpt.h"
#include "platform/File.h"
#include "tools/ostrel-tool/ToolSession.h"

namespace ostrel::tool {
namespace {

// "all" or a comma-separated list of indices and ranges I-J, each below count.
bool ParseSelection(const std::u16string& text, size_t count, std::vector<bool>& bits,
                    std::string& error) {
  bits.assign(count, text == u"all");
  if (text == u"all" || text.empty()) return true;
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find(u',', begin);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string item = text.substr(begin, end - begin);
    const size_t dash = item.find(u'-');
    const std::optional<uint32_t> first = ParseDecimal(item.substr(0, dash));
    const std::optional<uint32_t> last =
        dash == std::u16string::npos ? first : ParseDecimal(item.substr(dash + 1));
    if (!first || !last || *first > *last) {
      error = "bad --allow item '" + ToUtf8(item) + "'";
      return false;
    }
    if (*last >= count) {
      error = "--allow index " + std::to_string(*last) + " is out of range: the document has " +
              std::to_string(count) + " hyperlink" + (count == 1 ? "" : "s");
      return false;
    }
    for (uint32_t i = *first; i <= *last; ++i)
      bits[i] = true;
    begin = end + 1;
  }
  return true;
}

struct Document {
  size_t hyperlinks = 0;
  bool encrypted = false;
  std::string storedPassword;
};

// Tells whether the document is protected: its load asks for a password. Loading errors
// pass on.
class CProtectionProbe : public pdf::IPdfDocumentCallback {
 public:
  bool ReportProgress(std::string_view, int) override { return true; }
  bool RequestPassword(pdf::CPdfDocument&, std::string&) override {
    asked = true;
    return false;
  }
  bool asked = false;
};

bool IsProtected(const std::vector<uint8_t>& pdf) {
  CProtectionProbe probe;
  pdf::CPdfDocument document(&probe);
  document.Load(pdf.data(), static_cast<int>(pdf.size()));
  return probe.asked;
}

// Loads the document as the program will (then searched for hyperlinks) and counts
// the hyperlinks in search order; nothing when the password does not open it. Errors of the
// engine pass on.
std::optional<size_t> CountHyperlinks(const std::vector<uint8_t>& pdf,
                                      const std::string& password) {
  pdf::CPdfDocument document(nullptr);
  if (pdf::LoadWithPassword(document, pdf.data(), static_cast<int>(pdf.size()), password) !=
      pdf::LoadResult::kLoaded)
    return std::nullopt;  // a refused password (nothing here refuses a progress report)
  pdf::CPdfSearchRequest request;
  request.requestType = pdf::kSearchHyperlinks;
  pdf::CPdfSearchResultList results;
  pdf::CHyperlinkDocument(document).Search(results, {request});
  return results.size();
}

// Finds how the program must open the document. An unprotected one needs no password. A
// protected one with a password given (the user's or the owner's): the password must open
// it, and it is stored with the entry flagged; an empty one is stored unflagged, as below,
// since a flagged entry with an empty stored password is opened with the default password.
// Without one: a document that opens with the empty password is stored unflagged (the
// program loads it with the empty password and protects its copies again, since it was
// protected); one that opens with the default password is flagged with an empty stored
// password, which is what makes the program use the default. Throws PdfExcpt or CToolError.
Document Inspect(const std::vector<uint8_t>& pdf, const std::optional<std::string>& password,
                 const std::string& shownName) {
  Document out;
  if (!IsProtected(pdf)) {
    out.hyperlinks = CountHyperlinks(pdf, "").value_or(0);
    return out;
  }
  if (password) {
    const std::optional<size_t> count = CountHyperlinks(pdf, *password);
    if (!count) throw CToolError{"the password does not open " + shownName};
    out = {*count, !password->empty(), *password};
  } else if (const std::optional<size_t> open = CountHyperlinks(pdf, "")) {
    out = {*open, false, ""};
  } else if (const std::optional<size_t> byDefault =
                 CountHyperlinks(pdf, settings::kDefaultPassword)) {
    out = {*byDefault, true, ""};
  } else {
    throw CToolError{shownName + " is protected: give its password with --password PW"};
  }
  return out;
}

}  // namespace

int RunPack(CToolContext& context, CArguments& arguments) {
  const std::optional<std::u16string> exe = arguments.TakeOption(u"exe");
  const std::optional<std::u16string> pdfPath = arguments.TakeOption(u"pdf");
  const std::optional<std::u16string> out = arguments.TakeOption(u"-o");
  std::optional<std::u16string> name = arguments.TakeOption(u"name");
  const std::optional<std::string> password = TakePassword(arguments);
  const std::u16string allow = arguments.TakeOption(u"allow").value_or(u"all");
  const std::string affiliate = ToUtf8(arguments.TakeOption(u"affiliate").value_or(u""));
  uint32_t sort = 0;
  if (auto value = arguments.TakeOption(u"sort")) {
    const std::optional<uint32_t> mode = ParseDecimal(*value);
    if (!mode || *mode > package_format::kMaxSortMode) throw CUsageError{"--sort takes 0 to 5"};
    sort = *mode;
  }
  arguments.Positionals(0);
  if (!exe || !pdfPath || !out) throw CUsageError{"--exe, --pdf and -o are required"};
  if (!name || name->empty()) name = std::filesystem::path(*pdfPath).filename().u16string();

  // The document must not be replaced by the program packed from it (swapped arguments).
  const platform::CProtectedInput guardDocument(*pdfPath);
  const std::vector<uint8_t> pdf = ReadInputFile(*pdfPath);
  const std::vector<uint8_t> base = ReadInputFile(*exe);
  Document document;
  try {
    document = Inspect(pdf, password, platform::DisplayPath(*pdfPath));
  } catch (const pdf::PdfExcpt& e) {
    throw CToolError{"cannot read " + platform::DisplayPath(*pdfPath) + ": " + e.GetMessage()};
  }
  if (document.hyperlinks == 0) {
    throw CToolError{platform::DisplayPath(*pdfPath) + " has no hyperlinks to rebrand"};
  }
  std::vector<bool> bits;
  std::string error;
  if (!ParseSelection(allow, document.hyperlinks, bits, error)) throw CUsageError{error};
  if (std::find(bits.begin(), bits.end(), true) == bits.end()) {
    throw CUsageError{"--allow selects no hyperlink"};
  }

  CPackageWriter writer;
  writer.SetTag(package_format::kRebrandTag);
  writer.SetAffiliateValue(affiliate);
  writer.AddEntry(*name, document.encrypted, document.storedPassword, pdf,
                  CPackageWriter::BuildMaskBlob(bits, static_cast<uint8_t>(sort)));
  CAttachedImage packed;
  if (!AttachPackage(base, writer.Build(), packed, error))
    throw CToolError{platform::DisplayPath(*exe) + ": " + error};
  if (packed.signatureRemoved) {
    context.err << "ostrel-tool pack: " << platform::DisplayPath(*exe)
                << " was signed: the signature is removed (sign " << platform::DisplayPath(*out)
                << " again)\n";
  }

  // Every input is checked; now the output. It is written beside its target and takes its
  // place only once the program has loaded it, so a failure, Ctrl-C or a full disk leaves what
  // was there (the base itself, when packing in place) as it was.
  platform::CAtomicFile file;
  if (!file.Open(*out) || !file.Write(packed.file.data(), packed.file.size()))
    throw CToolError{"cannot write " + file.Error().Describe()};
  CToolSessionOwner owner(context, "pack");
  const CRebrandSession& session = owner.CreateSession();
  if (const int code = owner.Load(file.TemporaryPath()); code != kExitSuccess) return code;
  WarnOfUndecodablePages(context, "pack", session.UndecodablePages());
  switch (file.Commit()) {
    case platform::FileWriteResult::kOk:
      break;
    case platform::FileWriteResult::kInterrupted:
      return kExitInterrupted;
    default:
      throw CToolError{"cannot write " + file.Error().Describe()};
  }
  const size_t allowed = static_cast<size_t>(std::count(bits.begin(), bits.end(), true));
  context.out << "packed " << ToUtf8(*name) << " into " << platform::DisplayPath(*out) << ": "
              << allowed << " of " << document.hyperlinks << " hyperlinks rebrandable"
              << (document.encrypted ? ", protected" : "") << "\n";
  return kExitSuccess;
}

}  // namespace ostrel::tool
