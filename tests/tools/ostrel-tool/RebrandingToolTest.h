#pragma once
// The rebranding subcommands (pack, list, preview, rebrand) with a synthetic base executable
// and the session tests' link document.

#include <fstream>
#include <string>
#include <vector>

#include "tests/package/TestImage.h"
#include "tests/session/SessionFixtures.h"
#include "tests/tools/ostrel-tool/ToolTest.h"

namespace ostrel::tool {

class RebrandingToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    Write("base.exe", testing::MakeImage());
    WriteText("links.pdf", testing::LinkDocument());
  }

  // pack --exe base.exe --pdf links.pdf -o packed.exe, then the extra arguments.
  int Pack(std::vector<std::u16string> extra = {}, const std::u16string& pdf = u"links.pdf") {
    std::vector<std::u16string> arguments = {u"pack",   u"--exe", Path("base.exe"),  u"--pdf",
                                             Path(pdf), u"-o",    Path("packed.exe")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return Run(arguments);
  }
  void Write(const std::string& name, const testing::Bytes& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::string Quoted(const std::string& name) const {
    return "'" + (folder_ / name).string() + "'";
  }
};

}  // namespace ostrel::tool
