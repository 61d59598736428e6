/*
 * Normalizes UTF-8 by way of UTF-16, the form NormalizeString works on. NormalizeNfkc widens the
 * text, has the function that FindNormalizeString looked up fill a buffer, enlarging it when it
 * was too small, and converts the result back.
 */
#include "platform/Unicode.h"

#include <windows.h>

#include <climits>
#include <string>

namespace ostrel::platform {
namespace {

using NormalizeStringFunction = int(WINAPI*)(NORM_FORM, LPCWSTR, int, LPWSTR, int);

// NormalizeString is in kernel32 on current Windows and in System32's normaliz.dll on the
// oldest; looked up at run time, so the program imports no DLL a system might lack.
NormalizeStringFunction FindNormalizeString() {
  // The static's initializer runs once, even when several threads arrive together; a failed lookup
  // is kept as null too.
  static const NormalizeStringFunction found = [] {
    FARPROC address = nullptr;
    if (HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll"))
      address = ::GetProcAddress(kernel, "NormalizeString");
    if (address == nullptr) {
      if (HMODULE library =
              ::LoadLibraryExW(L"normaliz.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        address = ::GetProcAddress(library, "NormalizeString");
    }
    return reinterpret_cast<NormalizeStringFunction>(reinterpret_cast<void*>(address));
  }();
  return found;
}

}  // namespace

bool NormalizeNfkc(std::string_view utf8, std::string& out) {
  out.clear();
  // MultiByteToWideChar fails for a length of 0, so empty text is answered here.
  if (utf8.empty()) return true;
  // Keeps the lengths within int: at most 536,870,911 bytes pass.
  if (utf8.size() > INT_MAX / 4) return false;
  const int size = static_cast<int>(utf8.size());
  // MB_ERR_INVALID_CHARS makes invalid UTF-8 give 0 instead of replacement characters.
  const int wideSize =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (wideSize <= 0) return false;
  std::wstring wide(static_cast<size_t>(wideSize), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), wideSize);

  const NormalizeStringFunction normalize = FindNormalizeString();
  if (normalize == nullptr) return false;
  // The first call estimates; a second, larger buffer is asked for when the estimate was short.
  int estimate = normalize(NormalizationKC, wide.c_str(), wideSize, nullptr, 0);
  std::wstring normalized;
  for (int attempt = 0; attempt < 4 && estimate > 0; ++attempt) {
    normalized.assign(static_cast<size_t>(estimate), L'\0');
    const int written =
        normalize(NormalizationKC, wide.c_str(), wideSize, normalized.data(), estimate);
    if (written > 0) {
      // The estimate may be too large, so the unused tail is cut off.
      normalized.resize(static_cast<size_t>(written));
      break;
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    // A buffer that is too small gives the negated size to try next: -40 asks for 40 characters.
    estimate = -written;
    normalized.clear();
  }
  // Also reached when the first estimate was not positive or four attempts were not enough.
  if (normalized.empty()) return false;

  const int outSize =
      ::WideCharToMultiByte(CP_UTF8, 0, normalized.data(), static_cast<int>(normalized.size()),
                            nullptr, 0, nullptr, nullptr);
  if (outSize <= 0) return false;
  out.assign(static_cast<size_t>(outSize), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, normalized.data(), static_cast<int>(normalized.size()),
                        out.data(), outSize, nullptr, nullptr);
  return true;
}

}  // namespace ostrel::platform
