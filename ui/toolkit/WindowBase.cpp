/*
 * Ties C++ objects to Win32 windows. Create registers the window class on first use and passes the
 * object as creation parameter; StaticWindowProc stores it with the window at WM_NCCREATE and then
 * forwards messages to the virtual WindowProc until WM_NCDESTROY cuts the tie. Messages that come
 * before the tie exists are served through two thread-local variables, which Create sets around
 * CreateWindowExW.
 */
#include "ui/toolkit/WindowBase.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace ostrel::ui {
namespace {

// The object whose window is being created on this thread: messages that arrive before
// WM_NCCREATE (WM_GETMINMAXINFO of a frame) still get its superclass's default processing.
thread_local CWindowBase* t_creating = nullptr;
thread_local WNDPROC t_creatingSuperProc = nullptr;

// Registers the class once; returns the superclass procedure (null for plain classes), or
// false when registration failed.
bool RegisterWindowClass(const WindowClassInfo& info, WNDPROC proc, WNDPROC* superProc) {
  // Shared by all threads. The map keeps the superclass procedure too, because each further object
  // of the class needs it for its own m_superProc.
  static std::mutex mutex;
  static std::map<std::wstring, WNDPROC> registered;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = registered.find(info.name);
  if (found != registered.end()) {
    *superProc = found->second;
    return true;
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  WNDPROC base = nullptr;
  if (info.superClass != nullptr) {
    // Starts from the platform class's own description, so its style, cursor and extra window
    // bytes, which its procedure relies on, carry over. The style and background in info are not
    // used in this case.
    if (!::GetClassInfoExW(nullptr, info.superClass, &wc)) return false;
    base = wc.lpfnWndProc;
    wc.style &= ~CS_GLOBALCLASS;
  } else {
    wc.style = info.style;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = info.background;
  }
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleInstance();
  wc.lpszClassName = info.name;
  wc.lpszMenuName = nullptr;
  if (!::RegisterClassExW(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  registered.emplace(info.name, base);
  *superProc = base;
  return true;
}

}  // namespace

HINSTANCE GetModuleInstance() {
  return ::GetModuleHandleW(nullptr);
}

CWindowBase::~CWindowBase() {
  if (m_hwnd != nullptr && ::IsWindow(m_hwnd)) {
    // The derived parts are gone: the window's last messages get default processing only.
    ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    // The member is cleared before the call, so GetHwnd already returns null while the window is
    // being destroyed.
    HWND window = m_hwnd;
    m_hwnd = nullptr;
    ::DestroyWindow(window);
  }
}

HWND CWindowBase::Create(const CreateArgs& args) {
  if (m_hwnd != nullptr) return nullptr;
  const WindowClassInfo info = GetWindowClassInfo();
  if (!RegisterWindowClass(info, &CWindowBase::StaticWindowProc, &m_superProc)) return nullptr;

  const DWORD style = args.style.value_or(GetDefaultStyle());
  const DWORD exStyle = args.exStyle.value_or(GetDefaultExStyle());
  const bool child = (style & WS_CHILD) != 0;
  auto position = [child](int value) { return child && value == CW_USEDEFAULT ? 0 : value; };
  // For a child window this parameter carries the control ID; for other windows args.id has no
  // effect.
  HMENU menu = child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)) : nullptr;

  // The previous values are saved, not just cleared, because creations nest: a frame's create hook
  // makes its child controls while the frame's own CreateWindowExW is still running.
  CWindowBase* outer = std::exchange(t_creating, this);
  WNDPROC outerProc = std::exchange(t_creatingSuperProc, m_superProc);
  HWND window =
      ::CreateWindowExW(exStyle, info.name, args.text != nullptr ? args.text : L"", style,
                        position(args.x), position(args.y), position(args.width),
                        position(args.height), args.parent, menu, GetModuleInstance(), this);
  t_creating = outer;
  t_creatingSuperProc = outerProc;
  // If the creation was refused at WM_CREATE, WM_NCDESTROY has already reset m_hwnd, so Create can
  // be called again.
  return window;
}

void CWindowBase::Invalidate() const {
  if (m_hwnd != nullptr) ::InvalidateRect(m_hwnd, nullptr, FALSE);
}

int CWindowBase::GetControlId() const {
  return m_hwnd ? ::GetDlgCtrlID(m_hwnd) : 0;
}

void CWindowBase::SetControlId(int id) {
  if (m_hwnd != nullptr) ::SetWindowLongPtrW(m_hwnd, GWLP_ID, id);
}

LRESULT CWindowBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(message, wParam, lParam);
}

LRESULT CWindowBase::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_superProc != nullptr)
    return ::CallWindowProcW(m_superProc, m_hwnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CWindowBase::StaticWindowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  auto* self = reinterpret_cast<CWindowBase*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr && message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    self = static_cast<CWindowBase*>(cs->lpCreateParams);
    if (self != nullptr) {
      // Set this early so that handlers running during creation, before CreateWindowExW returns,
      // can already use GetHwnd.
      self->m_hwnd = window;
      ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
  }
  if (self == nullptr) {
    WNDPROC superProc = t_creating != nullptr ? t_creatingSuperProc : nullptr;
    if (superProc != nullptr) return ::CallWindowProcW(superProc, window, message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  const LRESULT result = self->WindowProc(message, wParam, lParam);
  // This is the window's last message, so the object is unbound only after WindowProc has seen it.
  // OnFinalMessage runs at the very end, and self is not touched after it.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->m_hwnd = nullptr;
    self->OnFinalMessage();
  }
  return result;
}

void CenterWindow(HWND window, HWND over) {
  RECT area{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT anchor = area;
  // A hidden or minimised window has no useful position on screen, so the work area serves as the
  // anchor instead.
  if (over != nullptr && ::IsWindowVisible(over) && !::IsIconic(over))
    ::GetWindowRect(over, &anchor);
  RECT rect{};
  ::GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  int x = anchor.left + (anchor.right - anchor.left - width) / 2;
  int y = anchor.top + (anchor.bottom - anchor.top - height) / 2;
  // With a work area from 0 to 1920, an anchor from 1500 to 1900 and a width of 600, x starts at
  // 1400; the right edge would be 2000, so x becomes 1320. The left and top limits are applied
  // last, so a window larger than the work area keeps its top left corner visible.
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ostrel::ui
