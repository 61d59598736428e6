// ostrel-window-probe: shows what another program's windows display, for the end-to-end
// test. It runs in the same Wine prefix as the program under test and reads the windows
// through messages; list-view items are read through memory allocated in the other
// process. It never sends input: the test drives the program with real input (xdotool).
//
//   ostrel-window-probe find TITLE SECONDS   waits for a top-level window, prints its handle
//   ostrel-window-probe dump TITLE [FILE]    one line per child window and list-view item
//                                            (the first 50 items of a list), then
//                                            the window that has the keyboard focus
//                                            (to FILE when given: for runs in a Wine
//                                            virtual desktop, whose output is not ours)
//   ostrel-window-probe gone TITLE SECONDS   waits until no such window exists
//   ostrel-window-probe hold TITLE           suspends every thread of the window's process
//                                            but the window's own: a running job stays
//                                            where it is while the window still takes
//                                            input (prints how many threads were held).
//                                            The window's thread is stopped first, so the
//                                            job is caught waiting on its next progress
//                                            report, holding no lock the window needs.
//   ostrel-window-probe release TITLE        resumes them
//   ostrel-window-probe windows TITLE          the rectangle (x,y,w,h) of every visible
//                                            top-level window with the title, one a line
//   ostrel-window-probe closebox TITLE          prints the screen point "X Y" of the title
//                                            bar's close button (where the window answers
//                                            WM_NCHITTEST with HTCLOSE), for a real click
//   ostrel-window-probe end-session TITLE      asks the window as Windows does when the
//                                            session ends (WM_QUERYENDSESSION, waiting for
//                                            the answer however long a question takes);
//                                            prints 1 when it agreed (then sends
//                                            WM_ENDSESSION) and 0 when it refused
//   ostrel-window-probe rows-after-done TITLE SECONDS
//                                            watches a load: prints the seconds from the
//                                            status line's "Done" to the list showing rows
//                                            (at most, when "Done" was missed between looks)
//
// Exit code 0 on success, 1 when the window is not there (in time), 2 on bad arguments.
#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  return out;
}

// Quotes a text for one output line: backslash, quote and control characters escaped.
std::string Quoted(const std::wstring& text) {
  std::string out = "\"";
  for (char c : Utf8(text)) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 2000, &copied);
  text.resize(copied);
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[128] = {};
  GetClassNameW(window, name, 128);
  return name;
}

// A block of memory in the process that owns a window, freed on destruction.
class CRemoteBlock {
 public:
  CRemoteBlock(HWND window, size_t size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
      address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~CRemoteBlock() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  CRemoteBlock(const CRemoteBlock&) = delete;
  CRemoteBlock& operator=(const CRemoteBlock&) = delete;

  bool Ok() const { return address_ != nullptr; }
  char* Address() const { return static_cast<char*>(address_); }
  bool Write(size_t offset, const void* data, size_t size) const {
    return offset + size <= size_ &&
           WriteProcessMemory(process_, Address() + offset, data, size, nullptr);
  }
  bool Read(size_t offset, void* data, size_t size) const {
    return offset + size <= size_ &&
           ReadProcessMemory(process_, Address() + offset, data, size, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  size_t size_;
};

constexpr size_t kTextChars = 1024;
// Items listed per list view: each costs three round trips into the other process.
constexpr int kMaxItems = 50;

struct ItemView {
  std::wstring text;
  int image = -1;
};

// One cell of a list view in another process: its text and image index.
ItemView ReadCell(HWND list, const CRemoteBlock& block, int item, int subItem) {
  LVITEMW lv = {};
  lv.mask = LVIF_TEXT | LVIF_IMAGE;
  lv.iItem = item;
  lv.iSubItem = subItem;
  lv.pszText = reinterpret_cast<LPWSTR>(block.Address() + sizeof(LVITEMW));
  lv.cchTextMax = kTextChars;
  std::vector<wchar_t> text(kTextChars, L'\0');
  ItemView view;
  if (!block.Write(0, &lv, sizeof lv) ||
      !block.Write(sizeof lv, text.data(), text.size() * sizeof(wchar_t)))
    return view;
  SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(block.Address()));
  if (!block.Read(0, &lv, sizeof lv) ||
      !block.Read(sizeof lv, text.data(), text.size() * sizeof(wchar_t)))
    return view;
  text.back() = L'\0';
  view.text = text.data();
  view.image = lv.iImage;
  return view;
}

void DumpList(HWND list) {
  int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  int columns = 0;
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  if (header) columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  std::printf("list id=%d count=%d columns=%d", GetDlgCtrlID(list), count, columns);
  for (int c = 0; c < columns; ++c)
    std::printf(" width%d=%d", c, static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0)));
  int selected = static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
  int focused = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_FOCUSED));
  std::printf(" selected=%d focused=%d\n", selected, focused);

  CRemoteBlock block(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t) + sizeof(RECT));
  if (!block.Ok()) {
    std::printf("list-error cannot reach the list's process\n");
    return;
  }
  for (int i = 0; i < count && i < kMaxItems; ++i) {
    RECT rect = {};
    rect.left = LVIR_LABEL;
    const size_t rectAt = sizeof(LVITEMW) + kTextChars * sizeof(wchar_t);
    block.Write(rectAt, &rect, sizeof rect);
    SendMessageW(list, LVM_GETITEMRECT, i, reinterpret_cast<LPARAM>(block.Address() + rectAt));
    block.Read(rectAt, &rect, sizeof rect);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    ItemView value = ReadCell(list, block, i, 0);
    ItemView kind = ReadCell(list, block, i, 1);
    ItemView page = ReadCell(list, block, i, 2);
    std::printf("item %d rect=%ld,%ld,%ld,%ld state=%d kind=%d page=%s value=%s\n", i, rect.left,
                rect.top, rect.right - rect.left, rect.bottom - rect.top, value.image, kind.image,
                Quoted(page.text).c_str(), Quoted(value.text).c_str());
  }
}

