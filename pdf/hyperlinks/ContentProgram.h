// A content stream read once into its operations, as a reader executes it: each operator with
// its operands and where both stand in the stream's bytes. The text model, the interpreter
// that places the glyphs and the replacement writer all read this one list; nothing else cuts
// content into tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string_view>
#include <vector>

namespace pdf {

// The operators the text and its place depend on; `other` stands for every other one.
enum class ContentOperator : uint8_t {
  other,
  q,
  Q,
  cm,
  BT,
  ET,
  Tc,
  Tw,
  Tz,
  TL,
  Tf,
  Tr,
  Ts,
  Td,
  TD,
  Tm,
  TStar,
  Tj,
  TJ,
  quote,
  doubleQuote,
  Do,
  inlineImage,  // BI ... ID ... EI, one operation
};

ContentOperator ContentOperatorOf(std::string_view keyword);

struct CContentOperand {
  enum class Kind : uint8_t {
    number,
    name,
    string,
    arrayStart,
    arrayEnd,
    dictStart,
    dictEnd,
    other
  };
  Kind kind = Kind::other;
  bool hex = false;     // a string written in hexadecimal form
  bool inText = false;  // a string inside a text object (BT ... ET)
  bool unread = false;  // a number token that does not read as a number
  uint32_t begin = 0;   // the operand's bytes in the stream: [begin, end)
  uint32_t end = 0;
  double number = 0;  // a number's value (0 for one that does not read as a number)
  // A string's decoded bytes (its character codes), a name's characters without the "/" and
  // with #xx escapes decoded; borrowed from the program.
  std::string_view bytes;
};

struct CContentOperation {
  ContentOperator op = ContentOperator::other;
  uint32_t firstOperand = 0;  // index into the program's operands
  uint32_t operandCount = 0;
  uint32_t begin = 0;    // where its first operand starts (its keyword, when it has none)
  uint32_t keyword = 0;  // where its keyword starts
  uint32_t end = 0;      // after its keyword (after EI for an inline image)
};

class CContentProgram {
 public:
  // Reads `data` (the content's bytes, kept by the program). Never fails: what does not
  // parse is read as readers read it (a string that is not closed runs to the end, a stray
  // delimiter is an operand of no kind). Operands after the last operator form an
  // operation of their own with op `other` and an empty keyword at the end.
  static std::unique_ptr<CContentProgram> Parse(std::vector<uint8_t> data);

  CContentProgram(const CContentProgram&) = delete;
  CContentProgram& operator=(const CContentProgram&) = delete;

  std::string_view Data() const {
    return {reinterpret_cast<const char*>(data_.data()), data_.size()};
  }
  std::span<const CContentOperation> Operations() const { return operations_; }
  std::span<const CContentOperand> Operands() const { return operands_; }
  std::span<const CContentOperand> OperandsOf(const CContentOperation& operation) const {
    return std::span<const CContentOperand>(operands_).subspan(operation.firstOperand,
                                                               operation.operandCount);
  }
  // The bytes of an operation or operand as they stand in the stream.
  std::string_view Text(uint32_t begin, uint32_t end) const {
    return Data().substr(begin, end - begin);
  }
  std::string_view KeywordOf(const CContentOperation& operation) const {
    return Text(operation.keyword, operation.end);
  }

 private:
  CContentProgram() = default;
  class CParser;

  std::vector<uint8_t> data_;
  std::pmr::monotonic_buffer_resource decoded_;  // strings and names with escapes
  std::vector<CContentOperand> operands_;
  std::vector<CContentOperation> operations_;
};

// The value of a number token as the object parser reads it; nullopt-free: a token that does
// not read as a number gives 0 and `ok` false.
double ReadContentNumber(std::string_view text, bool& ok);

}  // namespace pdf
