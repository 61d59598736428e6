#include "package/EmbeddedPackage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "package/PackageFormat.h"
#include "package/PackageWriter.h"
#include "tests/package/TestImage.h"

namespace ostrel {
namespace {

using testing::Bytes;
using testing::CTempFile;
using testing::MakeImage;
using testing::PutU32At;
using testing::SetLocatingFields;
using testing::WithPackage;

void PutU32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutString(Bytes& out, const std::string& text) {
  PutU32(out, static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
}

// Package header with the given affiliate value; header strings 1 and 3 empty.
Bytes Header(const std::string& affiliate, uint32_t tag = package_format::kRebrandTag) {
  Bytes out;
  PutU32(out, package_format::kMagic);
  PutU32(out, tag);
  PutString(out, "");
  PutString(out, affiliate);
  PutString(out, "");
  out.insert(out.end(), 8, 0);
  return out;
}

void PadTo18(Bytes& out) {
  while (out.size() % 18 != 0)
    out.push_back(0);
}

// One entry without padding: ASCII name as UTF-16LE, flag, password, data, mask blob.
Bytes Entry(const std::string& name, const std::string& data, const Bytes& mask = {}) {
  Bytes out;
  PutU32(out, static_cast<uint32_t>(name.size() * 2));
  for (char c : name) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  out.push_back(0);
  PutString(out, "");
  PutString(out, data);
  PutU32(out, static_cast<uint32_t>(mask.size()));
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string AsString(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(EmbeddedPackage, ReadsWhatTheWriterWrote) {
  CPackageWriter writer;
  writer.SetTag(package_format::kRebrandTag);
  writer.SetHeaderString1("one");
  writer.SetAffiliateValue("aff42");
  writer.SetHeaderString3("three");
  writer.SetHeaderValue(0x0102030405060708ull);
  const std::string pdf = "%PDF-1.4 body";
  const Bytes mask = CPackageWriter::BuildMaskBlob({true, false, true}, 4);
  writer.AddEntry(u"r\u00e9port.pdf", true, "secret",
                  {reinterpret_cast<const uint8_t*>(pdf.data()), pdf.size()}, mask);
  CTempFile file;
  file.Write(WithPackage(MakeImage(), writer.Build()));

  CEmbeddedPackage package;
  ASSERT_TRUE(package.Open(file.U16(), true));
  EXPECT_EQ(package.HeaderString1(), "one");
  EXPECT_EQ(package.AffiliateValue(), "aff42");
  EXPECT_EQ(package.HeaderValue(), 0x0102030405060708ull);
  ASSERT_EQ(package.EntryCount(), 1u);
  EXPECT_EQ(package.EntryName(0), u"r\u00e9port.pdf");
  EXPECT_TRUE(package.EntryEncrypted(0));
  EXPECT_EQ(package.EntryPassword(0), "secret");
  EXPECT_EQ(AsString(package.EntryData(0)), pdf);
  EXPECT_EQ(Bytes(package.EntryMaskBlob(0).begin(), package.EntryMaskBlob(0).end()), mask);
  std::vector<bool> bits;
  int sortMode = -1;
  ASSERT_TRUE(package.ReadRebrandMask(0, bits, sortMode));
  EXPECT_EQ(bits, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(sortMode, 4);

  // Out-of-range indices give empty values rather than reading anywhere.
  EXPECT_TRUE(package.EntryName(1).empty());
  EXPECT_TRUE(package.EntryData(1).empty());
  EXPECT_FALSE(package.ReadRebrandMask(1, bits, sortMode));

  package.Close();
  EXPECT_FALSE(package.IsOpen());
  EXPECT_EQ(package.EntryCount(), 0u);
  EXPECT_TRUE(package.AffiliateValue().empty());
  package.Close();  // closing twice is harmless
}

TEST(EmbeddedPackage, PadsTheHeaderToEighteenByteUnits) {
  // 28 fixed bytes + 25 bytes of affiliate value: the header ends at 53, one padding byte
  // follows, and the entry starts at 54.
  Bytes package = Header(std::string(25, 'a'));
  ASSERT_EQ(package.size(), 53u);
  package.push_back(0);
  package = Concat(package, Entry("a.pdf", "PDF"));
  PadTo18(package);
  CTempFile file;
  const Bytes image = MakeImage();
  file.Write(WithPackage(image, package));

  CEmbeddedPackage reader;
  ASSERT_TRUE(reader.Open(file.U16(), true));
  ASSERT_EQ(reader.EntryCount(), 1u);
  EXPECT_EQ(reader.EntryName(0), u"a.pdf");
  EXPECT_EQ(AsString(reader.EntryData(0)), "PDF");
  EXPECT_EQ(reader.PackageStart(), image.size());
}

TEST(EmbeddedPackage, HeaderOnlyPackageHasNoEntries) {
  Bytes package = Header("x");
  PadTo18(package);
  CTempFile file;
  file.Write(WithPackage(MakeImage(), package));
  CEmbeddedPackage reader;
  ASSERT_TRUE(reader.Open(file.U16(), true));
  EXPECT_EQ(reader.EntryCount(), 0u);
  EXPECT_EQ(reader.AffiliateValue(), "x");
}

TEST(EmbeddedPackage, OddNameLengthSkipsTheLastByte) {
  Bytes package = Header("");
  PadTo18(package);
  Bytes entry;
  PutU32(entry, 85);
  for (int i = 0; i < 85; ++i)
    entry.push_back(i % 2 == 0 ? 'n' : 0);
  entry.push_back(0);
  PutString(entry, "");
  PutString(entry, "D");
  PutU32(entry, 0);
  package = Concat(package, entry);
  PadTo18(package);
  CTempFile file;
  file.Write(WithPackage(MakeImage(), package));
  CEmbeddedPackage reader;
  ASSERT_TRUE(reader.Open(file.U16(), true));
  ASSERT_EQ(reader.EntryCount(), 1u);
  EXPECT_EQ(reader.EntryName(0), std::u16string(42, u'n'));
  EXPECT_EQ(AsString(reader.EntryData(0)), "D");
}

TEST(EmbeddedPackage, OpenFailsAndLeavesTheObjectClosed) {
  Bytes good = Header("");
  PadTo18(good);
  good = Concat(good, Entry("a.pdf", "data"));
  PadTo18(good);
  const Bytes image = MakeImage();
  const Bytes valid = WithPackage(image, good);
  const uint32_t start = static_cast<uint32_t>(image.size());
  const uint32_t units = static_cast<uint32_t>(good.size() / 18);

  auto modified = [&](auto change) {
    Bytes bytes = valid;
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"empty file", {}},
      {"shorter than a DOS header", Bytes(63, 'M')},
      {"no MZ", modified([](Bytes& b) { b[0] = 'X'; })},
      {"e_lfanew past the end", modified([](Bytes& b) { PutU32At(b, 60, 0xFFFFFFF0u); })},
      {"headers end past the end",
       modified([&](Bytes& b) { PutU32At(b, 60, static_cast<uint32_t>(b.size()) - 247); })},
      {"no PE signature", modified([](Bytes& b) { b[testing::kPeOffset] = 'X'; })},
      {"both fields zero", modified([](Bytes& b) { SetLocatingFields(b, 0, 0); })},
      {"one unit too few", modified([&](Bytes& b) { SetLocatingFields(b, start, units - 1); })},
      {"one unit too many", modified([&](Bytes& b) { SetLocatingFields(b, start, units + 1); })},
      {"start past the end",
       modified([&](Bytes& b) { SetLocatingFields(b, static_cast<uint32_t>(b.size()) + 18, 0); })},
      // 18 x 2^31 wraps to 0 in 32 bits: the length check must not overflow.
      {"units wrap in 32 bits",
       modified([&](Bytes& b) { SetLocatingFields(b, start, units + 0x80000000u); })},
      {"wrong magic", modified([&](Bytes& b) { b[start] ^= 1; })},
      {"data length past the end", modified([&](Bytes& b) {
         // The data length field follows name length, name, flag and password length.
         PutU32At(b, start + 36 + 4 + 10 + 1 + 4, 0x7FFFFFFF);
       })},
      {"header string past the end",
       modified([&](Bytes& b) { PutU32At(b, start + 8, 0xFFFFFFFFu); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFile file;
    file.Write(c.file);
    CEmbeddedPackage reader;
    EXPECT_FALSE(reader.Open(file.U16(), true));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.EntryCount(), 0u);
  }
  CEmbeddedPackage reader;
  EXPECT_FALSE(reader.Open(u"/nonexistent/ostrel/none.exe", true));
  CTempFile file;
  file.Write(valid);
  EXPECT_TRUE(reader.Open(file.U16(), true));
}

// A package whose one entry carries the given mask blob, under the given header tag.
bool ReadMask(const Bytes& blob, std::vector<bool>& bits, int& sortMode,
              uint32_t tag = package_format::kRebrandTag) {
  Bytes package = Header("", tag);
  PadTo18(package);
  package = Concat(package, Entry("a.pdf", "x", blob));
  PadTo18(package);
  CTempFile file;
  file.Write(WithPackage(MakeImage(), package));
  CEmbeddedPackage reader;
  if (!reader.Open(file.U16(), true)) ADD_FAILURE() << "package did not open";
  return reader.ReadRebrandMask(0, bits, sortMode);
}

TEST(EmbeddedPackage, ReadRebrandMask) {
  struct Case {
    const char* name;
    Bytes blob;
    uint32_t tag;
    bool ok;
    std::vector<bool> bits;
    int sortMode;
  };
  const uint32_t tag = package_format::kRebrandTag;
  const Case cases[] = {
      {"eight bits, six set",
       {8, 0, 0, 0, 0x3F, 0},
       tag,
       true,
       {true, true, true, true, true, true, false, false},
       0},
      {"no bits", {0, 0, 0, 0, 5}, tag, true, {}, 5},
      {"ten bits over two bytes",
       {10, 0, 0, 0, 0x00, 0x02, 3},
       tag,
       true,
       {false, false, false, false, false, false, false, false, false, true},
       3},
      {"sort byte above 127 is zero-extended", {0, 0, 0, 0, 0xF0}, tag, true, {}, 0xF0},
      {"one byte after the sort byte", {8, 0, 0, 0, 0x3F, 0, 0}, tag, false, {}, 0},
      {"sort byte missing", {8, 0, 0, 0, 0x3F}, tag, false, {}, 0},
      {"bits missing", {9, 0, 0, 0, 0xFF, 0}, tag, false, {}, 0},
      {"largest bit count", {0xFF, 0xFF, 0xFF, 0xFF, 0}, tag, false, {}, 0},
      {"count cut short", {8, 0}, tag, false, {}, 0},
      {"empty blob", {}, tag, false, {}, 0},
      {"wrong tag", {8, 0, 0, 0, 0x3F, 0}, 0x5052534D, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> bits{true};
    int sortMode = -1;
    EXPECT_EQ(ReadMask(c.blob, bits, sortMode, c.tag), c.ok);
    if (c.ok) {
      EXPECT_EQ(bits, c.bits);
      EXPECT_EQ(sortMode, c.sortMode);
    }
  }
}

TEST(EmbeddedPackage, WriterAppendsAndReplacesThePackage) {
  CTempFile file;
  Bytes image = MakeImage();
  // An image carrying a COFF symbol table: its fields describe no package.
  image.insert(image.end(), 40, 0xCC);
  SetLocatingFields(image, static_cast<uint32_t>(image.size()) - 40, 2);
  file.Write(image);

  CPackageWriter big;
  big.SetTag(package_format::kRebrandTag);
  big.AddEntry(u"big.pdf", false, "", Bytes(500, 'B'), CPackageWriter::BuildMaskBlob({}, 0));
  {
    CEmbeddedPackage writer;
    ASSERT_TRUE(writer.OpenImage(file.U16()));
    EXPECT_EQ(writer.PackageStart(), image.size());
    ASSERT_TRUE(writer.ReplacePackage(big.Build()));
    EXPECT_EQ(writer.EntryName(0), u"big.pdf");
  }  // the destructor closes and writes the locating fields
  Bytes written = file.Read();
  EXPECT_EQ(testing::GetU32At(written, testing::kPeOffset + 12), image.size());
  EXPECT_EQ(testing::GetU32At(written, testing::kPeOffset + 16), big.Build().size() / 18);

  // A second package replaces the first one, and the file shrinks to fit it.
  CPackageWriter small;
  small.SetAffiliateValue("s");
  small.AddEntry(u"small.pdf", false, "", Bytes(3, 'S'), {});
  {
    CEmbeddedPackage writer;
    ASSERT_TRUE(writer.OpenImage(file.U16()));
    EXPECT_EQ(writer.EntryCount(), 1u);
    ASSERT_TRUE(writer.ReplacePackage(small.Build()));
  }
  CEmbeddedPackage reader;
  ASSERT_TRUE(reader.Open(file.U16(), true));
  EXPECT_EQ(file.Read().size(), image.size() + small.Build().size());
  EXPECT_EQ(reader.AffiliateValue(), "s");
  ASSERT_EQ(reader.EntryCount(), 1u);
  EXPECT_EQ(reader.EntryName(0), u"small.pdf");
  // The image itself is unchanged.
  const Bytes after = file.Read();
  EXPECT_TRUE(std::equal(image.begin() + 100, image.end(), after.begin() + 100));

  // A read-only package never writes, and a writer refuses bytes of a partial unit.
  EXPECT_FALSE(reader.ReplacePackage(small.Build()));
  reader.Close();  // the file is shared for reading only
  CEmbeddedPackage writer;
  ASSERT_TRUE(writer.Open(file.U16(), false));
  EXPECT_FALSE(writer.ReplacePackage(Bytes(17, 0)));
}

TEST(EmbeddedPackage, WriterRefusesAnythingButAPeImage) {
  CTempFile file;
  Bytes notPe = MakeImage();
  notPe[testing::kPeOffset] = 'N';
  file.Write(notPe);
  CEmbeddedPackage writer;
  EXPECT_FALSE(writer.OpenImage(file.U16()));
  EXPECT_FALSE(writer.IsOpen());
  file.Write(MakeImage());
  EXPECT_TRUE(writer.OpenImage(file.U16()));
  writer.Close();
  // Closing without a change leaves the file as it was.
  EXPECT_EQ(file.Read(), MakeImage());
}

}  // namespace
}  // namespace ostrel
