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

// Little-endian, lowest byte first: 18 becomes 12 00 00 00 in hex.
void PutU32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The length prefix counts bytes and no terminator follows, so an empty string takes four zero
// bytes.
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
  // The 64-bit header value, zero here. With magic, tag and three length fields (5 x 4 bytes) it
  // makes 28 bytes before any string text.
  out.insert(out.end(), 8, 0);
  return out;
}

// The image's header gives the package length as a count of 18-byte units, so a package must fill
// its last unit. 28 bytes grow to 36; a size that is already a multiple stays as it is.
void PadTo18(Bytes& out) {
  while (out.size() % 18 != 0)
    out.push_back(0);
}

// One entry without padding: ASCII name as UTF-16LE, flag, password, data, mask blob.
Bytes Entry(const std::string& name, const std::string& data, const Bytes& mask = {}) {
  Bytes out;
  // The name length counts bytes, not characters: "a.pdf" gives 10.
  PutU32(out, static_cast<uint32_t>(name.size() * 2));
  for (char c : name) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(0);
  }
  // The encrypted flag, a single byte, so the fields after it are not aligned.
  out.push_back(0);
  PutString(out, "");
  PutString(out, data);
  PutU32(out, static_cast<uint32_t>(mask.size()));
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

// The first argument is taken by value, so the caller's package stays unchanged unless the result
// is assigned back.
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
  // Eight different bytes, so that a wrong byte order or a value cut to 32 bits would show.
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
  // A start value that no sort byte can give, so the 4 below must come from the call.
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
  // Guards the hand-counted layout: if the header's size changed, the single padding byte added
  // next would no longer end at 54 and the test would check something else.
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
  // The package begins right where the image ends, with no alignment in between.
  EXPECT_EQ(reader.PackageStart(), image.size());
}

