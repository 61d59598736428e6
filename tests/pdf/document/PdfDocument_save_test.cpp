/*
 * Checks how a document is written, to memory and to disk: the layout of the output, the size
 * negotiation, limits, cancellation and failures. Save takes a buffer and a size used in both
 * directions; when the buffer is missing or short it raises PdfSmallBfrExcpt with the size to
 * allocate, and the caller tries again. Results are inspected as text or loaded into a second
 * document. The tests that write files work in a folder of their own, so leftovers can be counted.
 */
#include "pdf/document/PdfDocument.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "pdf/document/PdfDocumentLimits.h"
#include "pdf/objects/PdfSmallBfrExcpt.h"
#include "pdf/objects/PdfString.h"
#include "tests/pdf/document/DocumentTestSupport.h"

namespace pdf::testing {
namespace {

namespace fs = std::filesystem;

// Objects 1 (catalog), 2 (pages), 4 (info): number 3 is missing.
std::string Gapped(const std::string& header = "PDF-1.4") {
  // The missing number 3 forces the cross-reference table to hold a free entry between used ones.
  CPdfBuilder builder(header);
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(4, "<< /Title (gap) >>")
      .Trailer(
          "/Root 1 0 R /Info 4 0 R /ID [<00112233445566778899aabbccddeeff> "
          "<00112233445566778899aabbccddeeff>]");
  return builder.Build();
}

TEST(PdfDocumentSaveTest, WritesAFullRewriteWithOneTable) {
  CPdfDocument document;
  LoadString(document, Gapped());
  const std::string saved = SaveToString(document);
  // Five entries, 0 to 4, in a single section. Entry 0 is the conventional free one with
  // generation 65535.
  const std::string expectedTail = "xref\r\n0 5\r\n0000000000 65535 f\r\n";
  // The first match is the table itself, since startxref, which contains the same letters, comes
  // after it.
  const size_t xref = saved.find("xref\r\n");
  ASSERT_NE(xref, std::string::npos);
  EXPECT_EQ(saved.substr(xref, expectedTail.size()), expectedTail);
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(saved.rfind("%PDF-1.4\r\n1 0 obj\r\n", 0), 0u);
  EXPECT_NE(saved.find("0000000000 00000 f\r\n"), std::string::npos) << "object 3";
  // /Size is the highest object number plus one, 4 + 1 = 5, and startxref must repeat the position
  // at which the table was found.
  EXPECT_NE(
      saved.find("trailer\r\n<<\r\n/Root 1 0 R\r\n/Info 4 0 R\r\n/Size 5\r\n/ID [ "
                 "<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]\r\n>>"
                 "\r\nstartxref\r\n" +
                 std::to_string(xref) + "\r\n%%EOF"),
      std::string::npos);
  EXPECT_EQ(saved.substr(saved.size() - 5), "%%EOF");

  // Each offset in the table points at the first digit of its object's number.
  size_t entry = xref + expectedTail.size();
  // An entry takes 20 bytes: ten digits of offset, a space, five digits of generation, a space,
  // the type letter and a line end of two. The letter is therefore at index 17, and the walk
  // begins behind entry 0.
  for (int number = 1; number <= 4; ++number, entry += 20) {
    SCOPED_TRACE(number);
    // Object 3 is free, so its offset points at nothing.
    if (saved[entry + 17] == 'f') continue;
    // The conversion stops at the space after the ten digits.
    const size_t offset = std::strtoul(saved.c_str() + entry, nullptr, 10);
    EXPECT_EQ(saved.compare(offset, 8, std::to_string(number) + " 0 obj\r"), 0);
  }

  // Loading the output again gives the same objects.
  CPdfDocument reloaded;
  LoadString(reloaded, saved);
  for (int number : {1, 2, 4})
    EXPECT_EQ(RenderText(reloaded.FindObject(number, 0)),
              RenderText(document.FindObject(number, 0)));
  // Saving is stable: writing the reloaded document gives the same bytes, so repeated saves do not
  // drift.
  EXPECT_EQ(SaveToString(reloaded), saved);
}

// /Info is optional: a document without one loads, and its copy invents none.
TEST(PdfDocumentSaveTest, ADocumentWithoutInfoIsSavedWithoutOne) {
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  builder.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  builder.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /Resources << >> >>");
  builder.Trailer("/Root 1 0 R");
  CPdfDocument document;
  ASSERT_EQ(LoadString(document, builder.Build()), LoadResult::kLoaded);
  // Object number 0 is how the document reports that it has no information dictionary.
  EXPECT_EQ(document.GetInfoRef().GetObjNum(), 0);
  EXPECT_EQ(document.GetPageCount(), 1);
  const std::string saved = SaveToString(document);
  EXPECT_EQ(saved.find("/Info"), std::string::npos);
  CPdfDocument reloaded;
  ASSERT_EQ(LoadString(reloaded, saved), LoadResult::kLoaded);
  EXPECT_EQ(reloaded.GetPageCount(), 1);
}

TEST(PdfDocumentSaveTest, HeaderLinesAndRevisions) {
  struct Case {
    std::string header;
    std::string firstLine;
  };
  // A file without a header gets one: a copy without it would be no PDF.
  for (const Case& c : {Case{"PDF-1.6", "%PDF-1.6\r\n"}, Case{"", "%PDF-1.7\r\n"}}) {
    SCOPED_TRACE(c.firstLine);
    CPdfDocument document;
    std::string file = Gapped(c.header);
    // Cutting at the last %%EOF removes the remaining line that starts with a percent sign, so
    // nothing can be taken for a header.
    if (c.header.empty()) file.resize(file.rfind("%%EOF"));  // no comment at all
    LoadString(document, file);
    EXPECT_EQ(SaveToString(document).rfind(c.firstLine + "1 0 obj", 0), 0u);
  }

  // Two objects numbered 4 (an incremental update): only the newer one is written.
  CPdfBuilder update("");
  update.Object(4, "<< /Title (newer) >>").Trailer("/Root 1 0 R /Info 4 0 R");
  CPdfDocument document;
  LoadString(document, update.BuildUpdate(Gapped()));
  const std::string saved = SaveToString(document);
  // Strings are saved in hexadecimal, so the titles are searched for in that form: 67 61 70 is
  // "gap", the superseded one.
  EXPECT_EQ(saved.find("<676170>"), std::string::npos);
  EXPECT_NE(saved.find("<6e65776572>"), std::string::npos);
}

TEST(PdfDocumentSaveTest, SizeProtocol) {
  CPdfDocument document;
  LoadString(document, Gapped());
  int size = 0;
  int required = 0;
  try {
    // A null buffer with size 0 is the way to ask for the size; the answer arrives in the
    // exception, not in the argument.
    document.Save(nullptr, size);
    FAIL() << "no buffer must raise";
  } catch (const PdfSmallBfrExcpt& small) {
    EXPECT_EQ(small.GetFunction(), "CPdfDocument::Save()");
    EXPECT_EQ(small.GetMessage(), "");
    EXPECT_EQ(small.GetAvailableSize(), 0);
    required = small.GetRequiredSize();
  }
  // Summed in 64 bits because the estimates of several objects together can exceed an int.
  int64_t estimates = 0;
  for (const auto& object : document.GetObjects())
    estimates += object->GetRenderSize();
  // The first answer is an estimate, twice the sum over all objects, and not the length of the
  // file.
  EXPECT_EQ(required, 2 * estimates);

  std::string buffer(static_cast<size_t>(required), '#');
  // One byte below the requested size is refused before the buffer is touched.
  size = required - 1;
  EXPECT_THROW(document.Save(reinterpret_cast<uint8_t*>(buffer.data()), size), PdfSmallBfrExcpt);
  EXPECT_EQ(buffer, std::string(buffer.size(), '#')) << "nothing written";
  size = required;
  document.Save(reinterpret_cast<uint8_t*>(buffer.data()), size);
  // After success the argument holds the number of bytes written, here fewer than the estimate
  // asked for.
  EXPECT_LT(size, required);
  EXPECT_EQ(buffer.substr(0, 8), "%PDF-1.4");
}

TEST(PdfDocumentSaveTest, EstimatesBeyondAnIntStillSaveAtTheTrueSize) {
  // Every nesting level doubles an array's estimate: thirty levels saturate one object's
  // estimate, so twice the sum no longer fits an int while the file is a few hundred bytes.
  const std::string nested = std::string(30, '[') + "0" + std::string(30, ']');
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(3, nested)
      .Trailer("/Root 1 0 R /Info 3 0 R");
  CPdfDocument document;
  LoadString(document, builder.Build());
  int64_t estimates = 0;
  for (const auto& object : document.GetObjects())
    estimates += object->GetRenderSize();
  // Guards the premise of the test: if the doubled sum still fitted an int, the ordinary estimate
  // would be used and nothing special would be checked.
  ASSERT_GT(2 * estimates, int64_t{INT32_MAX});

  int size = 0;
  int required = 0;
  try {
    document.Save(nullptr, size);
    FAIL() << "no buffer must raise";
  } catch (const PdfSmallBfrExcpt& small) {
    required = small.GetRequiredSize();
  }
  ASSERT_GT(required, 0);
  // Since the estimate cannot be expressed, the exception has to report the real length, which is
  // small.
  ASSERT_LT(required, 4096);
  std::string buffer(static_cast<size_t>(required), '#');
  size = required - 1;
  EXPECT_THROW(document.Save(reinterpret_cast<uint8_t*>(buffer.data()), size), PdfSmallBfrExcpt);
  EXPECT_EQ(buffer, std::string(buffer.size(), '#')) << "nothing written";
  size = required;
  document.Save(reinterpret_cast<uint8_t*>(buffer.data()), size);
  // Equality shows that the reported size was exact, whereas an ordinary estimate leaves room to
  // spare.
  EXPECT_EQ(size, required);
  EXPECT_NE(buffer.find("[ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ [ 0]"),
            std::string::npos);
  EXPECT_EQ(buffer.substr(buffer.size() - 5), "%%EOF");
}

TEST(PdfDocumentSaveTest, ShortEstimatesNeverOverrunTheBuffer) {
  // One small object with a high number: the table needs far more than the estimate.
  CPdfBuilder builder;
  // Numbers 0 to 20000 need 20001 table entries of 20 bytes, about 400 KB, while the three objects
  // themselves take very little.
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(20000, "<<>>")
      .Trailer("/Root 1 0 R /Info 20000 0 R");
  CPdfDocument document;
  LoadString(document, builder.Build());
  int size = 0;
  int required = 0;
  try {
    document.Save(nullptr, size);
  } catch (const PdfSmallBfrExcpt& small) {
    required = small.GetRequiredSize();
  }
  // A buffer of the estimate, inside a larger block whose tail must stay untouched.
  std::string block(static_cast<size_t>(required) + 64, '#');
  // Save is told only about the estimated size; the 64 extra bytes belong to the test and would
  // reveal a write past the end.
  size = required;
  int trueSize = 0;
  try {
    document.Save(reinterpret_cast<uint8_t*>(block.data()), size);
    FAIL() << "the estimate is short";
  } catch (const PdfSmallBfrExcpt& small) {
    // The second exception carries the true length, so a caller may have to enlarge the buffer
    // twice before a save succeeds.
    trueSize = small.GetRequiredSize();
  }
  EXPECT_GT(trueSize, required);
  // Compares the whole block, so neither the usable part nor the tail was written before the
  // shortage was noticed.
  EXPECT_EQ(block, std::string(block.size(), '#'));
  std::string buffer(static_cast<size_t>(trueSize), '\0');
  size = trueSize;
  document.Save(reinterpret_cast<uint8_t*>(buffer.data()), size);
  EXPECT_EQ(size, trueSize);
  EXPECT_NE(buffer.find("/Size 20001"), std::string::npos);
}

TEST(PdfDocumentSaveTest, CancellationClearsAndWritesNothing) {
  // The callback is handed to the document and sees loading as well; naming the stage makes it
  // refuse only during the save.
  CRecordingCallback recorder;
  recorder.refuseStage = "Saving document";
  recorder.refuseAt = 50;
  CPdfDocument document(&recorder);
  LoadString(document, SimpleDocument({"a", "b", "c"}).Build());
  std::string buffer(100000, '#');
  int size = static_cast<int>(buffer.size());
  document.Save(reinterpret_cast<uint8_t*>(buffer.data()), size);
  // Cancelling raises no exception and leaves the size as it was, so the caller recognises it by
  // the emptied document.
  EXPECT_EQ(size, 100000);
  EXPECT_EQ(buffer, std::string(buffer.size(), '#'));
  EXPECT_TRUE(document.GetObjects().empty());
  EXPECT_EQ(recorder.reports.back().first, "Saving document");
}

TEST(PdfDocumentSaveTest, ObjectNumbersAboveTheLimitAreRefused) {
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(kMaxObjectNumber + 1, "<<>>")
      .Trailer("/Root 1 0 R /Info 2 0 R");
  CPdfDocument document;
  LoadString(document, builder.Build());
  // A table for that many objects would not fit into 1 MiB, so getting the limit error shows that
  // the number is checked before the space.
  std::string buffer(1 << 20, '\0');
  int size = static_cast<int>(buffer.size());
  const auto error =
      ErrorOf([&] { document.Save(reinterpret_cast<uint8_t*>(buffer.data()), size); });
  EXPECT_EQ(error.first, "CPdfDocument::Save()");
  EXPECT_EQ(error.second, "Object number 8388608 is above the limit of 8388607");
}

// Gives each test a new folder with a random number in its name, so that runs side by side do not
// meet and every entry found in it comes from the test.
class SaveToFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("ostrel_SaveToFile_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed cleanup cannot fail the test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // Counts directory entries of every kind, so a subfolder counts as well as a file.
  size_t FileCount() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }
  fs::path folder_;
};

TEST_F(SaveToFileTest, WritesWhatSaveWritesByUnicodePath) {
  CPdfDocument document;
  LoadString(document, Gapped());
  const fs::path target = folder_ / u"R\u00e9sum\u00e9 \u6587\u66f8.pdf";
  // The temporary stream is closed at the end of the statement, so the old content is on disk
  // before the save replaces it.
  std::ofstream(target, std::ios::binary) << "previous file";
  ASSERT_TRUE(SaveToFile(document, target.u16string()));
  EXPECT_EQ(ReadFile(target), SaveToString(document));
  // Only the target remains, so no helper file stays behind after a successful save.
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(SaveToFileTest, FailuresLeaveAnExistingFileAsItWas) {
  const fs::path target = folder_ / "keep.pdf";
  std::ofstream(target, std::ios::binary) << "previous file";

  // Saving fails before anything is written.
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(kMaxObjectNumber + 5, "<<>>")
      .Trailer("/Root 1 0 R /Info 2 0 R");
  CPdfDocument tooHigh;
  LoadString(tooHigh, builder.Build());
  // The exception must leave the target alone, which is checked further down for the first three
  // failures together.
  EXPECT_THROW(SaveToFile(tooHigh, target.u16string()), PdfExcpt);

  // Nothing was ever loaded into this document, so there are no objects to write.
  CPdfDocument empty;
  const auto emptyError = ErrorOf([&] { SaveToFile(empty, target.u16string()); });
  EXPECT_EQ(emptyError.first, "CPdfDocument::Save()");
  EXPECT_EQ(emptyError.second, "Document has no objects");

  // A cancelled save clears the document and writes nothing.
  CRecordingCallback recorder;
  recorder.refuseStage = "Saving document";
  recorder.refuseAt = 0;
  CPdfDocument cancelled(&recorder);
  LoadString(cancelled, Gapped());
  // Cancellation is reported by the return value, while real errors are raised; callers have to
  // handle both.
  EXPECT_FALSE(SaveToFile(cancelled, target.u16string()));
  EXPECT_TRUE(cancelled.GetObjects().empty());

  EXPECT_EQ(ReadFile(target), "previous file");
  EXPECT_EQ(FileCount(), 1u);

  // The file system refuses: no folder, or a folder in the way (refused before anything is
  // written). Both are I/O errors whose detail names the file and the system's reason.
  CPdfDocument document;
  LoadString(document, Gapped());
  fs::create_directory(folder_ / "taken.pdf");
  // In the first row the parent folder does not exist; in the second the target name is already
  // taken by a folder.
  const std::pair<fs::path, const char*> refusals[] = {
      {folder_ / "absent" / "x.pdf", "Failed to open file"},
      {folder_ / "taken.pdf", "Failed to open file"},
  };
  for (const auto& [path, message] : refusals) {
    SCOPED_TRACE(path.string());
    const std::u16string target = path.u16string();  // clang 14 captures no structured binding
    const std::optional<PdfExcpt> error = CaughtError([&] { SaveToFile(document, target); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetFunction(), "CPdfDocument::Save()");
    EXPECT_EQ(error->GetMessage(), message);
    EXPECT_EQ(error->GetCode(), PdfErrorCode::kIo);
    EXPECT_EQ(error->GetDetail().rfind(path.string() + ": ", 0), 0u) << error->GetDetail();
    // The 2 covers the colon and the space, so something must follow them.
    EXPECT_GT(error->GetDetail().size(), path.string().size() + 2) << "a reason follows";
  }
  // The two entries are keep.pdf and the folder taken.pdf.
  EXPECT_EQ(FileCount(), 2u) << "no temporary left behind";
}

}  // namespace
}  // namespace pdf::testing
