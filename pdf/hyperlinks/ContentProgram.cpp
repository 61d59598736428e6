/*
 * Turns a content stream's bytes into a flat list of operands and a list of operations that index
 * into it. One forward pass reads a token at a time: an operand is appended to the list, and an
 * operator closes an operation over the operands gathered since the previous one. Number tokens
 * take a quick path first and fall back to the object parser; strings and names that the stricter
 * parser rejects are kept in a rougher form, so reading goes on. The byte views in the operands
 * point either into the program's own data or into its memory pool, so they live as long as the
 * program does.
 */
#include "pdf/hyperlinks/ContentProgram.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pdf/hyperlinks/StringBytes.h"
#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfLexer.h"
#include "pdf/objects/PdfName.h"
#include "pdf/objects/PdfNumeric.h"
#include "pdf/objects/PdfString.h"
#include "pdf/objects/PdfSyntax.h"

namespace pdf {
namespace {

// An integer of up to nine digits or a real of up to fifteen, the forms content streams are
// made of, read in one pass exactly as the object parser reads them (a real's digits over a
// power of ten is the nearest double, as its conversion gives); false for any other form.
bool ReadPlainNumber(std::string_view text, double& value) {
  // These powers are exact as doubles, and so is an integer of up to fifteen digits, so the one
  // division below is the only step that rounds. A longer table or more digits would lose that.
  static constexpr std::array<double, 16> kTens = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t digits = 0;
  int count = 0;
  int fraction = -1;  // digits after the point, -1 without one
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // Leading zeros and digits on both sides of the point count alike. For "-12.50" the loop
      // ends with digits 1250, count 4 and fraction 2, which gives 1250 / 100 = 12.5 and then
      // -12.5.
      if (++count > 15) return false;
      digits = digits * 10 + (c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  // A sign or a point alone has no digit; it is left to the object parser to judge.
  if (count == 0) return false;
  if (fraction < 0) {
    if (count > 9) return false;
    value = static_cast<double>(negative ? -digits : digits);  // an integer: no -0
    return true;
  }
  value = static_cast<double>(digits) / kTens[static_cast<std::size_t>(fraction)];
  if (negative) value = -value;
  return true;
}

// Where the inline image whose "BI" ends at `from` ends: after its "EI", or at the end.
uint32_t InlineImageEnd(const uint8_t* data, int length, int from) {
  // The image dictionary: tokens up to the keyword ID, then one white-space byte.
  CPdfLexer scan(data, length, from);
  // Without an ID keyword this stays at the end, so the search for EI finds nothing to scan and
  // the image takes the rest of the stream.
  int dataStart = length;
  while (scan.SkipWhitespace(), !scan.AtEnd()) {
    const int at = scan.GetPosition();
    const uint8_t c = data[at];
    // Strings are stepped over whole, so the letters ID inside one do not pass for the keyword.
    if (c == '(' || (c == '<' && !(scan.Has(2) && scan.Peek(1) == '<'))) {
      scan.SetPosition(scan.StringEnd(at));
    } else if (syntax::IsRegular(c)) {
      const int end = scan.RegularEnd(at);
      if (end - at == 2 && c == 'I' && data[at + 1] == 'D') {
        // May lie one past the end when ID is the last token; the loop below then does not run.
        // Starting after the white-space byte also means data[at - 1] can be read on the first
        // step, and that an image without data, "ID EI", ends at once.
        dataStart = end + 1;
        break;
      }
      scan.SetPosition(end);
    } else if (c == '/') {
      scan.SetPosition(scan.RegularEnd(at + 1));
    } else {
      scan.SetPosition(at + 1);
    }
  }
  // The data ends at an "EI" with white space before it and white space, a delimiter or the
  // end after it: binary data may hold the two bytes elsewhere.
  for (int at = dataStart; at + 1 < length; ++at) {
    if (data[at] != 'E' || data[at + 1] != 'I') continue;
    if (!syntax::IsWhitespace(data[at - 1])) continue;
    if (at + 2 < length && syntax::IsRegular(data[at + 2])) continue;
    return static_cast<uint32_t>(at + 2);
  }
  return static_cast<uint32_t>(length);
}

// These words are made of regular characters like an operator, so without this test they would
// close an operation and take the operands before them.
bool IsOperandKeyword(std::string_view word) {
  return word == "true" || word == "false" || word == "null";
}

}  // namespace

// Tries the quick reader first, and the object parser only for the forms that one declines, such
// as an integer of ten digits. When the parser throws, `ok` is still false from the first attempt.
double ReadContentNumber(std::string_view text, bool& ok) {
  double value = 0;
  ok = ReadPlainNumber(text, value);
  if (ok) return value;
  try {
    int consumed = 0;
    value = CPdfNumeric::ParseValue(reinterpret_cast<const uint8_t*>(text.data()),
                                    static_cast<int>(text.size()), consumed)
                .GetValue();
    ok = true;
    return value;
  } catch (const PdfExcpt&) {
    return 0;
  }
}

// Sorts by length before looking at characters, as the operators told apart here have one or two.
// Case matters: "Td" and "TD", or "q" and "Q", are different operators.
ContentOperator ContentOperatorOf(std::string_view word) {
  switch (word.size()) {
    case 1:
      switch (word[0]) {
        case 'q':
          return ContentOperator::q;
        case 'Q':
          return ContentOperator::Q;
        case '\'':
          return ContentOperator::quote;
        case '"':
          return ContentOperator::doubleQuote;
        default:
          return ContentOperator::other;
      }
    case 2:
      break;
    default:
      return ContentOperator::other;
  }
  const char a = word[0];
  const char b = word[1];
  if (a == 'T') {
    switch (b) {
      case 'c':
        return ContentOperator::Tc;
      case 'w':
        return ContentOperator::Tw;
      case 'z':
        return ContentOperator::Tz;
      case 'L':
        return ContentOperator::TL;
      case 'f':
        return ContentOperator::Tf;
      case 'r':
        return ContentOperator::Tr;
      case 's':
        return ContentOperator::Ts;
      case 'd':
        return ContentOperator::Td;
      case 'D':
        return ContentOperator::TD;
      case 'm':
        return ContentOperator::Tm;
      case '*':
        return ContentOperator::TStar;
      case 'j':
        return ContentOperator::Tj;
      case 'J':
        return ContentOperator::TJ;
      default:
        return ContentOperator::other;
    }
  }
  if (a == 'B' && b == 'T') return ContentOperator::BT;
  if (a == 'E' && b == 'T') return ContentOperator::ET;
  if (a == 'c' && b == 'm') return ContentOperator::cm;
  if (a == 'D' && b == 'o') return ContentOperator::Do;
  if (a == 'B' && b == 'I') return ContentOperator::inlineImage;
  return ContentOperator::other;
}

// Holds the state of one pass: `pending` marks where the operands of the next operation begin, and
// `inText` whether a BT is open. It writes straight into the program, whose data must already be
// in place because the constructor takes its pointer and length.
class CContentProgram::CParser {
 public:
  explicit CParser(CContentProgram& program)
      : program(program),
        data(program.data_.data()),
        length(static_cast<int>(program.data_.size())) {}