// The 29 header bytes are padded to 36. The seven zeros left over must count as padding and not as
// the start of an entry.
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
  // 85 bytes are 42 UTF-16 units and one odd byte. The reader has to step over that byte too:
  // stopping after 84 would take it for the flag and shift each later field by one.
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
  // Each failure names the defect the user is told of.
  using D = PackageDefect;
  struct Case {
    const char* name;
    Bytes file;
    PackageDefect defect;
  };
  const Case cases[] = {
      {"empty file", {}, D::kNotAProgram},
      {"shorter than a DOS header", Bytes(63, 'M'), D::kNotAProgram},
      {"no MZ", modified([](Bytes& b) { b[0] = 'X'; }), D::kNotAProgram},
      {"e_lfanew past the end", modified([](Bytes& b) { PutU32At(b, 60, 0xFFFFFFF0u); }),
       D::kNotAProgram},
      {"headers end past the end",
       modified([&](Bytes& b) { PutU32At(b, 60, static_cast<uint32_t>(b.size()) - 247); }),
       D::kNotAProgram},
      {"no PE signature", modified([](Bytes& b) { b[testing::kPeOffset] = 'X'; }), D::kNotAProgram},
      {"both fields zero", modified([](Bytes& b) { SetLocatingFields(b, 0, 0); }), D::kNotPacked},
      {"one unit too few", modified([&](Bytes& b) { SetLocatingFields(b, start, units - 1); }),
       D::kDamaged},
      {"one unit too many", modified([&](Bytes& b) { SetLocatingFields(b, start, units + 1); }),
       D::kCutShort},
      {"cut short", modified([](Bytes& b) { b.resize(b.size() - 18); }), D::kCutShort},
      {"start past the end",
       modified([&](Bytes& b) { SetLocatingFields(b, static_cast<uint32_t>(b.size()) + 18, 0); }),
       D::kCutShort},
      // 18 x 2^31 wraps to 0 in 32 bits: the length check must not overflow.
      {"units wrap in 32 bits",
       modified([&](Bytes& b) { SetLocatingFields(b, start, units + 0x80000000u); }), D::kCutShort},
      {"wrong magic", modified([&](Bytes& b) { b[start] ^= 1; }), D::kNotOurs},
      {"data length past the end", modified([&](Bytes& b) {
         // The data length field follows name length, name, flag and password length.
         PutU32At(b, start + 36 + 4 + 10 + 1 + 4, 0x7FFFFFFF);
       }),
       D::kDamaged},
      {"header string past the end",
       modified([&](Bytes& b) { PutU32At(b, start + 8, 0xFFFFFFFFu); }), D::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTempFile file;
    file.Write(c.file);
    CEmbeddedPackage reader;
    EXPECT_FALSE(reader.Open(file.U16(), true));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.EntryCount(), 0u);
    EXPECT_EQ(reader.Defect(), c.defect);
  }
  CEmbeddedPackage reader;
  EXPECT_FALSE(reader.Open(u"/nonexistent/ostrel/none.exe", true));
  EXPECT_EQ(reader.Defect(), PackageDefect::kUnreadable);
  EXPECT_FALSE(reader.ReadError().empty()) << "the system's reason is kept";
  CTempFile file;
  file.Write(valid);
  EXPECT_TRUE(reader.Open(file.U16(), true));
  EXPECT_EQ(reader.Defect(), PackageDefect::kNone);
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
  // Without this, a package that fails to open would also return false and let the refusal cases
  // pass for the wrong reason. It also shows that a package with another tag opens; just its mask
  // is refused.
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
  // A blob is a 32-bit bit count, the bits packed lowest first into whole bytes, then one sort
  // byte, and its length must match exactly. Ten bits need two bytes, and 0x02 in the second sets
  // bit 8 + 1 = 9. For the largest count, rounding up in 32 bits would wrap: 0xFFFFFFFF + 7 gives
  // 6, and 6 / 8 is 0 bytes, so the five-byte blob would seem to fit.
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
    // Starts non-empty so that the "no bits" case proves old contents are dropped. After a refusal
    // the outputs are not compared.
    std::vector<bool> bits{true};
    int sortMode = -1;
    EXPECT_EQ(ReadMask(c.blob, bits, sortMode, c.tag), c.ok);
    if (c.ok) {
      EXPECT_EQ(bits, c.bits);
      EXPECT_EQ(sortMode, c.sortMode);
    }
  }
}

TEST(EmbeddedPackage, AttachAppendsAndReplacesThePackage) {
  Bytes image = MakeImage();
  // An image carrying a COFF symbol table after its headers: its fields describe no package.
  image.insert(image.end(), 40, 0xCC);
  // Two units cover 36 of the 40 bytes and the bytes lack the package magic, so attaching must
  // keep them as part of the image and append behind them.
  SetLocatingFields(image, static_cast<uint32_t>(image.size()) - 40, 2);

  CPackageWriter big;
  big.SetTag(package_format::kRebrandTag);
  big.AddEntry(u"big.pdf", false, "", Bytes(500, 'B'), CPackageWriter::BuildMaskBlob({}, 0));
  CAttachedImage first;
  std::string error;
  ASSERT_TRUE(AttachPackage(image, big.Build(), first, error)) << error;
  EXPECT_FALSE(first.packageReplaced);
  // Counted from the PE signature, offset 12 is the COFF symbol table pointer and 16 the symbol
  // count. They hold the package's start and its number of 18-byte units, the size of a COFF
  // symbol record.
  EXPECT_EQ(testing::GetU32At(first.file, testing::kPeOffset + 12), image.size());
  EXPECT_EQ(testing::GetU32At(first.file, testing::kPeOffset + 16), big.Build().size() / 18);

  // A second package replaces the first one, and the file shrinks to fit it.
  CPackageWriter small;
  small.SetAffiliateValue("s");
  small.AddEntry(u"small.pdf", false, "", Bytes(3, 'S'), {});
  CAttachedImage second;
  ASSERT_TRUE(AttachPackage(first.file, small.Build(), second, error)) << error;
  EXPECT_TRUE(second.packageReplaced);
  CTempFile file;
  file.Write(second.file);
  CEmbeddedPackage reader;
  ASSERT_TRUE(reader.Open(file.U16(), true));
  // The size leaves no room for the 500-byte entry of the first package, so that package was cut
  // off before the second was appended.
  EXPECT_EQ(second.file.size(), image.size() + small.Build().size());
  EXPECT_EQ(reader.AffiliateValue(), "s");
  ASSERT_EQ(reader.EntryCount(), 1u);
  EXPECT_EQ(reader.EntryName(0), u"small.pdf");
  // The image itself is unchanged.
  EXPECT_TRUE(std::equal(image.begin() + 100, image.end(), second.file.begin() + 100));
  // The file is never written through a package object.
  EXPECT_FALSE(CEmbeddedPackage().Open(file.U16(), false));
}

