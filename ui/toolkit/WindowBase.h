// CWindowBase: the raw Win32 window under every window class of the program.
//
// A class derived from it names its window class (registered on first use) and its default
// styles; Create makes the window with the object as creation parameter, and the static
// window procedure binds the object to the window at WM_NCCREATE (GWLP_USERDATA). From then
// on every message goes to the virtual WindowProc; after WM_NCDESTROY the object is unbound
// and OnFinalMessage runs. A class may be a superclass of a platform class (the static box
// is a "BUTTON"): its default processing is then the platform class's procedure.
//
// Windows of the program are normally not derived from this directly but from
// CTopLevelImpl (frames), CModalWindowImpl (modal frames) or CControl (child controls).
#pragma once

#include <windows.h>

#include <optional>

namespace ostrel::ui {

// Creation arguments of a window.
struct CreateArgs {
  HWND parent = nullptr;           // parent of a child window, owner of a top-level window
  const wchar_t* text = nullptr;   // window text (caption or label text)
  std::optional<DWORD> style{};    // default: the class's own style
  std::optional<DWORD> exStyle{};  // default: the class's own extended style
  int x = CW_USEDEFAULT;           // CW_USEDEFAULT becomes 0 for child windows
  int y = CW_USEDEFAULT;
  int width = CW_USEDEFAULT;
  int height = CW_USEDEFAULT;
  int id = 0;  // control ID of a child window
};

// How a window class is registered.
struct WindowClassInfo {
  const wchar_t* name;                  // unique per class of the program
  UINT style = 0;                       // class style
  HBRUSH background = nullptr;          // class background brush (used by the background step)
  const wchar_t* superClass = nullptr;  // platform class to build on, or null
};

class CWindowBase {
 public:
  CWindowBase() = default;
  CWindowBase(const CWindowBase&) = delete;
  CWindowBase& operator=(const CWindowBase&) = delete;
  // A window still alive is unbound from the object and destroyed.
  virtual ~CWindowBase();

  // Creates the window; returns its handle, or null when creation failed (also when the
  // create hook refused, or when the object already has a window).
  HWND Create(const CreateArgs& args);
  HWND GetHwnd() const { return m_hwnd; }
  operator HWND() const { return m_hwnd; }

  // Marks the whole client area for repainting (no erase: windows paint everything).
  void Invalidate() const;
  int GetControlId() const;
  void SetControlId(int id);

 protected:
  virtual WindowClassInfo GetWindowClassInfo() const = 0;
  virtual DWORD GetDefaultStyle() const = 0;
  virtual DWORD GetDefaultExStyle() const { return 0; }
  // Every message of the bound window. Default: DefaultProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The platform's processing: DefWindowProc, or the superclass's procedure.
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Called after WM_NCDESTROY, once the object is unbound.
  virtual void OnFinalMessage() {}

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hwnd = nullptr;
  WNDPROC m_superProc = nullptr;
};

// Centres the window on another one (its owner) or, when over is null, on the work area of
// the desktop; the window stays inside the work area.
void CenterWindow(HWND window, HWND over);

// The module that windows and resources belong to (the program's executable).
HINSTANCE GetModuleInstance();

}  // namespace ostrel::ui
