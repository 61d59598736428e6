/*
 * Walks a page's content operations and records where each shown glyph lands on the page. Run
 * sends every operation through a handler table; handlers change the graphics and text state, and
 * the show operators turn that state into one run plus a glyph per character code, appended to the
 * layout. A form drawn with Do re-enters Run with the same interpreter, so its state, stack and
 * resource scope are set up before and put back after. A run's matrix is fixed when it begins;
 * within the run only the pen moves, and the text matrix catches up at its end.
 */
#include "pdf/hyperlinks/ContentInterpreter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "pdf/hyperlinks/ContentProgram.h"
#include "pdf/hyperlinks/PdfFont.h"

namespace pdf {

// Points are row vectors, so the product applies m first and n second: a translation by 10 times a
// scaling by 2 moves the origin to 20, not 10.
CMatrix Multiply(const CMatrix& m, const CMatrix& n) {
  return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
          m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
          m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

std::array<double, 2> Transform(const CMatrix& m, double x, double y) {
  return {x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]};
}

namespace {

// A reader's stand-in for a glyph whose width nothing gives: half an em, so that the pen
// still moves on.
constexpr double kUnknownAdvance = 0.5;

CMatrix Translation(double tx, double ty) {
  return {1, 0, 0, 1, tx, ty};
}

struct CTextState {
  const CPdfFont* font = nullptr;
  std::string_view fontName;
  double size = 0;
  double charSpacing = 0;
  double wordSpacing = 0;
  double scale = 1;
  double leading = 0;
  double rise = 0;
};

// What q saves and Q brings back. The text and line matrices are kept outside it, so q and Q leave
// them alone.
struct CGraphicsState {
  CMatrix ctm = kIdentityMatrix;
  CTextState text;
};

class CInterpreter {
 public:
  CInterpreter(IContentResources& resources, CPageLayout& layout)
      : resources(resources), layout(layout) {}

  void RunPage(const CContentProgram& page, const CPdfDictionary* pageResources) {
    // About a glyph for every two bytes of string operands.
    std::size_t codes = 0;
    for (const CContentOperand& operand : page.Operands())
      if (operand.kind == CContentOperand::Kind::string) codes += operand.bytes.size();
    layout.glyphs.reserve(codes);
    Run(page, pageResources, 0);
  }

 private:
  using Handler = void (CInterpreter::*)(const CContentOperation&);

  // Runs one program (the page's, or a form's) in the state as it stands.
  void Run(const CContentProgram& program, const CPdfDictionary* scope, int32_t objectNumber) {
    // Forms nest through OnDraw, and the handlers read these members to find operands and
    // resources; the caller's values must be back before its next operation runs.
    const CContentProgram* outerProgram = current;
    const CPdfDictionary* outerScope = scopeResources;
    const uint32_t outerIndex = programIndex;
    const uint32_t outerDrawing = drawing;
    current = &program;
    scopeResources = scope;
    programIndex = ProgramIndex(program, objectNumber);
    // Every execution gets a new number, so a form drawn twice has one program index but two
    // drawing numbers.
    drawing = drawings++;
    for (const CContentOperation& operation : program.Operations()) {
      // Operators without an entry in the table are skipped.
      const Handler handler = kHandlers[static_cast<std::size_t>(operation.op)];
      if (handler != nullptr) (this->*handler)(operation);
    }
    current = outerProgram;
    scopeResources = outerScope;
    programIndex = outerIndex;
    drawing = outerDrawing;
  }

  // Lists each program once, recognised by its address; a form drawn again gets the index it
  // already has.
  uint32_t ProgramIndex(const CContentProgram& program, int32_t objectNumber) {
    for (std::size_t i = 0; i < layout.programs.size(); ++i)
      if (layout.programs[i].program == &program) return static_cast<uint32_t>(i);
    layout.programs.push_back({&program, objectNumber});
    return static_cast<uint32_t>(layout.programs.size() - 1);
  }

  std::span<const CContentOperand> OperandsOf(const CContentOperation& operation) const {
    return current->OperandsOf(operation);
  }

  // The last `N` numbers among the operands, as a reader pops them; false when fewer.
  template <std::size_t N>
  bool Numbers(const CContentOperation& operation, std::array<double, N>& values) const {
    const std::span<const CContentOperand> operands = OperandsOf(operation);
    std::size_t found = 0;
    // Reads from the back but fills values from its end, so the order is kept: operands 9 1 2 with
    // N = 2 give {1, 2}. Operands of other kinds are passed over. On false the array may be partly
    // filled, so callers use it only after a true result.
    for (std::size_t i = operands.size(); i > 0 && found < N; --i) {
      if (operands[i - 1].kind != CContentOperand::Kind::number) continue;
      values[N - 1 - found] = operands[i - 1].number;
      ++found;
    }
    return found == N;
  }