  void Run() {
    // About an operand every 5 bytes and an operation every 14 on text-heavy pages.
    program.operands_.reserve(static_cast<std::size_t>(length) / 5 + 8);
    program.operations_.reserve(static_cast<std::size_t>(length) / 14 + 4);
    int at = 0;
    while (true) {
      at = CPdfLexer::SkipWhitespace(data, length, at);
      if (at >= length) break;
      // Token has to return a position beyond the one it was given, or this loop would not end.
      at = Token(at);
    }
    // Operands left without an operator still get an operation, so that they belong to one; its
    // keyword is empty and sits at the end of the data.
    if (program.operands_.size() > pending) {
      AddOperation(ContentOperator::other, static_cast<uint32_t>(length),
                   static_cast<uint32_t>(length));
    }
  }

 private:
  // Reads the token at `at`; returns where the next one may start.
  int Token(int at) {
    const uint8_t c = data[at];
    if (syntax::StartsNumber(c)) {
      const int end = RegularEnd(at);
      bool ok = false;
      const double value = ReadContentNumber(Text(at, end), ok);
      CContentOperand& number = Operand(CContentOperand::Kind::number, at, end);
      number.number = value;
      // A token that starts like a number but does not read as one stays an operand with value 0,
      // so the operands after it keep their places.
      number.unread = !ok;
      return end;
    }
    switch (c) {
      case '(':
        return String(at);
      case '<':
        // "<<" has to be told from "<" before String is called, which would take it for a hex
        // string. Arrays and dictionaries are not nested here: "[(A) -20 (B)]" becomes five
        // operands in a row, brackets included.
        if (at + 1 < length && data[at + 1] == '<') {
          Operand(CContentOperand::Kind::dictStart, at, at + 2);
          return at + 2;
        }
        return String(at);
      case '>':
        if (at + 1 < length && data[at + 1] == '>') {
          Operand(CContentOperand::Kind::dictEnd, at, at + 2);
          return at + 2;
        }
        Operand(CContentOperand::Kind::other, at, at + 1);
        return at + 1;
      case '[':
        Operand(CContentOperand::Kind::arrayStart, at, at + 1);
        return at + 1;
      case ']':
        Operand(CContentOperand::Kind::arrayEnd, at, at + 1);
        return at + 1;
      case '/':
        return Name(at);
      default:
        break;
    }
    if (!syntax::IsRegular(c)) {  // ) { } and the like: no token of their own
      Operand(CContentOperand::Kind::other, at, at + 1);
      return at + 1;
    }
    const int end = RegularEnd(at);
    const std::string_view word = Text(at, end);
    if (IsOperandKeyword(word)) {
      Operand(CContentOperand::Kind::other, at, end);
      return end;
    }
    const ContentOperator op = ContentOperatorOf(word);
    if (op == ContentOperator::inlineImage) {
      // The image's dictionary and data yield no operands; reading resumes after EI, so binary
      // bytes are not taken for tokens.
      const uint32_t imageEnd = InlineImageEnd(data, length, end);
      AddOperation(op, static_cast<uint32_t>(at), imageEnd);
      return static_cast<int>(imageEnd);
    }
    AddOperation(op, static_cast<uint32_t>(at), static_cast<uint32_t>(end));
    // Set after the operation is added, and affects only strings read from here on. It is a flag,
    // not a depth: one ET ends the text object however many BT came before.
    if (op == ContentOperator::BT) inText = true;
    if (op == ContentOperator::ET) inText = false;
    return end;
  }

