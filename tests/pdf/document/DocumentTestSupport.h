// Helpers for the document tests: loading from a string and a callback that records calls.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pdf/document/PdfDocument.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"
#include "tests/support/PdfBuilder.h"

namespace pdf::testing {

using ostrel::test::Bytes;
using ostrel::test::CPdfBuilder;
using ostrel::test::Length;
using ostrel::test::SimpleDocument;

// A whole file, and a fixture of this folder's fixtures/ (made by its make-fixtures).
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline std::filesystem::path Fixture(const std::string& name) {
  const char* root = std::getenv("OSTREL_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / "tests/pdf/document/fixtures" / name;
}

inline LoadResult LoadString(CPdfDocument& document, const std::string& file) {
  return document.Load(Bytes(file), Length(file));
}

// Records progress reports and answers password requests from a list.
class CRecordingCallback : public IPdfDocumentCallback {
 public:
  bool ReportProgress(std::string_view stage, int percent) override {
    reports.emplace_back(std::string(stage), percent);
    return refuseAt < 0 || percent < refuseAt || std::string(stage) != refuseStage;
  }
  bool RequestPassword(CPdfDocument&, std::string& out) override {
    ++passwordRequests;
    if (passwords.empty()) return false;
    out = passwords.front();
    passwords.erase(passwords.begin());
    return true;
  }

  std::vector<std::pair<std::string, int>> reports;
  std::vector<std::string> passwords;
  int passwordRequests = 0;
  // Refuse the first report of `refuseStage` at or above `refuseAt` percent.
  int refuseAt = -1;
  std::string refuseStage = "Initial parsing";
};

// The function text and message of the PdfExcpt `action` raises ("" "" when none).
inline std::pair<std::string, std::string> ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const PdfExcpt& error) {
    return {error.GetFunction(), error.GetMessage()};
  }
  return {"", ""};
}

// The PdfExcpt `action` raises, whole; empty when none.
inline std::optional<PdfExcpt> CaughtError(const std::function<void()>& action) {
  try {
    action();
  } catch (const PdfExcpt& error) {
    return error;
  }
  return std::nullopt;
}

// A saved document as a string.
inline std::string SaveToString(CPdfDocument& document) {
  int size = 0;
  try {
    document.Save(nullptr, size);
  } catch (const PdfSmallBfrExcpt& small) {
    size = small.GetRequiredSize();
  }
  std::string out(static_cast<size_t>(size), '\0');
  try {
    document.Save(reinterpret_cast<uint8_t*>(out.data()), size);
  } catch (const PdfSmallBfrExcpt& small) {
    size = small.GetRequiredSize();
    out.assign(static_cast<size_t>(size), '\0');
    document.Save(reinterpret_cast<uint8_t*>(out.data()), size);
  }
  out.resize(static_cast<size_t>(size));
  return out;
}

// The rendered text of an object ("" for null).
inline std::string RenderText(const IPdfObject* object) {
  const auto* renderable = dynamic_cast<const IPdfRenderable*>(object);
  if (renderable == nullptr) return "";
  uint8_t* bytes = nullptr;
  int length = 0;
  renderable->Render(bytes, length);
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  std::free(bytes);
  return text;
}

}  // namespace pdf::testing