void DumpWindow(HWND window, int depth) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  std::printf("window depth=%d id=%d class=%s visible=%d enabled=%d rect=%ld,%ld,%ld,%ld text=%s\n",
              depth, depth == 0 ? 0 : GetDlgCtrlID(window), Utf8(ClassName(window)).c_str(),
              IsWindowVisible(window) ? 1 : 0, IsWindowEnabled(window) ? 1 : 0, rect.left, rect.top,
              rect.right - rect.left, rect.bottom - rect.top, Quoted(WindowText(window)).c_str());
  if (ClassName(window) == WC_LISTVIEWW) DumpList(window);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    DumpWindow(child, depth + 1);
}

// Waits for a visible top-level window: a window is found by its title while it is still
// being created, before its controls exist; it is shown only once they all do.
HWND WaitForWindow(const std::wstring& title, double seconds) {
  DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  for (;;) {
    HWND window = FindWindowW(nullptr, title.c_str());
    if (window && IsWindowVisible(window)) return window;
    if (static_cast<LONG>(GetTickCount() - deadline) >= 0) return nullptr;
    Sleep(100);
  }
}

// True when some window of the tree shows the text.
bool ShowsText(HWND window, const std::wstring& text) {
  if (WindowText(window) == text) return true;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (ShowsText(child, text)) return true;
  return false;
}

// Seconds from the first sight of "Done" to a list with items; when "Done" came and went
// between two looks, the time between those looks (an upper bound). -1 when not seen in time.
double RowsAfterDone(HWND window, double seconds) {
  const DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
  HWND list = nullptr;
  LARGE_INTEGER frequency, done{}, previous{}, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&previous);
  while (static_cast<LONG>(GetTickCount() - deadline) < 0 && IsWindow(window)) {
    QueryPerformanceCounter(&now);
    if (done.QuadPart == 0 && ShowsText(window, L"Done")) done = now;
    for (HWND child = GetWindow(window, GW_CHILD); child && !list;
         child = GetWindow(child, GW_HWNDNEXT))
      if (ClassName(child) == WC_LISTVIEWW) list = child;
    if (list && IsWindowVisible(list) && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0) {
      const LONGLONG since = now.QuadPart - (done.QuadPart != 0 ? done : previous).QuadPart;
      return static_cast<double>(since) / static_cast<double>(frequency.QuadPart);
    }
    previous = now;
    Sleep(10);
  }
  return -1;
}

