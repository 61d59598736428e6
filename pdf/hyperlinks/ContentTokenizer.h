// Cuts a page's content bytes into the tokens the text model cares about. It knows only the
// text-object brackets BT and ET, names and string operands; everything else comes out as runs
// of raw bytes. BT and ET are recognised as two bytes anywhere, not at token boundaries (a
// name such as /GET1 ends a text object), and names and strings only inside text objects.
#pragma once

#include <cstdint>
#include <memory>

#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfString.h"

namespace pdf {

enum class ContentTokenKind {
  beginText,  // the "B" of "BT" (one byte)
  endText,    // the "E" of "ET" (one byte)
  name,       // the "/" of a name inside a text object (one byte; the name's characters follow
              // as ordinary bytes), with the parsed name
  string,     // a string operand inside a text object, with the parsed string
  raw,        // a run of other bytes
};
inline constexpr int kContentTokenKinds = 5;

struct CContentToken {
  ContentTokenKind kind = ContentTokenKind::raw;
  const uint8_t* bytes = nullptr;  // the token's bytes in the input
  int length = 0;
  std::unique_ptr<CPdfName> name;      // for name tokens
  std::unique_ptr<CPdfString> string;  // for string tokens
};

class CContentTokenizer {
 public:
  // The input must outlive the tokenizer.
  CContentTokenizer(const uint8_t* data, int length) : data(data), length(length) {}

  // The next token, read as inside a text object when `inText` is set. False at the end.
  // Throws the object parser's PdfExcpt for a name or string that does not parse.
  bool Next(bool inText, CContentToken& token);

  int GetPosition() const { return pos; }

 private:
  // The kind of token that starts at `at`, raw when none of the others.
  ContentTokenKind KindAt(int at, bool inText) const;

  const uint8_t* data;
  int length;
  int pos = 0;
};

}  // namespace pdf