  // --- graphics state ---
  void OnSave(const CContentOperation&) {
    // A q past the limit is only counted, so that its Q is not taken for that of an earlier q.
    if (stack.size() >= static_cast<std::size_t>(kMaxStateDepth)) {
      ++unsaved;
      return;
    }
    stack.push_back(state);
  }
  void OnRestore(const CContentOperation&) {
    // Uncounted levels are the innermost ones, so their Qs come first and must not pop the stack.
    if (unsaved > 0) {
      --unsaved;
      return;
    }
    if (stack.size() <= floor) return;  // a Q without its q, or one of a form's callers
    state = stack.back();
    stack.pop_back();
  }
  void OnConcat(const CContentOperation& operation) {
    std::array<double, 6> m{};
    // The new matrix goes on the left: it acts on coordinates before the matrix already in force.
    if (Numbers(operation, m)) state.ctm = Multiply(m, state.ctm);
  }

  // --- text objects and positions ---
  void OnBeginText(const CContentOperation&) {
    textMatrix = kIdentityMatrix;
    lineMatrix = kIdentityMatrix;
  }
  void OnEndText(const CContentOperation&) {}
  void MoveLine(double tx, double ty) {
    // Moves from the start of the current line, not from the pen: two moves of (0, -12) end at -24
    // however much text was shown between them.
    lineMatrix = Multiply(Translation(tx, ty), lineMatrix);
    textMatrix = lineMatrix;
  }
  void OnMove(const CContentOperation& operation) {
    std::array<double, 2> t{};
    if (Numbers(operation, t)) MoveLine(t[0], t[1]);
  }
  void OnMoveSettingLeading(const CContentOperation& operation) {
    std::array<double, 2> t{};
    if (!Numbers(operation, t)) return;
    // The sign flips because leading counts downwards: a move of (0, -14) sets leading 14, and the
    // next T* again moves by -14.
    state.text.leading = -t[1];
    MoveLine(t[0], t[1]);
  }
  void OnNextLine(const CContentOperation&) { MoveLine(0, -state.text.leading); }
  void OnSetMatrix(const CContentOperation& operation) {
    std::array<double, 6> m{};
    if (!Numbers(operation, m)) return;
    textMatrix = m;
    lineMatrix = m;
  }

  // --- text state ---
  template <double CTextState::*Field>
  void OnNumber(const CContentOperation& operation) {
    std::array<double, 1> value{};
    if (Numbers(operation, value)) state.text.*Field = value[0];
  }
  void OnScale(const CContentOperation& operation) {
    std::array<double, 1> value{};
    // The operand is a percentage: 50 gives 0.5.
    if (Numbers(operation, value)) state.text.scale = value[0] / 100;
  }
  void OnFont(const CContentOperation& operation) {
    const std::span<const CContentOperand> operands = OperandsOf(operation);
    const CContentOperand* name = nullptr;
    for (const CContentOperand& operand : operands)
      if (operand.kind == CContentOperand::Kind::name) name = &operand;
    std::array<double, 1> size{};
    // Checked before any change, so an incomplete Tf leaves the previous font and size in force.
    if (name == nullptr || !Numbers(operation, size)) return;
    // Looked up now, in the scope where the font is selected; a form that inherits the text state
    // keeps this font even if its own resources use the name otherwise.
    state.text.font = FontNamed(name->bytes);
    state.text.fontName = name->bytes;
    state.text.size = size[0];
  }

  // The fonts a page selects are few: the last ones asked for are kept.
  const CPdfFont* FontNamed(std::string_view name) {
    // The resources are part of the key, since a form may give the same name to another font.
    for (const CKnownFont& known : knownFonts)
      if (known.resources == scopeResources && known.name == name) return known.font;
    const CPdfFont* font = resources.Font(scopeResources, name);
    // At 16 entries the oldest one added makes room, whether or not it was used lately.
    if (knownFonts.size() >= 16) knownFonts.erase(knownFonts.begin());
    knownFonts.push_back({scopeResources, name, font});
    return font;
  }

