/*
 * Reads whole files and replaces files in one step on Windows. A save runs Open, Write as often as
 * needed, then Commit: the bytes go to a temporary in the target's folder, which is renamed over
 * the target only once flushed and closed. A refusal in Open, a failed step in Commit and the
 * destructor end in Discard, which removes the temporary, while a failed Write only marks the save
 * so that Commit refuses it. The registry slot lets an interrupt abandon the save until
 * BeginCommit succeeds.
 */
#include "platform/File.h"

#include <windows.h>

#include <limits>
#include <optional>

#include "platform/FileRegistry.h"
#include "platform/TemporaryName.h"
#include "platform/Utf8.h"

namespace ostrel::platform {
namespace {

// wchar_t has 16 bits on Windows, so only the pointer type changes. The result points into `text`
// and is valid no longer than it: a temporary string passed here lasts until the end of the full
// expression.
const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::string SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own buffer through `&text`, hence
  // the cast and the LocalFree below. IGNORE_INSERTS is needed because no arguments are passed for
  // placeholders such as %1.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string reason;
  if (length > 0 && text != nullptr) reason.assign(reinterpret_cast<const char16_t*>(text), length);
  if (text != nullptr) ::LocalFree(text);
  // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
  // is denied".
  while (!reason.empty() && (reason.back() == u'\r' || reason.back() == u'\n' ||
                             reason.back() == u' ' || reason.back() == u'.'))
    reason.pop_back();
  if (reason.empty()) return "system error " + std::to_string(error);
  return Utf16ToUtf8(reason);
}

// Owns one handle and cannot be copied, so that it is closed once. Empty is INVALID_HANDLE_VALUE,
// as CreateFileW reports failure; OpenProcess reports it with null, so its handles do not belong
// here.
class CHandle {
 public:
  explicit CHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~CHandle() { Close(); }
  CHandle(const CHandle&) = delete;
  CHandle& operator=(const CHandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Reset(HANDLE handle) {
    Close();
    handle_ = handle;
  }
  // The handle is forgotten even when closing fails, so a second call does nothing and returns
  // true.
  bool Close() {
    if (!Valid()) return true;
    const BOOL ok = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return ok != FALSE;
  }

 private:
  HANDLE handle_;
};

// Opens what `path` names for queries only (folders too), links followed.
HANDLE OpenForQuery(const std::u16string& path) {
  // Access 0 asks for neither reading nor writing; BACKUP_SEMANTICS is what lets CreateFileW open
  // a folder.
  return ::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The folder part of `path` with its separator ("C:\dir\", "C:" for "C:name"); ".\" for a bare
// name.
std::u16string FolderOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  if (slash != std::u16string::npos) return path.substr(0, slash + 1);
  // No separator is added: "C:" means the current folder of that drive, "C:\" would mean its root.
  if (path.size() >= 2 && path[1] == u':') return path.substr(0, 2);
  return u".\\";
}

// Whether process `pid` still runs; a process this user may not look at runs.
bool ProcessRuns(DWORD pid) {
  const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // This error is what an id without a process gives. Any other, such as denied access, counts as
  // running, so the temporary is kept.
  if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  // A process object outlasts its process while somebody holds a handle to it, so opening it
  // proves nothing without the exit code.
  const bool runs = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  ::CloseHandle(process);
  return runs;
}

// Removes what saves into `folder` left there when their process ended without cleaning up
// (killed, or the machine stopped): temporaries of ours whose process no longer runs and
// which nobody holds open (a writer keeps its handle until the rename).
void RemoveStaleTemporaries(const std::u16string& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(Wide(folder + u".ostrel-*.tmp"), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // `continue` jumps to the loop condition, so the search still moves on to the next entry.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    const std::u16string name(reinterpret_cast<const char16_t*>(found.cFileName));
    const std::optional<uint32_t> pid = detail::TemporaryLeafProcess(Utf16ToUtf8(name));
    // The search pattern is only a rough filter; the parser decides. Files with this process's own
    // id are skipped because another save here may be writing them.
    if (!pid || *pid == ::GetCurrentProcessId() || ProcessRuns(*pid)) continue;
    // Opened by nobody else, it goes when this handle closes.
    CHandle stale(::CreateFileW(Wide(folder + name), DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

}  // namespace

namespace detail {

bool IdentityOf(const std::u16string& path, CFileIdentity& identity) {
  CHandle file(OpenForQuery(path));
  BY_HANDLE_FILE_INFORMATION info{};
  if (!file.Valid() || !::GetFileInformationByHandle(file.Get(), &info)) return false;
  // Widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and low 2 give
  // 0x100000002.
  identity = {info.dwVolumeSerialNumber,
              static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
  return true;
}

void RemoveFileNow(const NativeChar* path) {
  ::DeleteFileW(path);
}

}  // namespace detail

std::string DisplayPath(const std::u16string& path) {
  return Utf16ToUtf8(path);
}

// On failure `contents` is empty and `error`, if given, holds the path and the reason.
bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& contents, CFileError* error) {
  contents.clear();
  const auto fail = [&](DWORD code) {
    contents.clear();
    if (error != nullptr) *error = {path, SystemReason(code)};
    return false;
  };
  CHandle file(::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return fail(::GetLastError());
  if (::GetFileType(file.Get()) != FILE_TYPE_DISK) return fail(ERROR_INVALID_FUNCTION);
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size)) return fail(::GetLastError());
  // The largest size accepted is 2147483646 bytes, which also keeps the DWORD cast in the loop
  // lossless.
  if (size.QuadPart < 0 || size.QuadPart >= std::numeric_limits<int32_t>::max())
    return fail(ERROR_FILE_TOO_LARGE);
  contents.resize(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  // Others may write the file meanwhile. Bytes added after the size was taken are not read; if it
  // shrank, the resize below cuts the buffer to what came.
  while (done < contents.size()) {
    DWORD got = 0;
    if (!::ReadFile(file.Get(), contents.data() + done, static_cast<DWORD>(contents.size() - done),
                    &got, nullptr))
      return fail(::GetLastError());
    if (got == 0) break;  // shorter than it was a moment ago
    done += got;
  }
  contents.resize(done);
  return true;
}

struct CAtomicFile::CNative {
  CHandle file;
  std::u16string target;
};

CAtomicFile::~CAtomicFile() {
  Discard();
}

// Starts a save, abandoning one still open on this object. The target itself is not changed here.
bool CAtomicFile::Open(const std::u16string& path) {
  Discard();
  failed_ = false;
  error_ = {path, {}};
  const auto refuse = [&](std::string reason) {
    // `error_` outlives the Discard below, so the reason stays available after the refusal.
    error_.reason = std::move(reason);
    Discard();
    return false;
  };

  auto native = new CNative;
  native_ = native;
  native->target = path;
  CHandle existing(OpenForQuery(path));
  if (existing.Valid()) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(existing.Get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(existing.Get(), &info))
      return refuse("not a regular file");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)  // what MoveFileEx would say
      return refuse(SystemReason(ERROR_ACCESS_DENIED));
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
      return refuse(SystemReason(ERROR_ACCESS_DENIED));
    // Compared by identity, so an input reached through another spelling or a hard link is
    // recognised too.
    if (detail::IsProtectedInput(
            {info.dwVolumeSerialNumber,
             static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow}))
      return refuse("it is a file this command reads");
    // What the access rights and other programs allow: a file this user may not write, or one
    // that a program holds open against writers (a running program, a locked document), is
    // refused now rather than when the rename fails.
    CHandle writable(::CreateFileW(Wide(path), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!writable.Valid()) return refuse(SystemReason(::GetLastError()));
    // A symbolic link: the file it names is replaced, the link stays.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      std::u16string final(32768, u'\0');
      const DWORD length = ::GetFinalPathNameByHandleW(
          existing.Get(), reinterpret_cast<wchar_t*>(final.data()),
          static_cast<DWORD>(final.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
      if (length > 0 && length < final.size()) native->target = final.substr(0, length);
    }
  }
  existing.Close();

  // The temporary must be on the target's volume: Commit's MoveFileEx is not told to copy, so it
  // would fail across volumes.
  const std::u16string folder = FolderOf(native->target);
  RemoveStaleTemporaries(folder);
  // Only a name already taken leads to another attempt; other errors refuse at once.
  for (int attempt = 0; attempt < 8 && !native->file.Valid(); ++attempt) {
    const std::string leaf = detail::MakeTemporaryLeaf(::GetCurrentProcessId());
    if (leaf.empty()) return refuse("no random source for a temporary name");
    temporary_ = folder + Utf8ToUtf16(leaf);
    // Claimed before the file exists, so that there is no moment when an interrupt could miss it.
    // With -1 the save goes on, but an interrupt does not abandon it.
    slot_ = detail::ClaimSaveSlot(std::wstring(Wide(temporary_)));
    // Others may read it (a check before Commit) and delete it while it is open: that is how
    // an interrupt removes it.
    native->file.Reset(::CreateFileW(Wide(temporary_), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (native->file.Valid()) break;
    // Read first, because the calls below may change the last error.
    const DWORD code = ::GetLastError();
    detail::ReleaseSaveSlot(slot_);
    slot_ = -1;
    // Must be empty before any refusal: Discard deletes what it names, and here that file belongs
    // to someone else.
    temporary_.clear();
    if (code != ERROR_FILE_EXISTS) return refuse(SystemReason(code));
  }
  if (!native->file.Valid()) return refuse(SystemReason(ERROR_FILE_EXISTS));
  // An interrupt between the claim and the creation found no file to remove; the refusal removes
  // it now.
  if (!detail::SaveStillWanted(slot_)) return refuse("interrupted");
  return true;
}

// After one failure later calls return false at once, since the temporary then has a gap.
bool CAtomicFile::Write(const void* data, std::size_t size) {
  if (native_ == nullptr || !native_->file.Valid() || failed_) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // WriteFile takes a 32-bit count, so 2.5 GiB goes out as pieces of 1, 1 and 0.5 GiB.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(native_->file.Get(), bytes, chunk, &written, nullptr) || written == 0) {
      failed_ = true;
      error_.reason =
          SystemReason(written == 0 && ::GetLastError() == 0 ? ERROR_DISK_FULL : ::GetLastError());
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

FileWriteResult CAtomicFile::Commit() {
  if (native_ == nullptr || !native_->file.Valid()) return FileWriteResult::kOpenFailed;
  const auto fail = [&](FileWriteResult result, std::string reason) {
    error_.reason = std::move(reason);
    Discard();
    return result;
  };
  if (failed_) return fail(FileWriteResult::kWriteFailed, error_.reason);
  // Flushed before the rename, so that the target's name does not come to stand for data that
  // never reached the disk.
  if (!::FlushFileBuffers(native_->file.Get()))
    return fail(FileWriteResult::kWriteFailed, SystemReason(::GetLastError()));
  if (!native_->file.Close())
    return fail(FileWriteResult::kWriteFailed, SystemReason(::GetLastError()));
  // The point of no return for interrupts: on success they leave the save alone, on failure one
  // has already abandoned it.
  if (!detail::BeginCommit(slot_)) return fail(FileWriteResult::kInterrupted, "interrupted");
  // If this fails, the temporary is still there and Discard takes the slot back and deletes it.
  // WRITE_THROUGH waits until the move is on the disk.
  if (!::MoveFileExW(Wide(temporary_), Wide(native_->target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(FileWriteResult::kWriteFailed, SystemReason(::GetLastError()));
  detail::EndCommit(slot_);
  slot_ = -1;
  // Cleared here without Discard, which has nothing left to remove; with `native_` null the
  // destructor does nothing.
  delete native_;
  native_ = nullptr;
  temporary_.clear();
  return FileWriteResult::kOk;
}

void CAtomicFile::Discard() {
  if (native_ == nullptr) return;
  // Closed first, since a deleted file can keep its name while a handle is open.
  native_->file.Close();
  // Also when an interrupt removed it already: it may have come before the file existed.
  detail::TakeBackSaveSlot(slot_);
  if (!temporary_.empty()) ::DeleteFileW(Wide(temporary_));
  // Released only after the deletion, so the slot is not free for another save while this one
  // still uses it. It may be -1, when none was free.
  detail::ReleaseSaveSlot(slot_);
  slot_ = -1;
  delete native_;
  native_ = nullptr;
  temporary_.clear();
}

}  // namespace ostrel::platform
