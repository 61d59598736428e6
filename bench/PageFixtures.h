// Page content and ToUnicode map shaped like the benchmark documents' (ReportLab with an
// embedded TrueType subset): 133 one-byte codes, codes below 128 standing for themselves,
// and a page of Tj lines in that font with one line of two typed addresses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace bench {

inline constexpr const char* kFontName = "F2+0";

// The codes 0x80 to 0x84 and the characters they stand for.
inline constexpr std::uint16_t kAccented[] = {0x00F6, 0x00DF, 0x00E9, 0x00EF, 0x00E0};

inline std::string ToUnicodeMap() {
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n"
      "<< /Registry (AAAAAA+DejaVuSans)\n/Ordering (AAAAAA+DejaVuSans)\n/Supplement 0\n>> def\n"
      "/CMapName /AAAAAA+DejaVuSans def\n/CMapType 2 def\n1 begincodespacerange\n<00> <84>\n"
      "endcodespacerange\n133 beginbfchar\n";
  char line[32];
  for (unsigned code = 0; code < 0x85; ++code) {
    const unsigned unicode = code < 0x80 ? code : kAccented[code - 0x80];
    std::snprintf(line, sizeof line, "<%02X> <%04X>\n", code, unicode);
    text += line;
  }
  return text + "endbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// `pages` pages of content one after the other (one page is about 3.8 KB); page p shows
// "http://www.example.com/p<p>".
inline std::string PageContent(int pages = 1) {
  static const char* const kWords[] = {
      "lorem",       "ipsum",      "dolor",     "sit",          "amet",
      "consectetur", "elit",       "sed",       "do",           "eiusmod",
      "tempor",      "incididunt", "ut",        "labore",       "et",
      "dolore",      "magna",      "aliqua",    "enim",         "ad",
      "minim",       "veniam",     "quis",      "nostrud",      "ullamco",
      "laboris",     "nisi",       "aliquip",   "ex",           "ea",
      "commodo",     "consequat",  "duis",      "aute",         "irure",
      "in",          "velit",      "esse",      "cillum",       "fugiat",
      "nulla",       "pariatur",   "sint",      "occaecat",     "non",
      "proident",    "sunt",       "culpa",     "qui",          "officia",
      "deserunt",    "mollit",     "anim",      "laborum",      "Gr\\200\\201e",
      "Stra\\201e",  "caf\\202",   "na\\203ve", "d\\202j\\204", "vu"};
  constexpr unsigned kWordCount = sizeof(kWords) / sizeof(kWords[0]);
  std::mt19937 random(static_cast<unsigned>(pages));
  std::string text;
  char head[96];
  for (int page = 1; page <= pages; ++page) {
    text += "1 0 0 1 0 0 cm  BT /F1 12 Tf 14.4 TL ET\n";
    std::snprintf(head, sizeof head,
                  "BT 1 0 0 1 72 769.8898 Tm /F2+0 14 Tf 16.8 TL (Chapter %d) Tj T* ET\n", page);
    text += head;
    double y = 741.8898;
    for (int line = 0; line < 24; ++line, y -= 12) {
      std::snprintf(head, sizeof head, "BT 1 0 0 1 72 %.4f Tm /F2+0 9 Tf 10.8 TL (", y);
      text += head;
      for (int w = 0; w < 12; ++w) {
        if (w) text += ' ';
        text += kWords[random() % kWordCount];
      }
      text += ") Tj T* ET\n";
    }
    std::snprintf(head, sizeof head,
                  "BT 1 0 0 1 72 445.8898 Tm /F2+0 10 Tf 12 TL (Visit http://www.example.com/p%d ",
                  page);
    text += head;
    text += "or mail mailto:sales@example.com today) Tj T* ET\n";
    text +=
        "BT 1 0 0 1 72 415.8898 Tm /F2+0 10 Tf 12 TL (Order now) Tj T* ET\n"
        "BT 1 0 0 1 222 415.8898 Tm /F2+0 10 Tf 12 TL (Support) Tj T* ET\n"
        "BT 1 0 0 1 372 415.8898 Tm /F2+0 10 Tf 12 TL (Download) Tj T* ET\n"
        "q\n96 0 0 64 400 60 cm\n/FormXob.b7d201be5a0045ada091d242d7c74d86 Do\nQ\n";
  }
  return text;
}

}  // namespace bench