  // --- showing text ---
  void OnShow(const CContentOperation& operation) {
    const CContentOperand* string = LastString(operation);
    // Without a string no run is recorded.
    if (string == nullptr) return;
    BeginRun(operation);
    ShowString(*string);
    EndRun();
  }
  void OnShowArray(const CContentOperation& operation) {
    BeginRun(operation);
    const std::span<const CContentOperand> operands = OperandsOf(operation);
    for (std::size_t i = 0; i < operands.size(); ++i) {
      const CContentOperand& operand = operands[i];
      if (operand.kind == CContentOperand::Kind::string) {
        ShowString(operand);
      } else if (operand.kind == CContentOperand::Kind::number) {
        // Numbers move the pen between strings; several in a row add up before the next glyph.
        Displace(operand.number);
      }
    }
    EndRun();
  }
  void OnNextLineShow(const CContentOperation& operation) {
    // The line moves even when no string follows to be shown.
    MoveLine(0, -state.text.leading);
    OnShow(operation);
  }
  void OnSpacedNextLineShow(const CContentOperation& operation) {
    std::array<double, 2> spacing{};
    // Numbers passes over the string, which comes last, and yields word spacing before character
    // spacing. If a number is missing, the old spacing stands and the string is still shown.
    if (Numbers(operation, spacing)) {
      state.text.wordSpacing = spacing[0];
      state.text.charSpacing = spacing[1];
    }
    OnNextLineShow(operation);
  }

  static const CContentOperand* LastStringOf(std::span<const CContentOperand> operands) {
    for (std::size_t i = operands.size(); i > 0; --i)
      if (operands[i - 1].kind == CContentOperand::Kind::string) return &operands[i - 1];
    return nullptr;
  }
  const CContentOperand* LastString(const CContentOperation& operation) const {
    return LastStringOf(OperandsOf(operation));
  }

  void BeginRun(const CContentOperation& operation) {
    CShowRun& run = layout.runs.emplace_back();
    run.program = programIndex;
    // The index comes from pointer arithmetic, so the operation must be an element of the current
    // program's own list, not a copy.
    run.operation = static_cast<uint32_t>(&operation - current->Operations().data());
    run.drawing = drawing;
    const CTextState& text = state.text;
    // ShowString dereferences this pointer, so with no font selected the resources are asked for
    // one under an empty name.
    run.font = text.font != nullptr ? text.font : resources.Font(scopeResources, {});
    run.fontName = text.fontName;
    run.fontSize = text.size;
    run.charSpacing = text.charSpacing;
    run.wordSpacing = text.wordSpacing;
    run.scale = text.scale;
    run.rise = text.rise;
    // Text space to user space as of the run's start. Font size, horizontal scale and rise are not
    // in it; ShowString applies them glyph by glyph.
    run.textToUser = Multiply(textMatrix, state.ctm);
    run.unitLength = std::hypot(run.textToUser[0], run.textToUser[1]);
    // A matrix that collapses the horizontal axis has no direction; the run then keeps its default
    // one, and the division by nearly zero is avoided.
    if (run.unitLength > 1e-12) {
      run.directionX = run.textToUser[0] / run.unitLength;
      run.directionY = run.textToUser[1] / run.unitLength;
    }
    runIndex = static_cast<uint32_t>(layout.runs.size() - 1);
    // The text matrix is already part of textToUser, so the pen counts from zero in each run.
    pen = 0;
    penY = 0;
    displaced = 0;
    const CMatrix& m = run.textToUser;
    // The length of the em's upright side after the transform: size 12 under a matrix that doubles
    // heights gives 24. A negative font size still gives a positive height.
    emHeight = static_cast<float>(std::abs(text.size) * std::hypot(m[2], m[3]));
  }
  // BeginRun sets the pen to zero, so without this step the next string would be laid over this
  // one. The line matrix stays put, so a later Td still starts from the line's beginning.
  void EndRun() {
    // The text matrix moves on by what was shown.
    textMatrix = Multiply(Translation(pen, penY), textMatrix);
  }

  void Displace(double thousandths) {
    const CTextState& text = state.text;
    // Positive numbers pull the pen back: 250 at size 12 and scale 1 moves it by -3.
    pen -= thousandths / 1000 * text.size * text.scale;
    displaced += thousandths;
  }

