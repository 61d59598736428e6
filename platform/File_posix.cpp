#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>

#include "platform/FileRegistry.h"
#include "platform/TemporaryName.h"
#include "platform/Utf8.h"

namespace ostrel::platform {
namespace {

constexpr int kMaxLinks = 40;  // as many links as the kernel follows in one path

std::string SystemReason(int error) {
  return std::generic_category().message(error);
}

// Owns one descriptor, with -1 for none, and closes it on destruction or Reset.
class CFd {
 public:
  explicit CFd(int fd = -1) : fd_(fd) {}
  ~CFd() { Close(); }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // The result matters to a save, since some file systems report a failed write only at close. The
  // descriptor is forgotten even on failure, so it is not closed twice; with nothing open the
  // answer is true.
  bool Close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

// The folder part of a path: "a.pdf" gives ".", "/a.pdf" gives "/" and "/x/a.pdf" gives "/x".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the kernel's protected-symlinks rule lets this process follow the link `st` at
// `link`: the link is its own, or its folder is not both sticky and writable by everyone, or
// the link's owner owns the folder. Elsewhere anyone may plant a link, and following it would
// let them choose which file of ours is replaced.
bool MayFollow(const std::string& link, const struct stat& st) {
  if (st.st_uid == ::geteuid()) return true;
  struct stat folder {};
  if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & kShared) != kShared || folder.st_uid == st.st_uid;
}

// Where writing `path` must go: a symlink is followed to the file it names (which need not
// exist yet), so that the link stays a link. False with `reason` set on a loop, a failed look
// or a link this process may not follow.
bool FollowLinks(std::string& path, std::string& reason) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;
      reason = SystemReason(errno);
      return false;
    }
    if (!S_ISLNK(st.st_mode)) return true;
    if (!MayFollow(path, st)) {
      reason = (hop == 0 ? std::string() : "it leads to " + path + ", ") +
               "a symbolic link another user made in a folder everyone may write to: it is not "
               "followed, so that nobody else decides which file is replaced; save under "
               "another name";
      return false;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) {
      reason = SystemReason(errno);
      return false;
    }
    link.resize(static_cast<size_t>(length));
    path = link.starts_with('/') ? link : FolderOf(path) + "/" + link;
  }
  reason = SystemReason(ELOOP);
  return false;
}

