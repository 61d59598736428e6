#include "ui/app/MessageDialog.h"

#include <commctrl.h>

#include "session/MessageTexts.h"

namespace ostrel::app {
namespace {

std::wstring Wide(const std::u16string& text) {
  return std::wstring(text.begin(), text.end());
}

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Looked up at run time: only the common controls of version 6 (which the manifest asks
// for) have it.
TaskDialogIndirectFunction FindTaskDialog() {
  HMODULE controls = ::GetModuleHandleW(L"comctl32.dll");
  if (controls == nullptr) return nullptr;
  return reinterpret_cast<TaskDialogIndirectFunction>(
      reinterpret_cast<void*>(::GetProcAddress(controls, "TaskDialogIndirect")));
}

HRESULT CALLBACK OnTaskDialogEvent(HWND dialog, UINT event, WPARAM, LPARAM, LONG_PTR data) {
  // An error after a job that ran while the user worked elsewhere comes to the front.
  if (event == TDN_CREATED && data != 0) ::SetForegroundWindow(dialog);
  return S_OK;
}

MessageAnswer FromButton(int button) {
  if (button == IDYES) return MessageAnswer::Yes;
  if (button == IDNO) return MessageAnswer::No;
  return MessageAnswer::Ok;
}

}  // namespace

std::wstring CMessageDialog::PlainText(const CSessionMessage& message) {
  std::wstring text = Wide(message.text);
  for (const std::u16string* part : {&message.advice, &message.details}) {
    if (!part->empty()) text += L"\r\n\r\n" + Wide(*part);
  }
  return text;
}

MessageAnswer CMessageDialog::Show(HWND owner, const CSessionMessage& message) {
  const bool question = message.style == MessageStyle::YesNo;
  const std::wstring caption = Wide(message.caption);
  static const TaskDialogIndirectFunction taskDialog = FindTaskDialog();
  if (taskDialog != nullptr) {
    // The first line stands out as the instruction; the rest of the text, then the advice,
    // below it.
    std::wstring instruction = Wide(message.text);
    std::wstring content;
    if (const size_t cut = instruction.find(L"\r\n"); cut != std::wstring::npos) {
      content = instruction.substr(cut + 2);
      instruction.resize(cut);
    }
    if (!message.advice.empty())
      content += (content.empty() ? L"" : L"\r\n\r\n") + Wide(message.advice);
    const std::wstring details = Wide(message.details);
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags =
        TDF_POSITION_RELATIVE_TO_WINDOW | (question ? 0 : TDF_ALLOW_DIALOG_CANCELLATION);
    config.dwCommonButtons = question ? TDCBF_YES_BUTTON | TDCBF_NO_BUTTON : TDCBF_OK_BUTTON;
    config.pszWindowTitle = caption.c_str();
    switch (message.style) {
      case MessageStyle::Ok:
      case MessageStyle::OkForeground:
        config.pszMainIcon = TD_ERROR_ICON;
        break;
      case MessageStyle::YesNo:
      case MessageStyle::Warning:
        config.pszMainIcon = TD_WARNING_ICON;
        break;
      case MessageStyle::Information:
        config.pszMainIcon = TD_INFORMATION_ICON;
        break;
    }
    config.pszMainInstruction = instruction.c_str();
    if (!content.empty()) config.pszContent = content.c_str();
    if (!details.empty()) {
      config.pszExpandedInformation = details.c_str();
      config.pszCollapsedControlText = reinterpret_cast<const wchar_t*>(texts::kShowDetails);
      config.pszExpandedControlText = reinterpret_cast<const wchar_t*>(texts::kHideDetails);
    }
    // One stray Enter must not answer a question with Yes.
    config.nDefaultButton = question ? IDNO : IDOK;
    config.pfCallback = OnTaskDialogEvent;
    config.lpCallbackData = message.style == MessageStyle::OkForeground ? 1 : 0;
    int button = 0;
    if (SUCCEEDED(taskDialog(&config, &button, nullptr, nullptr))) return FromButton(button);
  }
  UINT flags = MB_OK | MB_ICONERROR;
  if (message.style == MessageStyle::OkForeground) flags |= MB_SETFOREGROUND;
  if (question) flags = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
  if (message.style == MessageStyle::Warning) flags = MB_OK | MB_ICONWARNING;
  if (message.style == MessageStyle::Information) flags = MB_OK | MB_ICONINFORMATION;
  return FromButton(::MessageBoxW(owner, PlainText(message).c_str(), caption.c_str(), flags));
}

}  // namespace ostrel::app
