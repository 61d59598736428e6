/*
 * Builds the string pieces of a content stream from its parsed program, copies the stream and
 * writes it back out. The constructor makes the pieces, whose codes point into the shared
 * program's bytes; text is filled in later by mapping and lives in this object's own storage.
 * Edits are kept apart from the program, so rendering applies them to a fresh copy of the bytes.
 */
#include "pdf/hyperlinks/PdfContentStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pdf {

const CPdfName& CPdfContentPiece::Font() const {
  static const CPdfName kNone;
  return font != nullptr ? *font : kNone;
}

// Without a zero, find gives npos and substr keeps the whole string; codes "ab\0c" count 2.
// GetPlainText cuts at the same place, so text positions agree with it.
std::size_t CPdfContentPiece::GetPlainLength() const {
  if (mapped) return text.substr(0, text.find(u'\0')).size();
  return codes.substr(0, codes.find('\0')).size();
}

CPdfContentStream::CPdfContentStream(std::shared_ptr<const CContentProgram> program)
    : program(std::move(program)),
      storage(std::max<std::size_t>(this->program->Data().size(), 256)) {
  // The pieces: the string operands of text objects, each with the font the last Tf named
  // (that font stays in force after ET and into the next text object).
  const CPdfName* font = nullptr;
  const std::span<const CContentOperand> operands = this->program->Operands();
  for (const CContentOperation& operation : this->program->Operations()) {
    for (uint32_t i = operation.firstOperand; i < operation.firstOperand + operation.operandCount;
         ++i) {
      const CContentOperand& operand = operands[i];
      if (operand.kind != CContentOperand::Kind::string || !operand.inText) continue;
      // Pieces are added in ascending operand order, which the binary search in TextPositionOf
      // relies on.
      CPdfContentPiece& piece = pieces.emplace_back();
      piece.operand = i;
      piece.codes = operand.bytes;
      piece.font = font;
    }
    if (operation.op == ContentOperator::Tf) {
      for (const CContentOperand& operand : this->program->OperandsOf(operation))
        if (operand.kind == CContentOperand::Kind::name) font = KeepFont(operand.bytes);
    }
  }
}

std::unique_ptr<CPdfContentStream> CPdfContentStream::ParseFromBuf(const uint8_t* buffer,
                                                                   int length, int& consumed) {
  std::vector<uint8_t> data;
  if (buffer != nullptr && length > 0) data.assign(buffer, buffer + length);
  consumed = length > 0 ? length : 0;
  return std::make_unique<CPdfContentStream>(CContentProgram::Parse(std::move(data)));
}

// Each name sits in its own allocation, so the pieces' pointers stay valid when the list grows,
// and equal names share one pointer.
const CPdfName* CPdfContentStream::KeepFont(std::string_view name) {
  for (const std::unique_ptr<CPdfName>& kept : fonts)
    if (std::string_view(kept->GetName()) == name) return kept.get();
  fonts.push_back(std::make_unique<CPdfName>(std::string(name)));
  return fonts.back().get();
}

// The caller's buffer may be reused after this. The storage frees nothing until the stream is
// destroyed, so mapping again adds to it.
std::u16string_view CPdfContentStream::Keep(std::u16string_view units) {
  if (units.empty()) return {};
  auto* block =
      static_cast<char16_t*>(storage.allocate(units.size() * sizeof(char16_t), alignof(char16_t)));
  std::memcpy(block, units.data(), units.size() * sizeof(char16_t));
  return {block, units.size()};
}

std::unique_ptr<IPdfObject> CPdfContentStream::Clone() const {
  auto copy = std::make_unique<CPdfContentStream>(program);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The constructor rebuilt the same pieces in the same order; only the text must be copied, as
    // the source's storage dies with the source.
    copy->pieces[i].text = copy->Keep(pieces[i].text);
    copy->pieces[i].mapped = pieces[i].mapped;
    copy->pieces[i].textStart = pieces[i].textStart;
    // The map is borrowed, so it must outlive the copy too.
    copy->pieces[i].map = pieces[i].map;
  }
  copy->edits = edits;
  copy->page = page;
  copy->mapped = mapped;
  return copy;
}

int CPdfContentStream::GetRenderSize() const {
  return static_cast<int>(std::min<std::size_t>(edits.SizeOver(program->Data()), INT32_MAX));
}

void CPdfContentStream::Render(uint8_t*& buffer, int& length) const {
  const std::string bytes = edits.ApplyTo(program->Data());
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) throw std::bad_alloc();
  // The caller releases the buffer with std::free; one byte is requested for empty output so that
  // null only means failure.
  auto* out = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (out == nullptr) throw std::bad_alloc();
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  buffer = out;
  length = static_cast<int>(bytes.size());
}

}  // namespace pdf
