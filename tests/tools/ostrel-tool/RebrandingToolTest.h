#pragma once
// In-process runs of the rebranding subcommands (pack, list, preview, rebrand) in a folder of
// their own, with a synthetic base executable and the session tests' link document.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/package/TestImage.h"
#include "tests/session/SessionFixtures.h"
#include "tools/ostrel-tool/Commands.h"

namespace ostrel::tool {

class RebrandingToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("ostrel_rebranding_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    Write("base.exe", testing::MakeImage());
    WriteText("links.pdf", testing::LinkDocument());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  int Run(const std::vector<std::u16string>& arguments, std::ostream* errStream = nullptr) {
    out_.str("");
    err_.str("");
    CToolContext context{out_, errStream != nullptr ? *errStream : err_, errStream != nullptr};
    return RunTool(context, arguments);
  }
  // pack --exe base.exe --pdf links.pdf -o packed.exe, then the extra arguments.
  int Pack(std::vector<std::u16string> extra = {}, const std::u16string& pdf = u"links.pdf") {
    std::vector<std::u16string> arguments = {u"pack",   u"--exe", Path("base.exe"),  u"--pdf",
                                             Path(pdf), u"-o",    Path("packed.exe")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Run(arguments);
  }

  std::u16string Path(const std::string& name) const { return (folder_ / name).u16string(); }
  std::u16string Path(const std::u16string& name) const { return (folder_ / name).u16string(); }
  void Write(const std::string& name, const testing::Bytes& bytes) {
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }
  std::string Quoted(const std::string& name) const {
    return "'" + (folder_ / name).string() + "'";
  }

  std::filesystem::path folder_;
  std::ostringstream out_, err_;
};

}  // namespace ostrel::tool