// Removes what saves into `folder` left there when their process ended without cleaning up
// (killed, or the machine stopped): temporaries of ours, of this user, whose process no longer
// runs and which nobody holds locked. A process that still writes its temporary holds it
// locked, also where its id names no process here (another PID namespace).
void RemoveStaleTemporaries(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  const int folderFd = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<uint32_t> pid = detail::TemporaryLeafProcess(entry->d_name);
    if (!pid || *pid == static_cast<uint32_t>(::getpid()) || *pid > INT_MAX) continue;
    if (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH) continue;
    CFd stale(::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (stale.Get() < 0 || ::fstat(stale.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid() || ::flock(stale.Get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    (void)::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(listing);
}

}  // namespace

namespace detail {

bool IdentityOf(const std::u16string& path, CFileIdentity& identity) {
  struct stat st {};
  // stat follows symlinks, and hard links share device and inode number, so each name of a file
  // gives the same identity.
  if (::stat(EscapedUtf16ToBytes(path).c_str(), &st) != 0) return false;
  identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

void RemoveFileNow(const NativeChar* path) {
  ::unlink(path);
}

}  // namespace detail

std::string DisplayPath(const std::u16string& path) {
  return EscapedUtf16ToBytes(path);
}

bool ReadWholeFile(const std::u16string& path, std::vector<uint8_t>& contents, CFileError* error) {
  contents.clear();
  const auto fail = [&](int code) {
    contents.clear();
    if (error != nullptr) *error = {path, SystemReason(code)};
    return false;
  };
  CFd fd(::open(EscapedUtf16ToBytes(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) return fail(errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) return fail(errno);
  if (S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (!S_ISREG(st.st_mode)) return fail(EINVAL);
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) >=
                            static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
    return fail(EFBIG);
  contents.resize(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  // read may return less than was asked for, so it repeats from `done` until the size seen by
  // fstat is reached; bytes appended to the file since then are not read.
  while (done < contents.size()) {
    const ssize_t got = ::read(fd.Get(), contents.data() + done, contents.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(errno);
    if (got == 0) break;  // shorter than it was a moment ago
    done += static_cast<std::size_t>(got);
  }
  contents.resize(done);
  return true;
}

// State of one save. `target` has its links resolved, and an empty `temporary` means there is no
// file to remove.
struct CAtomicFile::CNative {
  CFd fd;
  std::string target;
  std::string temporary;
};

CAtomicFile::~CAtomicFile() {
  Discard();
}

bool CAtomicFile::Open(const std::u16string& path) {
  Discard();
  failed_ = false;
  error_ = {path, {}};
  const auto refuse = [&](std::string reason) {
    error_.reason = std::move(reason);
    Discard();
    return false;
  };

  auto native = new CNative;
  native_ = native;
  native->target = EscapedUtf16ToBytes(path);
  std::string refusal;
  if (!FollowLinks(native->target, refusal)) return refuse(refusal);
  struct stat existing {};
  const bool exists = ::stat(native->target.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return refuse(SystemReason(EISDIR));
    if (!S_ISREG(existing.st_mode)) return refuse("not a regular file");
    if (::access(native->target.c_str(), W_OK) != 0) return refuse(SystemReason(errno));
    if (detail::IsProtectedInput(
            {static_cast<uint64_t>(existing.st_dev), static_cast<uint64_t>(existing.st_ino)}))
      return refuse("it is a file this command reads");
  }

  const std::string folder = FolderOf(native->target);
  RemoveStaleTemporaries(folder);
  // Created with the mode it ends with (the umask may take bits away, which fchmod gives back
  // below), so that it is never readable by more users than the file it replaces.
  const mode_t mode = exists ? existing.st_mode & 0777 : 0666;
  for (int attempt = 0; attempt < 8 && native->fd.Get() < 0; ++attempt) {
    const std::string leaf = detail::MakeTemporaryLeaf(static_cast<uint32_t>(::getpid()));
    if (leaf.empty()) return refuse("no random source for a temporary name");
    native->temporary = folder + "/" + leaf;
    slot_ = detail::ClaimSaveSlot(native->temporary);
    const int fd = ::open(native->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      native->fd.Reset(fd);
      break;
    }
    const int code = errno;
    detail::ReleaseSaveSlot(slot_);
    slot_ = -1;
    native->temporary.clear();
    if (code != EEXIST) return refuse(SystemReason(code));
  }
  if (native->fd.Get() < 0) return refuse(SystemReason(EEXIST));
  temporary_ = BytesToEscapedUtf16(native->temporary);
  if (!detail::SaveStillWanted(slot_)) return refuse("interrupted");
  // Held while this process lives: a later save's clean-up leaves it alone (the system drops
  // the lock when the process ends, however it ends).
  (void)::flock(native->fd.Get(), LOCK_EX | LOCK_NB);

  if (exists) {
    // The owner first: changing it clears the set-user-ID and set-group-ID bits.
    (void)::fchown(native->fd.Get(), existing.st_uid, existing.st_gid);
    (void)::fchmod(native->fd.Get(), existing.st_mode & 07777);
  }
  return true;
}

bool CAtomicFile::Write(const void* data, std::size_t size) {
  if (native_ == nullptr || native_->fd.Get() < 0 || failed_) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t written = ::write(native_->fd.Get(), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // The failure sticks: later writes are refused, so no bytes follow a gap, and Commit cannot
      // put an incomplete file in place.
      failed_ = true;
      // A write of zero bytes sets no errno, so it is reported as a full disk.
      error_.reason = SystemReason(written < 0 ? errno : ENOSPC);
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

FileWriteResult CAtomicFile::Commit() {
  if (native_ == nullptr || native_->fd.Get() < 0) return FileWriteResult::kOpenFailed;
  const auto fail = [&](FileWriteResult result, std::string reason) {
    error_.reason = std::move(reason);
    Discard();
    return result;
  };
  // The reason is passed as a copy, which keeps the text of the write that failed.
  if (failed_) return fail(FileWriteResult::kWriteFailed, error_.reason);
  // The data must reach the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  if (::fsync(native_->fd.Get()) != 0)
    return fail(FileWriteResult::kWriteFailed, SystemReason(errno));
  if (!native_->fd.Close()) return fail(FileWriteResult::kWriteFailed, SystemReason(errno));
  // The last point where an interrupt can win. After this the slot is kCommitting and
  // AbandonPendingSaves leaves the temporary for the rename.
  if (!detail::BeginCommit(slot_)) return fail(FileWriteResult::kInterrupted, "interrupted");
  if (::rename(native_->temporary.c_str(), native_->target.c_str()) != 0)
    return fail(FileWriteResult::kWriteFailed, SystemReason(errno));
  detail::EndCommit(slot_);
  slot_ = -1;
  // The rename itself reaches the disk with the folder.
  CFd folder(::open(FolderOf(native_->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // The result is ignored, since the target has already been replaced and the save can no longer
  // be undone.
  if (folder.Get() >= 0) (void)::fsync(folder.Get());
  delete native_;
  native_ = nullptr;
  temporary_.clear();
  return FileWriteResult::kOk;
}

void CAtomicFile::Discard() {
  if (native_ == nullptr) return;
  native_->fd.Close();
  // Also when an interrupt removed it already: it may have come before the file existed.
  detail::TakeBackSaveSlot(slot_);
  if (!native_->temporary.empty()) ::unlink(native_->temporary.c_str());
  // Freed only after the unlink, so no other save takes the slot while this one is cleaning up.
  // After a failed rename this also ends kCommitting.
  detail::ReleaseSaveSlot(slot_);
  slot_ = -1;
  delete native_;
  native_ = nullptr;
  temporary_.clear();
}

}  // namespace ostrel::platform