  // Adds the operand only once the parse has succeeded, so when it throws, Unclosed adds the
  // single operand for this string.
  int String(int at) {
    int consumed = 0;
    CPdfString::CStoredBytes stored;
    try {
      stored =
          CPdfString::ParseStoredBytes(data + at, length - at, consumed, program.decoded_, true);
    } catch (const PdfExcpt&) {
      // Not closed, or a hex string with a stray byte: a reader takes the bytes it can.
      return Unclosed(at);
    }
    const int end = at + consumed;
    CContentOperand& operand = Operand(CContentOperand::Kind::string, at, end);
    operand.inText = inText;
    operand.hex = data[at] == '<';
    const auto* bytes = reinterpret_cast<const char*>(stored.bytes);
    if (stored.isDecoded) {
      operand.bytes = {bytes, static_cast<std::size_t>(stored.length)};
    } else {
      // Bytes not yet decoded are hex digits, two to a byte, and an odd last digit still gets a
      // byte of its own: five digits give three bytes. For an empty string one byte is requested
      // from the pool, while the view keeps length 0.
      const std::size_t count = (static_cast<std::size_t>(stored.length) + 1) / 2;
      auto* decoded = static_cast<uint8_t*>(program.decoded_.allocate(count == 0 ? 1 : count, 1));
      HexDigitsToBytes({bytes, static_cast<std::size_t>(stored.length)}, decoded);
      operand.bytes = {reinterpret_cast<const char*>(decoded), count};
    }
    return end;
  }

