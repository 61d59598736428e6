/*
 * Exercises loading of PDF files by CPdfDocument, from whole files down to damaged ones, and
 * checks what the document then holds and which errors it raises. Most tests put a file together
 * in memory with CPdfBuilder or a literal string, pass it to LoadString, and compare looked-up
 * objects in the text form of RenderText, where strings appear as hexadecimal digits. Refused
 * files go through ErrorOf or CaughtError, which turn the exception into values to compare. Three
 * local helpers make the compressed data, object streams and cross-reference rows that the builder
 * takes as plain stream data.
 */
#include "pdf/document/PdfDocument.h"

#include <array>
#include <optional>

#include <gtest/gtest.h>

#include "pdf/document/PasswordCallback.h"
#include "pdf/objects/Flate.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfStream.h"
#include "pdf/objects/PdfString.h"
#include "tests/pdf/document/DocumentTestSupport.h"

namespace pdf::testing {
namespace {

// The result is copied by pointer and size, since compressed bytes may include zeros that would
// end a C string early.
std::string Compress(const std::string& plain) {
  auto result = flate::Deflate(Bytes(plain), plain.size(), plain.size() + 64);
  return std::string(reinterpret_cast<const char*>(result.data.get()), result.size);
}

// An object stream's header and bodies: "number offset ..." then the objects.
std::pair<std::string, int> ObjectStreamData(
    const std::vector<std::pair<int, std::string>>& objects) {
  // Offsets count from the first body, so each is the length of bodies before its own body is
  // appended. For {4, "ab"} and {5, "c"} the header is "4 0 5 3 " and the bodies are "ab c ". The
  // returned int is the header's length, here 8, which callers write as /First. The space after
  // each body keeps neighbours such as two numbers from running together.
  std::string header, bodies;
  for (const auto& [number, body] : objects) {
    header += std::to_string(number) + " " + std::to_string(bodies.size()) + " ";
    bodies += body + " ";
  }
  return {header + bodies, static_cast<int>(header.size())};
}

// A null pointer and an object of another kind both give -999, a value no test expects, so a
// failed lookup shows as a plain mismatch instead of a crash.
int IntOf(IPdfObject* object) {
  auto* number = dynamic_cast<CPdfNumeric*>(object);
  return number ? number->GetInt() : -999;
}

TEST(PdfDocumentLoadTest, ReadsHeaderObjectsTrailerKeysAndGeneratesAnIdentifier) {
  CPdfBuilder builder("PDF-1.4");
  // The comment line with bytes above 0x7f stands between the header and the first object, so the
  // scan has to pass over it without taking it for an item.
  builder.Raw("%\x80\x81\xfe comment line\n")
      .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(3, "<< /Title (t) >>")
      .Trailer("/Root 1 0 R /Info 3 0 R");
  const std::string file = builder.Build();
  CPdfDocument document;
  LoadString(document, file);
  EXPECT_EQ(document.GetHeader(), "PDF-1.4");
  EXPECT_EQ(document.GetFileLength(), Length(file));
  EXPECT_EQ(document.GetObjects().size(), 3u);
  EXPECT_EQ(document.GetXrefSections().size(), 1u);
  EXPECT_EQ(document.GetTrailers().size(), 1u);
  EXPECT_EQ(document.GetRootRef().GetObjNum(), 1);
  EXPECT_EQ(document.GetInfoRef().GetObjNum(), 3);
  EXPECT_FALSE(document.IsEncrypted());
  EXPECT_EQ(document.GetMaxObjectNumber(), 3);

  // No /ID: two equal strings of 16 bytes, different from one load to the next.
  ASSERT_EQ(document.GetId().GetCount(), 2);
  // GetId() hands out the document's own array, so these pointers belong to the document and are
  // good only until the next load.
  auto* first = dynamic_cast<CPdfString*>(document.GetId().GetAt(0));
  auto* second = dynamic_cast<CPdfString*>(document.GetId().GetAt(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetLength(), 16);
  EXPECT_TRUE(first->Equals(*second));
  // The bytes are copied out before the second load replaces the identifier that first points
  // into. Loading the same bytes again must then give another value, which shows that the
  // identifier is not computed from the file's content alone.
  const std::string firstId = first->GetBytes();
  LoadString(document, file);
  EXPECT_NE(dynamic_cast<CPdfString*>(document.GetId().GetAt(0))->GetBytes(), firstId);
}

// The shape ReportLab writes: a comment line inside the trailer dictionary; comments also
// stand between "trailer" and "<<" and inside an object.
TEST(PdfDocumentLoadTest, CommentsInTrailersAndObjectsAreWhitespace) {
  CPdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog % the pages >>\n/Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(3, "<< /Title (t) >>")
      .Trailer(
          "/ID\n[<0102> <0102>]\n% ReportLab generated PDF document -- digest "
          "(http://www.reportlab.com)\n/Root 1 0 R /Info 3 0 R");
  std::string file = builder.Build();
  // The newline inside the replacement ends the comment; without it the comment would swallow
  // whatever follows on that line. The edit makes the file 8 bytes longer, but only from the
  // trailer onwards, behind the objects.
  file.replace(file.find("trailer"), 7, "trailer % keys\n");
  CPdfDocument document;
  LoadString(document, file);
  EXPECT_EQ(document.GetRootRef().GetObjNum(), 1);
  EXPECT_EQ(document.GetInfoRef().GetObjNum(), 3);
  EXPECT_EQ(RenderText(&document.GetId()), "[ <0102> <0102>]");
  // The rendered catalog shows that the comment is dropped on reading and that both keys around it
  // survive.
  EXPECT_EQ(RenderText(document.FindObject(1, 0)), "<<\r\n/Type /Catalog\r\n/Pages 2 0 R\r\n>>");
}

TEST(PdfDocumentLoadTest, TheNewestRevisionOfEachNumberSupersedesTheOthers) {
  // SimpleDocument supplies objects 1 to 5 (catalog, page tree, information, page, content), so
  // number 7 is free for a test's own object.
  const std::string base = SimpleDocument({"q Q"}).Object(7, "(old)").Build();
  CPdfBuilder update("");
  update.Object(7, "(new)").Object(8, "<< /Title (second) >>").Trailer("/Root 1 0 R /Info 8 0 R");
  CPdfDocument document;
  LoadString(document, update.BuildUpdate(base));
  EXPECT_EQ(document.GetTrailers().size(), 2u);
  // The seven are 1 to 5 from the base, the new 7 and 8. If the old revision were kept as well
  // there would be eight.
  EXPECT_EQ(document.GetObjects().size(), 7u) << "the old object 7 is dropped";
  EXPECT_EQ(RenderText(document.FindObject(7, 0)), "<6e6577>");
  // Index 5 is the place right behind the five base objects. The lookup by number must return the
  // very entry of the table, not an equal one. The digits 6e6577 above are the letters "new".
  EXPECT_EQ(document.FindObjectByNumber(7), document.GetObjects()[5].get());
  EXPECT_EQ(document.GetInfoRef().GetObjNum(), 8) << "the newest trailer wins";
  // The generation has to match too: object 7 exists with generation 0 only, so asking for
  // generation 1 finds nothing.
  EXPECT_EQ(document.FindObject(7, 1), nullptr);
  EXPECT_EQ(document.FindObjectByNumber(99), nullptr);
  EXPECT_EQ(document.GetMaxObjectNumber(), 8);
}

// An update redefines the catalog, the page (now with an annotation) and the annotation's
// target, with the old and new objects plain or in object streams. Objects of an object
// stream stand where their container stands, so the later one wins either way, and the
// search and the saved file see only the newest revision.
TEST(PdfDocumentLoadTest, UpdatesWinOverObjectStreamsAndTheOtherWayRound) {
  // The page in the update keeps the base's number 4 and still points at content object 5, so only
  // the annotation array is new and the rest of the page must be found in the older revision.
  const std::string page =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources << >> "
      "/Annots [7 0 R] >>";
  const auto link = [](const std::string& uri) {
    return "<< /Type /Annot /Subtype /Link /Rect [72 700 172 712] /A << /S /URI /URI (" + uri +
           ") >> >>";
  };
  const std::string newCatalog = "<< /Type /Catalog /Pages 2 0 R /Lang (new) >>";
  // Writes the given objects as one compressed object stream under the given number. /N is the
  // count of objects and /First the header length from ObjectStreamData, both measured on the data
  // before compression.
  const auto objectStream = [](CPdfBuilder& builder, int number,
                               const std::vector<std::pair<int, std::string>>& objects) {
    const auto [data, first] = ObjectStreamData(objects);
    builder.Stream(number,
                   "/Type /ObjStm /N " + std::to_string(objects.size()) + " /First " +
                       std::to_string(first) + " /Filter /FlateDecode",
                   Compress(data));
  };
  // Each pass builds the same final document by the two opposite routes. In the first the new
  // revisions are compressed and the old link is plain; in the second it is the other way round.
  // The expectations below therefore hold for both.
  for (const bool oldInStream : {false, true}) {
    SCOPED_TRACE(oldInStream ? "old objects in an object stream" : "new objects in one");
    CPdfBuilder base = SimpleDocument({"q Q"}, "PDF-1.5");
    CPdfBuilder update("");
    if (oldInStream) {
      objectStream(base, 20, {{7, link("http://old.example/")}});
      update.Object(1, newCatalog).Object(4, page).Object(7, link("http://new.example/"));
    } else {
      base.Object(7, link("http://old.example/"));
      objectStream(update, 20, {{1, newCatalog}, {4, page}, {7, link("http://new.example/")}});
    }
    update.Trailer("/Root 1 0 R /Info 3 0 R");
    const std::string file = update.BuildUpdate(base.Build());

    CPdfDocument document;
    LoadString(document, file);
    // Looks through the whole table instead of using FindObject, because a lookup would return the
    // newest revision even if an old one were still listed beside it.
    for (const int number : {1, 4, 7}) {
      int copies = 0;
      for (const auto& object : document.GetObjects())
        copies += object->GetObjNum() == number;
      EXPECT_EQ(copies, 1) << number;
    }
    EXPECT_NE(RenderText(document.FindObject(1, 0)).find("/Lang"), std::string::npos);
    // The targets of the link annotations of page 1, as the page tree leads to them.
    const auto links = [](CPdfDocument& from) {
      std::vector<std::string> targets;
      // Pages are counted from 1. If the page were still the base's revision it would have no
      // /Annots; annots is then null, the loop does not run, and the empty result differs from
      // newTarget.
      auto* annots = dynamic_cast<CPdfArray*>(from.GetPage(1)->Get("Annots"));
      for (int i = 0; annots != nullptr && i < annots->GetCount(); ++i) {
        auto* ref = dynamic_cast<CPdfIndirectRef*>(annots->GetAt(i));
        auto* annot = dynamic_cast<CPdfDictionary*>(from.ResolveReference(*ref));
        auto* action = dynamic_cast<CPdfDictionary*>(annot->Get("A"));
        targets.push_back(RenderText(action->Get("URI")));
      }
      return targets;
    };
    // The expected target goes through CPdfString and RenderText, so it takes the same hexadecimal
    // form as the targets collected by the lambda.
    const std::vector<std::string> newTarget = {
        RenderText(std::make_unique<CPdfString>("http://new.example/").get())};
    EXPECT_EQ(links(document), newTarget);

    const std::string saved = SaveToString(document);
    // The search uses the rendered form, because strings are written as hexadecimal digits;
    // looking for the plain letters of the old target could succeed without proving anything.
    EXPECT_EQ(saved.find(RenderText(std::make_unique<CPdfString>("http://old.example/").get())),
              std::string::npos);
    CPdfDocument reloaded;
    LoadString(reloaded, saved);
    // Equal counts after a round trip mean that saving neither lost objects nor brought a
    // superseded revision back.
    EXPECT_EQ(reloaded.GetObjects().size(), document.GetObjects().size());
    EXPECT_EQ(links(reloaded), newTarget);
    EXPECT_NE(RenderText(reloaded.FindObject(1, 0)).find("/Lang"), std::string::npos);
  }
}

TEST(PdfDocumentLoadTest, TrailerLookupsGoFromTheNewestAndCheckTheKind) {
  // Three trailers; the newest has /Root as a number (passed over) and an /Encrypt that
  // leads to no object, the middle one an /Encrypt that does, the oldest the /Root.
  const std::string file =
      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
      "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
      "3 0 obj << >> endobj\n"
      "9 0 obj << /Filter /Standard >> endobj\n"
      "trailer << /Root 1 0 R /Info 3 0 R /ID [<01> <02>] >>\n"
      "trailer << /Encrypt 9 0 R /ID (not an array) >>\n"
      "trailer << /Root 5 /Encrypt 99 0 R >>\n";
  CPdfDocument document;
  // The callback carries a password, so the error below comes from the encryption dictionary that
  // cannot be found and not from the lack of someone to ask.
  CRecordingCallback recorder;
  recorder.passwords = {"x"};
  document.SetCallback(&recorder);
  // Loading stops at the encryption step: /Encrypt names object 99, which is not there.
  const auto error = ErrorOf([&] { LoadString(document, file); });
  EXPECT_EQ(error.second, "Failed to locate encryption dictionary");
  // What was read before the exception stays in the document, which is what lets the lookups below
  // run after a failed load. A cancelled load, by contrast, leaves the document empty.
  ASSERT_EQ(document.GetTrailers().size(), 3u);
  EXPECT_EQ(document.GetTrailerRoot()->GetObjNum(), 1);
  EXPECT_EQ(document.GetTrailerInfo()->GetObjNum(), 3);
  // The two lookups differ on purpose. GetTrailerEncrypt takes the newest trailer whose /Encrypt
  // is a reference, object 99, without asking whether it exists. FindEncryptionDictionary goes on
  // until a reference leads to an object, which is 9 from the middle trailer.
  EXPECT_EQ(document.GetTrailerEncrypt()->GetObjNum(), 99);
  // The middle trailer is newer but its /ID is a string, so it is passed over and the oldest
  // trailer's array of two is returned.
  EXPECT_EQ(document.GetTrailerID()->GetCount(), 2);
  EXPECT_EQ(document.FindEncryptionDictionary(), document.FindObject(9, 0));
  EXPECT_TRUE(document.IsEncrypted());
  EXPECT_EQ(document.GetEncryptRef().GetObjNum(), 99);
}

TEST(PdfDocumentLoadTest, CrossReferenceStreamKeysComeFirst) {
  // The stream's /ID is a reference to an array; its /Info wins over the trailer's.
  CPdfBuilder builder;
  // The stream's data is one byte, less than a single row of /W [1 1 1], which takes three. The
  // keys of its dictionary are used all the same.
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Object(3, "<< /Title (stream) >>")
      .Object(4, "<< /Title (trailer) >>")
      .Object(5, "[<000102030405060708090a0b0c0d0e0f> <000102030405060708090a0b0c0d0e0f>]")
      .Stream(6, "/Type /XRef /Info 3 0 R /ID 5 0 R /W [1 1 1]", "x")
      .Trailer("/Root 1 0 R /Info 4 0 R");
  CPdfDocument document;
  LoadString(document, builder.Build());
  EXPECT_EQ(document.GetRootRef().GetObjNum(), 1) << "from the trailer: the stream has none";
  EXPECT_EQ(document.GetInfoRef().GetObjNum(), 3);
  // The reference to object 5 has been resolved: the identifier is the array itself, not "5 0 R".
  EXPECT_EQ(RenderText(&document.GetId()),
            "[ <000102030405060708090a0b0c0d0e0f> <000102030405060708090a0b0c0d0e0f>]");
  EXPECT_EQ(document.FindObject(6, 0), nullptr) << "the stream is dropped";
  EXPECT_FALSE(document.IsEncrypted());
}

// An update may replace a compressed object with a plain one, or the other way round: the
// object of the later revision in the file is found either way.
TEST(PdfDocumentLoadTest, NewestRevisionWinsAcrossObjectStreams) {
  auto objectStream = [](const std::string& body) {
    const std::string data = "7 0\n " + body;  // the header is 5 bytes
    return "<< /Type /ObjStm /N 1 /First 5 /Length " + std::to_string(data.size()) +
           " >>\nstream\n" + data + "\nendstream";
  };
  // The containers carry numbers 20 and 21, which occur nowhere else, so the only contest between
  // revisions is over object 7.
  for (const bool compressedFirst : {true, false}) {
    SCOPED_TRACE(compressedFirst ? "compressed, then plain" : "plain, then compressed");
    CPdfBuilder base = SimpleDocument({"q Q"});
    if (compressedFirst)
      base.Raw("20 0 obj\n" + objectStream("(old)") + "\nendobj\n");
    else
      base.Object(7, "(old)");
    CPdfBuilder update("");
    if (compressedFirst)
      update.Object(7, "(new)");
    else
      update.Raw("21 0 obj\n" + objectStream("(new)") + "\nendobj\n");
    update.Trailer("/Root 1 0 R /Info 3 0 R");
    CPdfDocument document;
    LoadString(document, update.BuildUpdate(base.Build()));
    EXPECT_EQ(RenderText(document.FindObject(7, 0)), "<6e6577>");
  }
}

TEST(PdfDocumentLoadTest, ScanAndTrailerErrors) {
  const std::string good = SimpleDocument({"q Q"}).Build();
  // Each file begins with one complete object, so the error comes from the item behind it. That
  // item's first letter decides which keyword is demanded: "xrex" is measured against xref,
  // "trailex" against trailer. A file that stops inside the keyword, such as "xre", reports the
  // end of the file instead of a wrong keyword.
  struct Case {
    const char* name;
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {"x near the end", "1 0 obj null endobj xre", "Unexpected end of file."},
      {"t near the end", "1 0 obj null endobj traile", "Unexpected end of file."},
      {"s near the end", "1 0 obj null endobj startxre", "Unexpected end of file."},
      {"x not xref", "1 0 obj null endobj xrex\n", "xref expected."},
      {"t not trailer", "1 0 obj null endobj trailex <<>>", "trailer expected"},
      {"s not startxref", "1 0 obj null endobj startxrez 12", "'startxref' expected"},
      {"no trailer at all", "1 0 obj null endobj", "Info and/or Root dictionaries cannot be found"},
      {"trailer without /Root",
       "1 0 obj <</Type/Catalog>> endobj trailer\n<< /Info 1 0 R >>\nstartxref\n0\n",
       "Info and/or Root dictionaries cannot be found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    const auto error = ErrorOf([&] { LoadString(document, c.file); });
    // The first half of the pair names the method that reports the error. It is the same for each
    // case, so callers see one origin whichever step failed.
    EXPECT_EQ(error.first, "CPdfDocument::Load()");
    EXPECT_EQ(error.second, c.message);
  }
  // A complete startxref line is read and its number dropped.
  CPdfDocument document;
  EXPECT_NO_THROW(LoadString(document, good));
}

// Bytes outside the objects that readers pass over: junk before the header and after the end,
// cross-reference tables and startxref values that do not parse (the loader needs neither).
// Junk that may hold part of an object is still refused.
TEST(PdfDocumentLoadTest, JunkBetweenTheItemsIsPassedOver) {
  const std::string good = SimpleDocument({"BT (kept) Tj ET"}).Build();
  // "startxref\n" ends in the same five characters, but find returns the first match, and the
  // table stands before that line.
  const size_t table = good.find("xref\n");
  const size_t startxref = good.find("startxref");
  struct Case {
    const char* name;
    std::string file;
  };
  // The offset table + 9 steps over "xref\n" and the four characters of a subsection line such as
  // "0 6\n", so the bad entry lands at the top of the table's rows. Putting "no" in front of the
  // keyword makes it "noxref". Each insertion also moves the bytes behind it, so stored offsets
  // may no longer match, which the loader has to put up with.
  const Case cases[] = {
      {"junk before the header", "leading junk\n\n" + good},
      {"junk after the end", good + "\ntrailing junk 12 0\n\x01\x02\n"},
      {"a table entry that does not parse",
       good.substr(0, table + 9) + "0000000000 65535 f don't panic\n" + good.substr(table + 9)},
      {"no table keyword", good.substr(0, table) + "no" + good.substr(table)},
      {"a startxref value that does not parse",
       good.substr(0, startxref) + "startxref(\n\0\0s\0\n" + good.substr(startxref)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    ASSERT_EQ(LoadString(document, c.file), LoadResult::kLoaded);
    EXPECT_EQ(document.GetPageCount(), 1);
    // The version is found even when the header is not at the first byte, as in the case with
    // leading junk.
    EXPECT_EQ(document.GetHeader(), "PDF-1.4");
  }
  // The first file damages the header of the page object, keeping its length of 7 characters. The
  // second puts a dictionary among the junk, which could be the remains of an object.
  const std::string damaged[] = {
      good.substr(0, good.find("4 0 obj")) + "4 x obj" + good.substr(good.find("4 0 obj") + 7),
      good.substr(0, table) + "junk << /A 1 >>\n" + good.substr(table),
  };
  for (const std::string& file : damaged) {
    CPdfDocument document;
    // Only the refusal is required here: a non-empty message means that LoadString threw, and its
    // wording is left open.
    EXPECT_NE(ErrorOf([&] { LoadString(document, file); }).second, "");
  }
}

// An object that fails to parse is read again as readers read damage, or else left out: the
// document keeps an older revision of it, or has none (references to it then lead nowhere).
TEST(PdfDocumentLoadTest, DamagedObjectsAreRepairedOrLeftOut) {
  CPdfBuilder builder = SimpleDocument({"BT (kept) Tj ET"});
  builder.Object(7, "<< /Seven 7 >>");
  const std::string good = builder.Build();
  // Swaps the first occurrence of from for to. When the lengths differ, the objects behind the
  // edit move while the cross-reference table keeps its old offsets, so these cases also depend on
  // the loader finding objects by scanning.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    const size_t at = good.find(from);
    // This has to be EXPECT, as the ASSERT macros return without a value and cannot stand in a
    // lambda that returns a string.
    EXPECT_NE(at, std::string::npos) << from;
    return good.substr(0, at) + to + good.substr(at + from.size());
  };
  struct Case {
    const char* name;
    std::string file;
    int number;
    const char* object;  // as rendered; null: left out
  };
  // Damage inside or behind a dictionary keeps the keys read up to it, so /Producer survives. The
  // stream without its end keyword falls back on /Length, and "BT (kept) Tj ET" is indeed 15
  // bytes. An object whose number, keyword or string cannot be read is left out. In the last case
  // the broken object 7 of the update gives way to the readable one in the base.
  const Case cases[] = {
      {"a value where a key belongs", replaced("(Ostrel tests)", "(Ostrel tests) 2 0 R 0 R"), 3,
       "<<\r\n/Producer <4f737472656c207465737473>\r\n>>"},
      {"a dictionary that lost its end", replaced("(Ostrel tests) >>", "(Ostrel tests)"), 3,
       "<<\r\n/Producer <4f737472656c207465737473>\r\n>>"},
      {"junk after the dictionary", replaced("/Seven 7 >>", "/Seven 7 >>>"), 7,
       "<<\r\n/Seven 7\r\n>>"},
      {"a stream that lost its end keyword", replaced("ET\nendstream", "ET\nenxstream"), 5,
       "<<\r\n/Length 15\r\n>>\r\nstream\r\nBT (kept) Tj ET\r\nendstream"},
      {"junk for endobj", replaced("/Seven 7 >>\nendobj", "/Seven 7 >>\nenwobj"), 7,
       "<<\r\n/Seven 7\r\n>>"},
      {"a damaged header", replaced("3 0 obj", "3 x obj"), 3, nullptr},
      {"a header without numbers", replaced("3 0 obj", "x 0 obj"), 3, nullptr},
      {"a damaged keyword", replaced("7 0 obj", "7 0 xbj"), 7, nullptr},
      {"a string that never ends", replaced("(Ostrel tests)", "(Ostrel tests"), 3, nullptr},
      {"an older revision stays", CPdfBuilder().Object(7, "<< /Seven (new").BuildUpdate(good), 7,
       "<<\r\n/Seven 7\r\n>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    ASSERT_EQ(LoadString(document, c.file), LoadResult::kLoaded);
    EXPECT_EQ(document.GetPageCount(), 1);
    // Picks a neighbour other than the damaged object: object 5 when the case is about 7, object 7
    // otherwise.
    EXPECT_NE(document.FindObject(7 - (c.number == 7 ? 2 : 0), 0), nullptr)
        << "the objects around it stay";
    const IPdfObject* object = document.FindObject(c.number, 0);
    if (c.object == nullptr)
      EXPECT_EQ(object, nullptr);
    else
      EXPECT_EQ(RenderText(object), c.object);
  }
  // Without its catalog the document is refused with the catalog's own error.
  CPdfDocument refused;
  // The unclosed string makes object 1 unreadable. Leaving it out would leave /Root leading
  // nowhere, so the parse error kept from that object is raised, together with its number.
  const std::optional<PdfExcpt> error =
      CaughtError([&] { LoadString(refused, replaced("/Type /Catalog", "/Type (Catalog")); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->GetMessage(),
            "Malformed string - trailing ')' not found or unbalanced number of '(' and ')'");
  EXPECT_EQ(error->GetObjectNumber(), 1);
}

// Readers take a catalog held in the trailer itself: it becomes an object of its own, which
// the copy refers to. A copy of a file whose header was lost gets one.
TEST(PdfDocumentLoadTest, ACatalogHeldInTheTrailerIsSavedAsAnObject) {
  CPdfBuilder builder;
  builder.Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>")
      .Trailer("/Root << /Type /Catalog /Pages 2 0 R >>");
  std::string file = builder.Build();
  // Replaces the first line up to its newline, which stays. The result has no "%PDF-" for the
  // loader to recognise.
  file.replace(0, file.find('\n'), "UPDF-1M");  // a damaged header
  CPdfDocument document;
  ASSERT_EQ(LoadString(document, file), LoadResult::kLoaded);
  // The highest number in the file is 4, so the catalog taken from the trailer becomes object 5.
  EXPECT_EQ(document.GetRootRef().GetObjNum(), 5);
  EXPECT_EQ(document.GetPageCount(), 1);
  const std::string saved = SaveToString(document);
  // With no version read from the file, saving falls back to 1.7. Without this line the copy would
  // begin with no header.
  EXPECT_TRUE(saved.starts_with("%PDF-1.7\r\n")) << saved.substr(0, 20);
  CPdfDocument again;
  ASSERT_EQ(LoadString(again, saved), LoadResult::kLoaded);
  EXPECT_EQ(again.GetPageCount(), 1);
  EXPECT_NE(saved.find("/Root 5 0 R"), std::string::npos);
}

// A trailer whose dictionary does not parse: the catalog is the dictionary of /Type /Catalog,
// unless an object looks like an encryption dictionary whose reference went with it.
TEST(PdfDocumentLoadTest, ADamagedTrailerLeavesTheCatalogToBeFound) {
  const std::string good = SimpleDocument({"BT (kept) Tj ET"}).Build();
  const size_t trailer = good.find("trailer");
  // The stray "{" makes the dictionary unreadable as a whole, so even the /Root in front of it is
  // lost and the catalog must be found by its /Type.
  const std::string damaged = good.substr(0, trailer) +
                              "trailer\n<< /Size 6 /Root 1 0 R /Odd { >>\n" +
                              good.substr(good.find("startxref"));
  CPdfDocument document;
  ASSERT_EQ(LoadString(document, damaged), LoadResult::kLoaded);
  EXPECT_EQ(document.GetRootRef().GetObjNum(), 1);
  EXPECT_EQ(document.GetPageCount(), 1);

  CPdfBuilder protectedLooking = SimpleDocument({"BT ET"});
  // Nothing but the unreadable trailer refers to object 9. Its keys alone must raise the suspicion
  // of encryption, since loading on would treat encrypted strings and streams as plain ones.
  protectedLooking.Object(9, "<< /Filter /Standard /V 1 /R 2 /O (o) /U (u) /P -4 >>");
  std::string encrypted = protectedLooking.Build();
  encrypted = encrypted.substr(0, encrypted.find("trailer")) + "trailer\n<< /Encrypt 9 0 R { >>\n" +
              encrypted.substr(encrypted.find("startxref"));
  CPdfDocument refused;
  // The refusal carries the trailer's own parse error, not a message about encryption.
  EXPECT_EQ(ErrorOf([&] { LoadString(refused, encrypted); }).second,
            "Unexpected delimiter in dictionary object");
}

// Without a /Length to go by, the data runs to the "endstream" that "endobj" follows: data
// may hold the keyword itself.
TEST(PdfDocumentLoadTest, StreamDataMayHoldTheEndKeyword) {
  const std::string data = "% a comment that names endstream in passing\nBT ET";
  CPdfBuilder builder = SimpleDocument({"q Q"});
  // Object 21 with the length comes after the stream, so its value is not known yet when the scan
  // reaches the data. The first "endstream" is followed by " in passing" and must not end the
  // data; the second is followed by endobj and does.
  builder.Raw("20 0 obj\n<< /Length 21 0 R >>\nstream\n" + data + "\nendstream\nendobj\n");
  builder.Object(21, std::to_string(data.size()));
  CPdfDocument document;
  ASSERT_EQ(LoadString(document, builder.Build()), LoadResult::kLoaded);
  const auto* stream = dynamic_cast<const CPdfStream*>(document.FindObject(20, 0));
  ASSERT_NE(stream, nullptr);
  // The exact comparison also shows that the line break before the closing keyword is not counted
  // as data.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->GetData()), stream->GetLength()),
            data);
}

TEST(PdfDocumentLoadTest, ScanErrorsSayWhereInTheFileTheyWereMet) {
  // An object that does not parse: its number and where it starts; an item that is no
  // object: where it starts.
  const std::string objects = "%PDF-1.4\n1 0 obj null endobj\n";
  struct Case {
    const char* name;
    std::string file;
    std::optional<int32_t> number;
    int64_t offset;
  };
  const Case cases[] = {
      {"broken object", objects + "12 0 obj << /A (open endobj", 12,
       static_cast<int64_t>(objects.size())},
      {"broken xref", objects + "xrex\n", std::nullopt, static_cast<int64_t>(objects.size())},
      {"first byte", "garbage", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfDocument document;
    // With no trailer to lead to a catalog, the broken object's own error reaches the caller, with
    // number 12, instead of the general one about Info and Root.
    const std::optional<PdfExcpt> error = CaughtError([&] { LoadString(document, c.file); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetObjectNumber(), c.number);
    ASSERT_TRUE(error->GetOffset());
    // The parsers may place it more exactly, but never before the item nor past the file.
    EXPECT_GE(*error->GetOffset(), c.offset);
    // For the broken object the file has 56 bytes, so an offset from 29 to 56 is accepted.
    EXPECT_LE(*error->GetOffset(), static_cast<int64_t>(c.file.size()));
  }
}

TEST(PdfDocumentLoadTest, ExpandsObjectStreamsAndDropsContainersAndLinearization) {
  // Page 4 exists only inside the object stream while /Kids names it from a plain object, so the
  // page count below depends on the stream being expanded before the page tree is built.
  const auto [data, first] =
      ObjectStreamData({{4, "<< /Type /Page /Parent 2 0 R /Resources << >> /Contents 6 0 R >>"},
                        {5, "[1 2 (x)]"},
                        {9, "42"}});
  CPdfBuilder builder("PDF-1.6");
  // The linearization dictionary has the highest number in the file, so its removal also shows in
  // GetMaxObjectNumber, which must come out as 9.
  builder.Object(10, "<< /Linearized 1 /L 1000 >>")
      .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
      .Object(3, "<< /Producer (p) >>")
      .Stream(6, "", "BT ET")
      .Stream(7, "/Type /ObjStm /N 3 /First " + std::to_string(first) + " /Filter /FlateDecode",
              Compress(data))
      .Stream(8,
              "/Type /XRef /Root 1 0 R /Info 3 0 R /ID [<00112233445566778899aabbccddeeff> "
              "<00112233445566778899aabbccddeeff>] /W [1 2 1] /Size 11",
              "garbage")
      .WithoutClassicXref(8);
  CPdfDocument document;
  LoadString(document, builder.Build());
  EXPECT_EQ(document.GetHeader(), "PDF-1.6");
  EXPECT_EQ(document.GetRootRef().GetObjNum(), 1);
  EXPECT_EQ(document.GetInfoRef().GetObjNum(), 3);
  // The length counts the 32 hexadecimal digits as written, not the 16 bytes they stand for. An
  // identifier the loader generates has length 16, so this also tells the two apart.
  EXPECT_EQ(dynamic_cast<CPdfString*>(document.GetId().GetAt(0))->GetLength(), 32)
      << "the identifier comes from the cross-reference stream, as read";
  // The table itself is searched, so a container that is hidden from lookups but still listed
  // would be caught.
  for (const auto& object : document.GetObjects()) {
    SCOPED_TRACE(object->GetObjNum());
    EXPECT_NE(object->GetObjNum(), 7);
    EXPECT_NE(object->GetObjNum(), 8);
    EXPECT_NE(object->GetObjNum(), 10);
  }
  EXPECT_EQ(document.FindObject(7, 0), nullptr);
  EXPECT_EQ(document.GetPageCount(), 1);
  ASSERT_NE(document.GetPage(1), nullptr);
  EXPECT_EQ(RenderText(document.FindObject(5, 0)), "[ 1 2 <78>]");
  EXPECT_EQ(IntOf(document.FindObject(9, 0)), 42);
  EXPECT_EQ(document.GetMaxObjectNumber(), 9);
}

// Rows of a cross-reference stream with /W [1 2 1]: each object number's type, second and
// third field.
std::string XrefRows(const std::vector<std::array<int, 3>>& rows) {
  std::string data;
  // The second field is written high byte first in two bytes, so the row {2, 7, 1} becomes 02 00
  // 07 01. Values beyond 65535 in it, or beyond 255 in the other two, would lose their upper bits.
  for (const auto& [type, second, third] : rows) {
    data += static_cast<char>(type);
    data += static_cast<char>(second >> 8);
    data += static_cast<char>(second & 0xff);
    data += static_cast<char>(third);
  }
  return data;
}

// Readers find compressed objects through the cross-reference entries: a stream they name as
// the holder of objects is read as an object stream whatever its /Type, as long as it has the
// /N and /First of one; a stream without them stays what it is.
TEST(PdfDocumentLoadTest, AStreamTheCrossReferenceEntriesNameHoldsObjects) {
  const auto [data, first] =
      ObjectStreamData({{1, "<< /Type /Catalog /Pages 2 0 R >>"},
                        {2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>"},
                        {4, "<< /Type /Page /Parent 2 0 R /Resources << >> /Contents 6 0 R >>"}});
  // The position of a row is the object number, from 0 to 8. Type 2 means held in an object
  // stream, followed by that stream's number and the index in it: object 4 is the third one in
  // stream 7, hence {2, 7, 2}. The type 1 rows give offset 0, which is wrong for each of them, yet
  // the file must open.
  const std::string rows = XrefRows({{0, 0, 255},
                                     {2, 7, 0},
                                     {2, 7, 1},
                                     {1, 0, 0},
                                     {2, 7, 2},
                                     {1, 0, 0},
                                     {1, 0, 0},
                                     {1, 0, 0},
                                     {1, 0, 0}});
  struct Case {
    const char* name;
    std::string type;
    std::string xrefEntries;
    bool opens;
  };
  // /Index [0 9] covers the same nine rows as /Size 9. /Index [0 1] covers object 0 alone, so the
  // rows that name stream 7 are never reached. A field 9 bytes wide does not fit a 64-bit integer,
  // and such entries are not used.
  const Case cases[] = {
      {"another /Type", "/Type /Potato", "/W [1 2 1] /Size 9", true},
      {"no /Type", "", "/W [1 2 1] /Index [0 9]", true},
      {"not named", "/Type /Potato", "/W [1 2 1] /Index [0 1]", false},
      {"entries too wide", "/Type /Potato", "/W [1 9 1] /Size 9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfBuilder builder("PDF-1.5");
    builder.Object(3, "<< /Producer (p) >>")
        .Stream(6, "", "BT ET")
        .Stream(7, c.type + " /N 3 /First " + std::to_string(first) + " /Filter /FlateDecode",
                Compress(data))
        .Stream(8, "/Type /XRef /Root 1 0 R /Info 3 0 R " + c.xrefEntries, rows)
        .WithoutClassicXref(8);
    CPdfDocument document;
    const auto error = CaughtError([&] { LoadString(document, builder.Build()); });
    if (!c.opens) {
      ASSERT_TRUE(error);
      // When stream 7 is not opened, object 1 does not exist, and /Root leads to no catalog.
      EXPECT_EQ(error->GetMessage(), "Catalog object error");
      continue;
    }
    ASSERT_FALSE(error) << error->GetMessage();
    EXPECT_EQ(document.GetPageCount(), 1);
    EXPECT_EQ(document.FindObject(7, 0), nullptr) << "the holder is dropped like any other";
    EXPECT_NE(document.GetPage(1), nullptr);
  }

  // A content stream the entries name by mistake keeps its data.
  CPdfBuilder builder = SimpleDocument({"BT ET"}, "PDF-1.5");
  // The row {2, 5, 0} claims that object 5 is held in stream 5, which is the page's content
  // stream. It has neither /N nor /First, so it must not be opened or dropped.
  builder.Stream(8, "/Type /XRef /Root 1 0 R /Info 3 0 R /W [1 2 1] /Size 6",
                 XrefRows({{0, 0, 255}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 5, 0}}));
  CPdfDocument document;
  LoadString(document, builder.Build());
  EXPECT_NE(dynamic_cast<CPdfStream*>(document.FindObject(5, 0)), nullptr);
}

TEST(PdfDocumentLoadTest, ObjectStreamErrors) {
  struct Case {
    const char* name;
    std::string entries;
    std::string data;
    const char* message;
  };
  // "1 0 null" is 8 bytes, so /First 40 points past its end. With /N 2 the header needs four
  // numbers, but "1 0 2 " gives three. In the last case 900 is counted from /First and lies far
  // outside the data. In contrast to a single object that does not parse, these faults in the
  // stream's structure refuse the whole file.
  const Case cases[] = {
      {"no /N", "/First 4", "1 0 null", "'N' record is missing in object stream"},
      {"no /First", "/N 1", "1 0 null", "'First' record is missing in object stream"},
      {"/First 0", "/N 1 /First 0", "1 0 null", "Error in object stream dictionary"},
      {"/First past the data", "/N 1 /First 40", "1 0 null", "Error in object stream dictionary"},
      {"three numbers", "/N 2 /First 6", "1 0 2 null", "Malformed object stream"},
      {"bad header byte", "/N 1 /First 5", "1 x 0 null",
       "Unexpected symbol while parsing an object stream"},
      {"offset past the data", "/N 1 /First 6", "1 900 null",
       "Object offset outside object stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfBuilder builder;
    // Catalog, page tree and information are plain objects, so the file would load without the
    // stream, and the error can only come from it.
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
        .Object(3, "<<>>")
        .Stream(5, "/Type /ObjStm " + c.entries, c.data)
        .Trailer("/Root 1 0 R /Info 3 0 R");
    CPdfDocument document;
    const auto error = ErrorOf([&] { LoadString(document, builder.Build()); });
    EXPECT_EQ(error.first, "CPdfDocument::Load()");
    EXPECT_EQ(error.second, c.message);
  }
}

// The header of an object stream holds /N pairs; what follows them before /First is not read.
TEST(PdfDocumentLoadTest, AnObjectStreamHeaderIsReadForItsPairsOnly) {
  // Each header is exactly 8 bytes, to agree with /First 8. With /N 1 the pair "7 0" ends the
  // reading, so a second pair, letters or a run of zeros may follow. The same letters inside a
  // pair would be an error.
  for (const std::string header : {"7 0 8 5 ", "7 0 xy  ", "7 0 0000"}) {
    SCOPED_TRACE(header);
    CPdfBuilder builder = SimpleDocument({"q Q"});
    builder.Stream(20, "/Type /ObjStm /N 1 /First 8", header + "(kept)");
    CPdfDocument document;
    LoadString(document, builder.Build());
    EXPECT_EQ(RenderText(document.FindObject(7, 0)), "<6b657074>");
    // The first header does name an object 8, but as a second pair beyond /N, so it must not come
    // into being.
    EXPECT_EQ(document.FindObject(8, 0), nullptr);
  }
}

// Objects of an object stream that readers cannot read are taken as never written: one that
// does not parse, or all of a stream whose data does not inflate.
TEST(PdfDocumentLoadTest, DamagedObjectsOfObjectStreamsAreLeftOut) {
  CPdfBuilder builder;
  // In stream 5 object 8 is the unclosed string "(ab 42", which runs over its neighbour. Object 9
  // is read from its own offset 3, just behind "(ab", and so still gives 42. Stream 6 claims to be
  // deflated but holds plain text, so its object 10 is lost without stopping the load.
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
      .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>")
      .Stream(5, "/Type /ObjStm /N 2 /First 8", "8 0 9 3 (ab 42")
      .Stream(6, "/Type /ObjStm /N 1 /First 5 /Filter /FlateDecode", "10 0 null")
      .Trailer("/Root 1 0 R");
  CPdfDocument document;
  ASSERT_EQ(LoadString(document, builder.Build()), LoadResult::kLoaded);
  EXPECT_EQ(document.FindObject(8, 0), nullptr);
  EXPECT_EQ(IntOf(document.FindObject(9, 0)), 42);
  EXPECT_EQ(document.FindObject(10, 0), nullptr);
}

// A /Length held in another object that does not give the data's length is put right in the
// copy; one that does stays a reference.
TEST(PdfDocumentLoadTest, AnIndirectLengthThatDisagreesWithTheDataIsPutRight) {
  struct Case {
    const char* name;
    std::string length;
    const char* written;  // the /Length the copy holds
  };
  // The data "BT ET" is 5 bytes long. Object 9 says 5, so the reference stays. Object 10 says
  // 1210, object 20 is the stream itself and no number, and object 30 does not exist; in these
  // three the reference gives way to the direct number 5.
  const Case cases[] = {
      {"right", "9 0 R", "9 0 R"},
      {"wrong number", "10 0 R", "5"},
      {"itself", "20 0 R", "5"},
      {"missing", "30 0 R", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPdfBuilder builder = SimpleDocument({"q Q"});
    builder.Object(9, "5").Object(10, "1210");
    builder.Raw("20 0 obj\n<< /Length " + c.length + " >>\nstream\nBT ET\nendstream\nendobj\n");
    CPdfDocument document;
    LoadString(document, builder.Build());
    const auto* stream = dynamic_cast<CPdfStream*>(document.FindObject(20, 0));
    ASSERT_NE(stream, nullptr);
    // The data must come out right even when /Length is wrong, since the written value is taken
    // from it.
    EXPECT_EQ(stream->GetLength(), 5);
    EXPECT_EQ(RenderText(stream->GetDictionary().Get("Length")), c.written);
  }
}

TEST(PdfDocumentLoadTest, ProgressAndCancellation) {
  const std::string file = SimpleDocument({"a", "b", "c", "d"}).Build();
  CRecordingCallback recorder;
  CPdfDocument document(&recorder);
  LoadString(document, file);
  // Without this check the loop below would pass when there are no reports at all.
  ASSERT_FALSE(recorder.reports.empty());
  int last = 0;
  for (const auto& [stage, percent] : recorder.reports) {
    EXPECT_EQ(stage, "Initial parsing");
    // Equal values in a row are allowed, but the percentage must never go back.
    EXPECT_GE(percent, last);
    EXPECT_LE(percent, 100);
    last = percent;
  }
  EXPECT_GT(last, 90);

  // A refusal at 40 % leaves an empty document; through LoadWithPassword the result is a
  // cancellation and the caller's callback is back in place afterwards.
  recorder.reports.clear();
  recorder.refuseAt = 40;
  // The document still holds the file loaded above, so the empty state checked below shows that a
  // cancelled load also discards the earlier content.
  EXPECT_EQ(LoadWithPassword(document, Bytes(file), Length(file), "", true),
            LoadResult::kCancelled);
  EXPECT_TRUE(document.GetObjects().empty());
  EXPECT_TRUE(document.GetTrailers().empty());
  EXPECT_EQ(document.GetPageTree(), nullptr);
  EXPECT_EQ(document.GetHeader(), "");
  // LoadWithPassword puts a callback of its own in place while it loads, so the caller's has to be
  // restored on this way out too.
  EXPECT_EQ(document.GetCallback(), &recorder);
  EXPECT_GE(recorder.reports.back().second, 40);

  // No report is negative, so -1 switches the refusal off. The same document must then load
  // normally, with nothing left over from the cancelled attempt.
  recorder.refuseAt = -1;
  EXPECT_EQ(LoadWithPassword(document, Bytes(file), Length(file), "", true), LoadResult::kLoaded);
  EXPECT_EQ(document.GetPageCount(), 4);
}

TEST(PdfDocumentLoadTest, LoadWithPasswordRestoresTheCallbackWhenLoadThrows) {
  CRecordingCallback recorder;
  CPdfDocument document(&recorder);
  const std::string broken = "1 0 obj null endobj xre";
  // Cancellation comes back as a result, but a parse error leaves as an exception. The callback
  // must be restored on that path as well, or the document would keep the one meant for the call
  // alone.
  EXPECT_THROW(LoadWithPassword(document, Bytes(broken), Length(broken), "", true), PdfExcpt);
  EXPECT_EQ(document.GetCallback(), &recorder);
}

TEST(PdfDocumentLoadTest, EmptyAndCommentOnlyInputs) {
  CPdfDocument document;
  // A null pointer with length 0 is accepted as an empty file. It fails only at the end, for want
  // of a catalog, with the same message as a file that has nothing but a header.
  EXPECT_EQ(ErrorOf([&] { document.Load(nullptr, 0); }).second,
            "Info and/or Root dictionaries cannot be found");
  EXPECT_EQ(ErrorOf([&] { LoadString(document, "%PDF-1.7"); }).second,
            "Info and/or Root dictionaries cannot be found");
  // The header is stored as soon as it is read and remains after the failed load.
  EXPECT_EQ(document.GetHeader(), "PDF-1.7");
}

TEST(PdfDocumentLoadTest, ClearEmptiesEverythingButTheCallback) {
  CRecordingCallback recorder;
  CPdfDocument document(&recorder);
  LoadString(document, SimpleDocument({"q"}).Build());
  // Lookups must still work on a cleared document and answer with null or 0. Object number 0 in
  // the two references stands for no reference, as no ordinary object has that number.
  document.Clear();
  EXPECT_TRUE(document.GetObjects().empty());
  EXPECT_TRUE(document.GetXrefSections().empty());
  EXPECT_EQ(document.GetId().GetCount(), 0);
  EXPECT_EQ(document.GetRootRef().GetObjNum(), 0);
  EXPECT_EQ(document.GetInfoRef().GetObjNum(), 0);
  EXPECT_EQ(document.GetFileLength(), 0);
  EXPECT_EQ(document.GetMaxObjectNumber(), 0);
  EXPECT_EQ(document.FindObject(1, 0), nullptr);
  EXPECT_EQ(document.GetPage(1), nullptr);
  EXPECT_EQ(document.GetCallback(), &recorder);
}

TEST(PdfDocumentLoadTest, InflatesAndDeflatesEveryStreamItCan) {
  CPdfBuilder builder = SimpleDocument({"BT (plain) Tj ET"});
  const std::string plain = "q 1 0 0 1 0 0 cm Q q 1 0 0 1 0 0 cm Q q 1 0 0 1 0 0 cm Q";
  // One stream can be inflated and the other cannot: stream 21 names an image filter, and its data
  // is not in zlib format.
  builder.Stream(20, "/Filter /FlateDecode", Compress(plain))
      .Stream(21, "/Filter /DCTDecode", "\xff\xd8 not zlib");
  CPdfDocument document;
  LoadString(document, builder.Build());
  document.InflateAllStreams();
  // These pointers are used again after DeflateAllStreams, so both passes must change the streams
  // in place and not replace the objects.
  auto* flate = dynamic_cast<CPdfStream*>(document.FindObject(20, 0));
  auto* jpeg = dynamic_cast<CPdfStream*>(document.FindObject(21, 0));
  ASSERT_TRUE(flate && jpeg);
  EXPECT_FALSE(flate->IsCompressed());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(flate->GetData()), flate->GetLength()),
            plain);
  EXPECT_TRUE(jpeg->IsCompressed());
  document.DeflateAllStreams();
  EXPECT_TRUE(flate->IsCompressed());
  EXPECT_NE(flate->GetDictionary().Get("Filter"), nullptr);
  // 11 is the length of the data as given, two bytes of marker and nine characters, so neither
  // pass touched the stream it could not inflate.
  EXPECT_EQ(jpeg->GetLength(), 11);
}

TEST(PdfDocumentLoadTest, LargeTablesStayIndexed) {
  // 20,000 objects, one revision updated: every lookup must find the last in table order.
  CPdfBuilder builder = SimpleDocument({"q"});
  // The numbers run from 100 to 20099, clear of the five objects that SimpleDocument makes.
  for (int k = 100; k < 20100; ++k)
    builder.Object(k, "(" + std::to_string(k) + ")");
  const std::string base = builder.Build();
  CPdfBuilder update("");
  update.Object(5000, "(newer)").Trailer("/Root 1 0 R /Info 3 0 R");
  CPdfDocument document;
  LoadString(document, update.BuildUpdate(base));
  EXPECT_EQ(document.GetMaxObjectNumber(), 20099);
  // Steps of 997 spread about twenty probes over the table. They pass from 4088 to 5085 and so
  // miss 5000, whose value no longer equals its number and is checked separately below.
  for (int k = 100; k < 20100; k += 997) {
    auto* value = dynamic_cast<CPdfString*>(document.FindObject(k, 0));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetBytes(), std::to_string(k));
    // Both lookups must agree: FindObjectByNumber returns the table entry, and its GetObject is
    // the same value that FindObject gives.
    EXPECT_EQ(document.FindObjectByNumber(k)->GetObject(), value);
  }
  EXPECT_EQ(dynamic_cast<CPdfString*>(document.FindObject(5000, 0))->GetBytes(), "newer");
}

}  // namespace
}  // namespace pdf::testing
