#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace pdf {

// What kind of failure a PdfExcpt reports, for callers that must act on it (a wrong password
// asks again, an I/O failure names the file) rather than only show the message.
enum class PdfErrorCode {
  kMalformed,       // the bytes do not form what the format requires (the default)
  kWrongPassword,   // the password does not open the document
  kUnsupported,     // valid PDF, but a feature this engine does not handle (an encryption kind)
  kInvalidRequest,  // the caller asked for something impossible (a bad search or replacement)
  kIo,              // the system refused to read or write a file
  kCancelled,       // a progress report was refused where the operation cannot return early
  kOutOfMemory,     // memory ran out
};

// The single error type of the PDF engine, thrown by value and caught by reference.
// `function` names where the error was raised ("CPdfDictionary::ParseFromBuf()", a
// processing stage, or "unknown"); `message` is the reason, the only part shown to users, and
// also what() returns. The code and, where known, the object number and byte offset of the
// failing part are context for callers and for details shown below the message.
class PdfExcpt : public std::runtime_error {
 public:
  explicit PdfExcpt(std::string message);
  PdfExcpt(std::string function, std::string message);
  PdfExcpt(PdfErrorCode code, std::string function, std::string message);

  const std::string& GetFunction() const { return function_; }
  const std::string& GetMessage() const { return message_; }
  PdfErrorCode GetCode() const { return code_; }
  // The object the failure belongs to, and the byte offset in the loaded file (or in the
  // buffer a parser was given) where it was met; empty when not known.
  const std::optional<int32_t>& GetObjectNumber() const { return objectNumber_; }
  const std::optional<int64_t>& GetOffset() const { return offset_; }

  // Add context on the way up; a value set closer to the failure is kept.
  PdfExcpt& SetObjectNumberIfUnknown(int32_t number);
  PdfExcpt& SetOffsetIfUnknown(int64_t offset);
  // The failing part was given bytes starting `base` bytes into a larger buffer: the offset
  // becomes one into that buffer (`base` itself when none was known).
  PdfExcpt& AddOffsetBase(int64_t base);

  // Free text that says more than the fixed message: for a file that cannot be written, its
  // path and the system's reason ("/no/such/dir/out.pdf: No such file or directory").
  const std::string& GetDetail() const { return detail_; }
  PdfExcpt& SetDetail(std::string detail);

  // What is known beyond the message, for a line below it: the detail, then "object 12, byte
  // 3456, in CPdfDocument::Load()" when a place is known; empty when neither is.
  std::string DescribeContext() const;

 private:
  std::string function_;
  std::string message_;
  PdfErrorCode code_ = PdfErrorCode::kMalformed;
  std::optional<int32_t> objectNumber_;
  std::optional<int64_t> offset_;
  std::string detail_;
};

}  // namespace pdf