// Suspends (hold) or resumes the threads of the window's process other than the window's.
int HoldOtherThreads(HWND window, bool hold) {
  DWORD process = 0;
  const DWORD windowThread = GetWindowThreadProcessId(window, &process);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process || entry.th32ThreadID == windowThread) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (thread == nullptr) continue;
    if ((hold ? SuspendThread(thread) : ResumeThread(thread)) != static_cast<DWORD>(-1)) ++count;
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(
        stderr,
        "usage: ostrel-window-probe find|dump|gone|hold|release|windows|closebox|end-session "
        "TITLE [SECONDS]\n");
    return 2;
  }
  std::string command = argv[1];
  std::wstring title = Wide(argv[2]);
  double seconds = argc > 3 && command != "dump" ? std::atof(argv[3]) : 0;
  if (command == "find") {
    HWND window = WaitForWindow(title, seconds);
    if (!window) return 1;
    std::printf("%p\n", static_cast<void*>(window));
    return 0;
  }
  if (command == "gone") {
    DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    while (FindWindowW(nullptr, title.c_str())) {
      if (static_cast<LONG>(GetTickCount() - deadline) >= 0) return 1;
      Sleep(100);
    }
    return 0;
  }
  if (command == "windows") {
    for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, title.c_str()); window;
         window = FindWindowExW(nullptr, window, nullptr, title.c_str())) {
      RECT rect{};
      if (!IsWindowVisible(window) || !GetWindowRect(window, &rect)) continue;
      std::printf("%ld,%ld,%ld,%ld\n", rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top);
    }
    return 0;
  }
  if (command == "closebox") {
    HWND window = FindWindowW(nullptr, title.c_str());
    if (!window) return 1;
    RECT rect{};
    GetWindowRect(window, &rect);
    // Along the caption row, from the right: the first point the window calls its close box.
    for (int y = rect.top + 1; y < rect.top + 60 && y < rect.bottom; y += 2) {
      for (int x = rect.right - 2; x > rect.left; x -= 2) {
        DWORD_PTR hit = 0;
        if (SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000,
                                &hit) &&
            hit == HTCLOSE) {
          std::printf("%d %d\n", x - 3, y + 3);
          return 0;
        }
      }
    }
    return 1;
  }
  if (command == "end-session") {
    HWND window = FindWindowW(nullptr, title.c_str());
    if (!window) return 1;
    DWORD_PTR agreed = 0;
    if (!SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 600000, &agreed))
      return 1;
    std::printf("%d\n", agreed != 0 ? 1 : 0);
    std::fflush(stdout);
    if (agreed != 0)
      SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 30000, nullptr);
    return 0;
  }
  if (command == "rows-after-done") {
    HWND window = WaitForWindow(title, seconds);
    if (!window) return 1;
    const double after = RowsAfterDone(window, seconds);
    std::printf("%.3f\n", after);
    return after >= 0 ? 0 : 1;
  }
  if (command == "hold" || command == "release") {
    HWND window = FindWindowW(nullptr, title.c_str());
    if (!window) return 1;
    const bool hold = command == "hold";
    HANDLE windowThread = nullptr;
    if (hold) {
      windowThread =
          OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(window, nullptr));
      if (windowThread == nullptr || SuspendThread(windowThread) == static_cast<DWORD>(-1))
        return 1;
      Sleep(300);  // the job reports progress many times a second: it now waits on one
    }
    const int count = HoldOtherThreads(window, hold);
    if (windowThread != nullptr) {
      ResumeThread(windowThread);
      CloseHandle(windowThread);
    }
    std::printf("%d\n", count);
    return count >= 0 ? 0 : 1;
  }
  if (command == "dump") {
    HWND window = FindWindowW(nullptr, title.c_str());
    if (!window) return 1;
    if (argc > 3 && !std::freopen(argv[3], "w", stdout)) return 2;
    DumpWindow(window, 0);
    // The window that has the keyboard focus in the program's window thread.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndFocus) {
      std::printf("focus id=%d class=%s text=%s\n", GetDlgCtrlID(info.hwndFocus),
                  Utf8(ClassName(info.hwndFocus)).c_str(),
                  Quoted(WindowText(info.hwndFocus)).c_str());
    }
    std::fflush(stdout);
    return 0;
  }
  return 2;
}