  void ShowString(const CContentOperand& string) {
    // This reference stays valid because no run is added while a string is being shown.
    const CShowRun& run = layout.runs[runIndex];
    const CPdfFont& font = *run.font;
    const CTextState& text = state.text;
    const std::string_view bytes = string.bytes;
    const uint32_t operand = static_cast<uint32_t>(&string - current->Operands().data());
    // A simple font is read from its tables, without a call per code.
    const bool vertical = font.IsVertical();
    const CPdfFont::CSimpleCodes simple = vertical ? CPdfFont::CSimpleCodes() : font.SimpleCodes();
    const CMatrix& m = run.textToUser;
    for (std::size_t at = 0; at < bytes.size();) {
      uint32_t code = 0;
      std::size_t length = 1;
      std::optional<double> width;
      CPlacedGlyph& glyph = layout.glyphs.emplace_back();
      if (simple.texts != nullptr) {
        code = static_cast<uint8_t>(bytes[at]);
        // Neighbouring offsets bound each text: starts 7 and 9 give two units from 7 on, equal
        // starts give an empty text. Code 255 reads entry 256, so the table needs one entry more
        // than there are codes.
        glyph.text = std::u16string_view(simple.texts + simple.textStart[code],
                                         simple.textStart[code + 1] - simple.textStart[code]);
        if (simple.widths) width = simple.advances[code];
      } else {
        // The length returned here advances the loop, so it must be at least 1.
        length = font.NextCode(bytes, at, code);
        glyph.text = font.Text(code);
        width = font.Advance(code);
      }
      glyph.run = runIndex;
      glyph.operand = operand;
      glyph.offset = static_cast<uint32_t>(at);
      glyph.length = static_cast<uint16_t>(length);
      glyph.code = code;
      glyph.known = width.has_value();
      // Word spacing goes by the code, not the text: the single byte 32 gets it, a two-byte code
      // of value 32 does not.
      const double spacing = text.charSpacing + (length == 1 && code == 32 ? text.wordSpacing : 0);
      const double y = penY + text.rise;
      // The pen plus rise taken through the run's matrix, before the pen moves past the glyph.
      const double startX = pen * m[0] + y * m[2] + m[4];
      const double startY = pen * m[1] + y * m[3] + m[5];
      // The glyph after a TJ number carries the displacement; clearing it keeps the following
      // glyphs at 0.
      glyph.displacement = static_cast<float>(displaced);
      displaced = 0;
      if (vertical) {
        // Vertical writing moves the pen down by the em and the spacing.
        penY -= text.size + spacing;
        // The step taken was the em, not the width from the font, so the glyph does not count as
        // measured.
        glyph.known = false;
      } else {
        // Scale covers the spacing as well: width 0.6 at size 10 with character spacing 1 and
        // scale 0.5 moves the pen by (6 + 1) * 0.5 = 3.5. An unknown width counts as half an em.
        pen += (width.value_or(kUnknownAdvance) * text.size + spacing) * text.scale;
      }
      const double endY = penY + text.rise;
      glyph.x = static_cast<float>(startX);
      glyph.y = static_cast<float>(startY);
      // Taken after the pen moved, so the end point includes character and word spacing.
      glyph.endX = static_cast<float>(pen * m[0] + endY * m[2] + m[4]);
      glyph.endY = static_cast<float>(pen * m[1] + endY * m[3] + m[5]);
      glyph.size = emHeight;
      at += length;
    }
  }

  // --- forms ---
  void OnDraw(const CContentOperation& operation) {
    const std::span<const CContentOperand> operands = OperandsOf(operation);
    const CContentOperand* name = nullptr;
    for (const CContentOperand& operand : operands)
      if (operand.kind == CContentOperand::Kind::name) name = &operand;
    if (name == nullptr || depth >= kMaxFormDepth) return;
    const std::optional<IContentResources::CForm> form =
        resources.Form(scopeResources, name->bytes);
    if (!form || form->program == nullptr) return;
    // A form that draws itself, directly or through others, is stopped here; drawing one form
    // several times in succession is allowed.
    if (std::find(chain.begin(), chain.end(), form->program) != chain.end()) return;
    // Drawn as if between q and Q, with its matrix; its text matrices are its own.
    const CGraphicsState saved = state;
    const CMatrix savedText = textMatrix;
    const CMatrix savedLine = lineMatrix;
    const std::size_t savedDepth = stack.size();
    const std::size_t savedFloor = floor;
    const int savedUnsaved = unsaved;
    // Raising the floor keeps surplus Qs in the form from popping the caller's saved states, and
    // the count of unsaved levels starts afresh for the same reason.
    floor = stack.size();
    unsaved = 0;
    // The form's matrix acts first, then the caller's. The rest of the state, font included, is
    // inherited.
    state.ctm = Multiply(form->matrix, state.ctm);
    chain.push_back(form->program);
    ++depth;
    // A form without resources of its own looks names up in those of the program that draws it.
    Run(*form->program, form->resources != nullptr ? form->resources : scopeResources,
        form->objectNumber);
    --depth;
    chain.pop_back();
    // Drops states the form saved and never restored. The floor kept the stack from getting
    // shorter than this, so resize only removes.
    stack.resize(savedDepth);
    floor = savedFloor;
    unsaved = savedUnsaved;
    state = saved;
    textMatrix = savedText;
    lineMatrix = savedLine;
  }

