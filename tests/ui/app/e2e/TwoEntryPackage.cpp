// ostrel-two-entry-package BASE.exe ONE.pdf TWO.pdf OUT.exe: writes a copy of the program
// carrying a package with two entries, which the program must refuse at start-up. The
// publisher's tool only ever writes one entry, so the end-to-end test makes this one here.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "package/EmbeddedPackage.h"
#include "package/PackageFormat.h"
#include "package/PackageWriter.h"
#include "platform/File.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::u16string Name(const char* path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return std::u16string(name.begin(), name.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: ostrel-two-entry-package BASE.exe ONE.pdf TWO.pdf OUT.exe\n");
    return 2;
  }
  ostrel::CPackageWriter writer;
  writer.SetTag(ostrel::package_format::kRebrandTag);
  writer.SetAffiliateValue("two-entries");
  const std::vector<uint8_t> mask = ostrel::CPackageWriter::BuildMaskBlob({true}, 0);
  for (int i = 2; i <= 3; ++i) {
    std::vector<uint8_t> document;
    if (!ReadFile(argv[i], document)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    writer.AddEntry(Name(argv[i]), false, "", document, mask);
  }
  std::vector<uint8_t> base;
  ostrel::CAttachedImage packed;
  std::string error;
  if (!ReadFile(argv[1], base) || !ostrel::AttachPackage(base, writer.Build(), packed, error)) {
    std::fprintf(stderr, "cannot pack %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::string out = argv[4];
  if (ostrel::platform::ReplaceFileContents(std::u16string(out.begin(), out.end()),
                                            packed.file.data(), packed.file.size()) !=
      ostrel::platform::FileWriteResult::kOk) {
    std::fprintf(stderr, "cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
