#pragma once

// Small helpers shared by the object-layer tests: parse from a string literal, render to
// a string, and check the two fields of a PdfExcpt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/objects/PdfExcpt.h"
#include "pdf/objects/PdfRenderable.h"

namespace pdf::testing {

inline const uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

// Parses `text` with T::ParseFromBuf; `consumed` receives the bytes used.
template <typename T>
std::unique_ptr<T> Parse(std::string_view text, int* consumed = nullptr) {
  int used = -1;
  auto object = T::ParseFromBuf(Bytes(text), static_cast<int>(text.size()), used);
  if (consumed != nullptr) *consumed = used;
  return object;
}

// Renders and frees the block; also checks that the estimate covers the text (it need not
// for a name whose escapes more than double it: containers double their parts' estimates).
inline std::string RenderText(const IPdfRenderable& object, bool checkEstimate = true) {
  uint8_t* buffer = nullptr;
  int length = -1;
  object.Render(buffer, length);
  std::string text = length > 0 ? std::string(reinterpret_cast<char*>(buffer), length) : "";
  std::free(buffer);
  if (checkEstimate) {
    EXPECT_LE(length, object.GetRenderSize()) << text;
  }
  return text;
}

struct ErrorFields {
  std::string function;
  std::string message;
};

// The fields of the PdfExcpt `action` throws (empty function "none" when it does not).
template <typename Action>
ErrorFields CaptureError(Action&& action) {
  try {
    action();
  } catch (const PdfExcpt& error) {
    return {error.GetFunction(), error.GetMessage()};
  }
  return {"none", ""};
}

}  // namespace pdf::testing