  // Relies on inlineImage being the last enumerator; an operator added after it would index past
  // the table.
  static constexpr std::size_t kOperatorCount =
      static_cast<std::size_t>(ContentOperator::inlineImage) + 1;
  // Built at compile time and indexed by operator. Entries not set below stay null, which Run
  // takes as nothing to do.
  static constexpr std::array<Handler, kOperatorCount> kHandlers = [] {
    std::array<Handler, kOperatorCount> handlers{};
    auto set = [&](ContentOperator op, Handler handler) {
      handlers[static_cast<std::size_t>(op)] = handler;
    };
    set(ContentOperator::q, &CInterpreter::OnSave);
    set(ContentOperator::Q, &CInterpreter::OnRestore);
    set(ContentOperator::cm, &CInterpreter::OnConcat);
    set(ContentOperator::BT, &CInterpreter::OnBeginText);
    set(ContentOperator::ET, &CInterpreter::OnEndText);
    set(ContentOperator::Tc, &CInterpreter::OnNumber<&CTextState::charSpacing>);
    set(ContentOperator::Tw, &CInterpreter::OnNumber<&CTextState::wordSpacing>);
    set(ContentOperator::Tz, &CInterpreter::OnScale);
    set(ContentOperator::TL, &CInterpreter::OnNumber<&CTextState::leading>);
    set(ContentOperator::Ts, &CInterpreter::OnNumber<&CTextState::rise>);
    set(ContentOperator::Tf, &CInterpreter::OnFont);
    set(ContentOperator::Td, &CInterpreter::OnMove);
    set(ContentOperator::TD, &CInterpreter::OnMoveSettingLeading);
    set(ContentOperator::Tm, &CInterpreter::OnSetMatrix);
    set(ContentOperator::TStar, &CInterpreter::OnNextLine);
    set(ContentOperator::Tj, &CInterpreter::OnShow);
    set(ContentOperator::TJ, &CInterpreter::OnShowArray);
    set(ContentOperator::quote, &CInterpreter::OnNextLineShow);
    set(ContentOperator::doubleQuote, &CInterpreter::OnSpacedNextLineShow);
    set(ContentOperator::Do, &CInterpreter::OnDraw);
    return handlers;
  }();

  IContentResources& resources;
  CPageLayout& layout;
  struct CKnownFont {
    const CPdfDictionary* resources;
    std::string_view name;
    const CPdfFont* font;
  };
  std::vector<CKnownFont> knownFonts;
  CGraphicsState state;
  // Shared by the page and all forms being drawn; floor marks where the innermost form's part
  // begins.
  std::vector<CGraphicsState> stack;
  std::size_t floor = 0;  // the saved states below it are a caller's: Q does not reach them
  int unsaved = 0;        // q past the depth limit, not yet matched by a Q
  CMatrix textMatrix = kIdentityMatrix;
  CMatrix lineMatrix = kIdentityMatrix;
  const CContentProgram* current = nullptr;
  const CPdfDictionary* scopeResources = nullptr;
  uint32_t programIndex = 0;
  uint32_t drawing = 0;
  // The next drawing number; it only grows, also across nested forms.
  uint32_t drawings = 0;
  std::vector<const CContentProgram*> chain;  // the forms being drawn, outermost first
  int depth = 0;
  // The show operation being run.
  uint32_t runIndex = 0;
  double pen = 0;        // text space, from where the run started
  double penY = 0;       // moved by vertical writing only
  double displaced = 0;  // TJ displacements since the run's last glyph
  float emHeight = 0;
};

}  // namespace

// Each call starts with a new interpreter, so no state passes from page to page. Runs and glyphs
// are appended to whatever the layout already holds.
void LayOutPage(const CContentProgram& program, const CPdfDictionary* resources,
                IContentResources& fonts, CPageLayout& layout) {
  CInterpreter(fonts, layout).RunPage(program, resources);
}

}  // namespace pdf
