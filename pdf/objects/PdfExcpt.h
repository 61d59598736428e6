#pragma once

#include <string>

namespace pdf {

// The single error type of the PDF engine, thrown by value and caught by reference.
// `function` names where the error was raised ("CPdfDictionary::ParseFromBuf()", a
// processing stage, or "unknown"); `message` is the reason, the only part shown to users.
class PdfExcpt {
 public:
  explicit PdfExcpt(std::string message);
  PdfExcpt(std::string function, std::string message);

  const std::string& GetFunction() const { return function_; }
  const std::string& GetMessage() const { return message_; }

 private:
  std::string function_;
  std::string message_;
};

}  // namespace pdf
