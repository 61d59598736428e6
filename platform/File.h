// Whole-file reading and all-or-nothing writing by UTF-16 path.
//
// Paths are UTF-16 on every platform. On POSIX they name files by bytes: a byte that is not
// part of valid UTF-8 travels as U+DC80 to U+DCFF (platform/Utf8.h, BytesToEscapedUtf16), so
// every file name the system can hold reaches the file functions unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ostrel::platform {

// Why a file operation failed: the file and the system's text for the reason (strerror,
// FormatMessage), or this layer's own for a refused target.
struct CFileError {
  std::u16string path;
  std::string reason;  // UTF-8

  // "PATH: REASON", the path as the user typed it.
  std::string Describe() const;
};

// The path for messages: the bytes of the name on POSIX, UTF-8 on Windows.
std::string DisplayPath(const std::u16string& path);

// Reads the whole regular file at `path` into `contents` (replacing what it held). False when
// the file cannot be opened or read, or is 2 GiB or larger; `contents` is then empty and
// `error`, when given, says why.
bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& contents,
                   CFileError* error = nullptr);

enum class FileWriteResult {
  kOk,
  kOpenFailed,   // the target was refused, or no temporary file could be made beside it
  kWriteFailed,  // writing, flushing or renaming over the target failed
  kInterrupted,  // an interrupt (platform/Interrupt.h) abandoned the save: nothing written
};

// The one way files are written: a temporary file in the target's folder, written with plain
// file I/O, flushed, and renamed over the target only when complete. On any failure, and when
// the object is destroyed without Commit, the temporary is removed and a file at the target is
// left as it was. The temporary's name (platform/TemporaryName.h) is short whatever the
// target's, and says which process writes it: Open first removes the temporaries in the folder
// that processes which ended without cleaning up left there.
//
// The target is where a symlink at `path` leads (the link stays); on POSIX a link is followed
// only where the kernel's protected-symlinks rule would follow it (its owner is this user, or
// owns its folder, or the folder is not both sticky and writable by everyone), and refused
// otherwise. An existing target must be a regular file the user may write and not a file a
// CProtectedInput guards; otherwise Open refuses it. A replaced file keeps its permissions
// (its temporary is created with them) and, where allowed, its owner.
class CAtomicFile {
 public:
  CAtomicFile() = default;
  ~CAtomicFile();
  CAtomicFile(const CAtomicFile&) = delete;
  CAtomicFile& operator=(const CAtomicFile&) = delete;

  // Checks the target and creates the temporary. False (kOpenFailed) with Error() set.
  bool Open(const std::u16string& path);
  // Appends bytes to the temporary.
  bool Write(const void* data, std::size_t size);
  // Flushes the temporary and renames it over the target.
  FileWriteResult Commit();
  // Removes the temporary; the target stays as it was. Safe to repeat.
  void Discard();

  // The temporary's path while open (for reading back what was written before Commit).
  const std::u16string& TemporaryPath() const { return temporary_; }
  const CFileError& Error() const { return error_; }

 private:
  struct CNative;
  CNative* native_ = nullptr;
  std::u16string temporary_;
  int slot_ = -1;
  bool failed_ = false;
  CFileError error_;
};

// Replaces the file at `path` by `size` bytes through a CAtomicFile.
FileWriteResult ReplaceFileContents(const std::u16string& path, const void* data, std::size_t size,
                                    CFileError* error = nullptr);

// While an object of this class lives, no CAtomicFile replaces the file `path` names (by
// identity, so another name or a link to it is refused too): the input a command reads, the
// program whose package is being read. A path that names no file guards nothing.
class CProtectedInput {
 public:
  explicit CProtectedInput(const std::u16string& path);
  ~CProtectedInput();
  CProtectedInput(const CProtectedInput&) = delete;
  CProtectedInput& operator=(const CProtectedInput&) = delete;

 private:
  int id_ = -1;
};

// Removes the temporary of every save in progress and makes those saves fail with
// kInterrupted. True when none of them was already renaming over its target (then nothing of
// theirs is written). Safe in a POSIX signal handler and a Windows console control handler.
bool AbandonPendingSaves();

// Whether a save of this process has replaced its target. Safe in a signal handler.
bool AnySaveCommitted();

}  // namespace ostrel::platform