// A PE32 image with one section and room for the data directories, optionally signed: a
// certificate table at the end of the file, named by the security directory entry.
Bytes MakeSignableImage() {
  // Headers fill the first 0x200 bytes and the section's data the rest, so the section ends
  // exactly at the end of the file, 0x400.
  Bytes image(0x400, 0);
  image[0] = 'M';
  image[1] = 'Z';
  testing::PutU32At(image, 60, testing::kPeOffset);
  image[testing::kPeOffset] = 'P';
  image[testing::kPeOffset + 1] = 'E';
  const size_t coff = testing::kPeOffset + 4;
  image[coff + 2] = 1;     // one section
  image[coff + 16] = 224;  // the PE32 optional header
  const size_t optional = coff + 20;
  image[optional] = 0x0B;
  image[optional + 1] = 0x01;
  // 16 directories of 8 bytes follow at offset 96, which fills the optional header: 96 + 128 =
  // 224.
  testing::PutU32At(image, optional + 92, 16);  // data directories
  const size_t section = optional + 224;
  testing::PutU32At(image, section + 16, 0x200);  // raw size
  testing::PutU32At(image, section + 20, 0x200);  // raw offset
  return image;
}
// 24 bytes of signature and COFF header, then 96 bytes up to the directories and four entries of 8
// bytes: the security entry is the fifth. It holds a file offset, not a memory address, and then a
// size.
constexpr size_t kSecurityField = testing::kPeOffset + 24 + 128;

Bytes Signed(Bytes file) {
  // A certificate table starts on an 8-byte boundary. A 90-byte package behind 0x400 bytes ends at
  // 1114, for example, and gets six zeros. The entry must be written before the table is appended,
  // while the file's size is still the table's offset.
  while (file.size() % 8 != 0)
    file.push_back(0);
  testing::PutU32At(file, kSecurityField, static_cast<uint32_t>(file.size()));
  testing::PutU32At(file, kSecurityField + 4, 24);
  file.insert(file.end(), 24, 0x5A);
  return file;
}

