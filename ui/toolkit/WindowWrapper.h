// wxWindowWrapper: the layout part of a platform control the program creates but does not
// subclass (the list view). Create the control, then Attach its handle; sizers can then hold
// the wrapper like any other window:
//   HWND list = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | ..., 0, 0, 0, 0, parent,
//                                 reinterpret_cast<HMENU>(12), instance, nullptr);
//   m_listWrapper.Attach(list);
//   sizer->Add(&m_listWrapper, 1, EXPAND);
// The control's own messages are not seen: detach before destroying the control yourself
// (the wrapper also detaches when it is destroyed).
#pragma once

#include "ui/toolkit/WindowImplBase.h"

namespace ostrel::ui {

class wxWindowWrapper : public wxWindowImplBase {
 public:
  wxWindowWrapper() = default;
  explicit wxWindowWrapper(HWND control) { Attach(control); }
};

}  // namespace ostrel::ui