  // A string that does not parse as the object parser reads strings: a hex string keeps its
  // digits up to ">" (other bytes passed over), a literal string runs to the end.
  int Unclosed(int at) {
    // For "<4G81>" the G is dropped and the digits 481 make two bytes. A literal string is taken
    // as it stands after its "(", with its escapes left undecoded.
    std::string decoded;
    int end = length;
    if (data[at] == '<') {
      std::string digits;
      int close = at + 1;
      while (close < length && data[close] != '>') {
        if (syntax::IsHexDigit(data[close])) digits.push_back(static_cast<char>(data[close]));
        ++close;
      }
      end = close < length ? close + 1 : length;
      decoded.resize((digits.size() + 1) / 2);
      HexDigitsToBytes(digits, reinterpret_cast<uint8_t*>(decoded.data()));
    } else {
      decoded.assign(reinterpret_cast<const char*>(data + at + 1),
                     static_cast<std::size_t>(length - at - 1));
    }
    CContentOperand& operand = Operand(CContentOperand::Kind::string, at, end);
    operand.inText = inText;
    operand.hex = data[at] == '<';
    // The local buffer goes away on return, so the bytes have to be copied into the program first.
    operand.bytes = Keep(decoded);
    return end;
  }

  // A name without "#" is viewed in place, with no copy; only one with escapes goes through the
  // parser and the pool. A lone "/" gives an empty name.
  int Name(int at) {
    const int end = RegularEnd(at + 1);
    CContentOperand& operand = Operand(CContentOperand::Kind::name, at, end);
    const std::string_view text = Text(at + 1, end);
    if (text.find('#') == std::string_view::npos) {
      operand.bytes = text;
      return end;
    }
    try {
      int consumed = 0;
      const CPdfName name = CPdfName::ParseValue(data + at, length - at, consumed);
      operand.bytes = Keep(name.GetName());
    } catch (const PdfExcpt&) {
      operand.bytes = text;  // an escape that does not read: the characters as they stand
    }
    return end;
  }

  int RegularEnd(int from) const {
    while (from < length && syntax::IsRegular(data[from]))
      ++from;
    return from;
  }
  std::string_view Text(int begin, int end) const {
    return {reinterpret_cast<const char*>(data + begin), static_cast<std::size_t>(end - begin)};
  }
  // Copies bytes into the program's pool, which frees them only with the program. Nothing is
  // allocated for an empty input.
  std::string_view Keep(std::string_view bytes) {
    if (bytes.empty()) return {};
    auto* block = static_cast<char*>(program.decoded_.allocate(bytes.size(), 1));
    std::memcpy(block, bytes.data(), bytes.size());
    return {block, bytes.size()};
  }

  // The reference returned is good only until the next operand is added, since the vector may then
  // move; callers fill it in before that.
  CContentOperand& Operand(CContentOperand::Kind kind, int begin, int end) {
    CContentOperand& operand = program.operands_.emplace_back();
    operand.kind = kind;
    operand.begin = static_cast<uint32_t>(begin);
    operand.end = static_cast<uint32_t>(end);
    return operand;
  }

  // Closes the operation over the operands from `pending` on, then moves `pending` past them. For
  // "/F1 12 Tf" at the start of a stream: two operands from index 0, begin 0, keyword 7, end 9,
  // and `pending` becomes 2.
  void AddOperation(ContentOperator op, uint32_t keyword, uint32_t end) {
    CContentOperation& operation = program.operations_.emplace_back();
    operation.op = op;
    operation.firstOperand = static_cast<uint32_t>(pending);
    operation.operandCount = static_cast<uint32_t>(program.operands_.size() - pending);
    // Without operands `pending` equals the size of the list, so indexing it would read past the
    // end.
    operation.begin = operation.operandCount > 0 ? program.operands_[pending].begin : keyword;
    operation.keyword = keyword;
    operation.end = end;
    pending = program.operands_.size();
  }

  CContentProgram& program;
  const uint8_t* data;
  int length;
  std::size_t pending = 0;  // the first operand of the operation being read
  bool inText = false;
};

std::unique_ptr<CContentProgram> CContentProgram::Parse(std::vector<uint8_t> data) {
  std::unique_ptr<CContentProgram> program(new CContentProgram());
  // The data must be moved in before the parser is made, and must not change afterwards: offsets
  // and views refer to these bytes.
  program->data_ = std::move(data);
  CParser(*program).Run();
  return program;
}

}  // namespace pdf