// Signing after packing appends a certificate table behind the package: the package still
// opens. Packing a signed base removes its table and clears the entry, ready to sign again.
TEST(EmbeddedPackage, SignaturesAfterThePackageAndOnTheBase) {
  CPackageWriter writer;
  writer.SetAffiliateValue("signed");
  writer.AddEntry(u"doc.pdf", false, "", Bytes(7, 'D'), {});
  CAttachedImage packed;
  std::string error;
  ASSERT_TRUE(AttachPackage(MakeSignableImage(), writer.Build(), packed, error)) << error;
  const Bytes signedPacked = Signed(packed.file);
  // With no padding, the byte changed below would belong to the certificate table and not to the
  // gap before it.
  ASSERT_NE(signedPacked.size(), packed.file.size() + 24) << "alignment padding is tested too";
  CTempFile file;
  file.Write(signedPacked);
  CEmbeddedPackage reader;
  ASSERT_TRUE(reader.Open(file.U16(), true));
  EXPECT_EQ(reader.AffiliateValue(), "signed");
  EXPECT_EQ(reader.EntryData(0).size(), 7u);
  // Anything else after the package still makes it unreadable.
  Bytes padded = signedPacked;
  // The first padding byte: just zeros may stand between the package and the table.
  padded[packed.file.size()] = 1;
  file.Write(padded);
  EXPECT_FALSE(reader.Open(file.U16(), true));

  // One base has no package and the other has one, yet both must end at the same size: table,
  // padding and any old package are gone before the new one is appended.
  for (const Bytes& base : {Signed(MakeSignableImage()), signedPacked}) {
    CAttachedImage again;
    ASSERT_TRUE(AttachPackage(base, writer.Build(), again, error)) << error;
    EXPECT_TRUE(again.signatureRemoved);
    EXPECT_EQ(testing::GetU32At(again.file, kSecurityField), 0u);
    EXPECT_EQ(testing::GetU32At(again.file, kSecurityField + 4), 0u);
    EXPECT_EQ(again.file.size(), 0x400 + writer.Build().size());
  }
}

TEST(EmbeddedPackage, AttachRefusesInconsistentBases) {
  const auto refusal = [](const Bytes& base) {
    CAttachedImage out;
    std::string error;
    // One unit of zeros serves as the package. Its contents are not checked when attaching, as the
    // last expectation shows, so the base alone decides the result.
    return AttachPackage(base, Bytes(18, 0), out, error) ? std::string("attached") : error;
  };
  Bytes notPe = MakeImage();
  notPe[testing::kPeOffset] = 'N';
  Bytes intoImage = MakeSignableImage();  // the symbol table pointer inside the section data
  // 0x300 lies within the section's data at 0x200 to 0x3FF. The count is 256 / 18 = 14 units,
  // which end at 0x3FC, inside the file, so the pointer's place is what gets refused.
  SetLocatingFields(intoImage, 0x300, (0x400 - 0x300) / 18);
  Bytes sectionOutside = MakeSignableImage();
  // The section still claims data up to 0x400.
  sectionOutside.resize(0x300);
  Bytes certOutside = MakeSignableImage();
  // 0x3F0 + 0x100 is 0x4F0, beyond the file's 0x400 bytes.
  testing::PutU32At(certOutside, kSecurityField, 0x3F0);
  testing::PutU32At(certOutside, kSecurityField + 4, 0x100);
  const struct {
    const char* name;
    Bytes base;
    const char* error;
  } cases[] = {
      {"not a PE image", notPe, "not a PE image"},
      {"symbols point into the image", intoImage, "points into the image"},
      {"section outside the file", sectionOutside, "section's data lies past the end"},
      {"certificate table outside the file", certOutside, "certificate table lies outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(refusal(c.base).find(c.error), std::string::npos) << refusal(c.base);
  }
  EXPECT_EQ(refusal(MakeImage()), "attached");
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// The package is a copy of its own: a file cut short or rewritten while it is open changes
// nothing that was read (a mapping would fault on the missing pages).
TEST(EmbeddedPackage, AFileChangedUnderneathChangesNothing) {
  CPackageWriter writer;
  writer.AddEntry(u"doc.pdf", false, "", Bytes(4096, 'D'), {});
  CTempFile file;
  file.Write(testing::WithPackage(testing::MakeImage(), writer.Build()));
  CEmbeddedPackage reader;
  ASSERT_TRUE(reader.Open(file.U16(), true));
  // First the package disappears, then nearly the whole file. The entry's data is requested only
  // afterwards, so a reader that went back to the file at this point would fail.
  file.Write(testing::MakeImage());
  std::filesystem::resize_file(file.Path(), 10);
  const auto data = reader.EntryData(0);
  ASSERT_EQ(data.size(), 4096u);
  EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](uint8_t b) { return b == 'D'; }));
}

}  // namespace
}  // namespace ostrel
