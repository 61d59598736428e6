#pragma once
// In-process runs of ostrel-tool in a folder of their own: the set-up every subcommand's test
// shares (the folder, running the tool with its streams captured, the committed fixtures).

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Interrupt.h"
#include "tools/ostrel-tool/Commands.h"

namespace ostrel::tool {

// An error stream for Run that presses Ctrl-C when the progress first shows `stage` (after
// `after`, when given).
class CInterruptingStream : public std::ostream, private std::stringbuf {
 public:
  explicit CInterruptingStream(std::string stage, std::string after = {})
      : std::ostream(this), stage_(std::move(stage)), after_(std::move(after)) {}
  std::string Text() const { return str(); }

 private:
  int sync() override {
    const std::string text = str();
    const size_t from = text.find(after_);
    if (from != std::string::npos && text.find(stage_, from) != std::string::npos)
      platform::RequestInterruptForTesting();
    return 0;
  }
  std::string stage_, after_;
};

class ToolTest : public ::testing::Test {
 public:
  // A committed fixture: `folder` is relative to the source tree ("tests/fixtures/producers").
  static std::filesystem::path SourceFile(const std::string& folder, const std::string& name) {
    const char* root = std::getenv("OSTREL_SOURCE_DIR");
    return std::filesystem::path(root ? root : ".") / folder / name;
  }

 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("ostrel_tool_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    platform::ResetInterrupt();  // a test's Ctrl-C ends with the test
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Runs the tool; with `errStream` given, errors go there and progress is drawn on it.
  int Run(const std::vector<std::u16string>& arguments, std::ostream* errStream = nullptr) {
    out_.str("");
    err_.str("");
    CToolContext context{out_, errStream != nullptr ? *errStream : err_, errStream != nullptr};
    return RunTool(context, arguments);
  }

  static std::u16string Producer(const std::string& name) {
    return SourceFile("tests/fixtures/producers", name).u16string();
  }

  std::u16string Path(const std::string& name) const { return (folder_ / name).u16string(); }
  std::u16string Path(const std::u16string& name) const { return (folder_ / name).u16string(); }
  void WriteText(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const { return ReadPath(folder_ / name); }
  static std::string ReadPath(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }
  // The folder's entries, by name: what a failed write must leave (no temporary).
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder_;
  std::ostringstream out_, err_;
};

}  // namespace ostrel::tool
