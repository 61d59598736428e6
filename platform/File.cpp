/*
 * Keeps the process-wide state behind saves: a fixed table of slots holding temporary paths, and a
 * mutex-guarded list of inputs that must not be replaced. A saver claims a slot, writes, then
 * calls BeginCommit, renames and calls EndCommit, or cleans up and releases the slot.
 * Compare-exchanges out of kWriting settle whether the saver or AbandonPendingSaves gets the slot,
 * so an interrupt needs no lock. The input list is not touched on the interrupt path, which is why
 * it may use a mutex and allocate.
 */
#include "platform/File.h"

#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/FileRegistry.h"
#include "platform/Utf8.h"

namespace ostrel::platform {
namespace detail {
namespace {

// The states of a save slot. Only lock-free atomics: an interrupt handler reads them.
enum SlotState : int { kFree, kClaiming, kWriting, kCommitting, kAbandoned, kCleaning };

constexpr size_t kSlots = 8;
constexpr size_t kMaxName = 4096;

struct CSaveSlot {
  std::atomic<int> state{kFree};
  // A fixed array, so that the interrupt path reads the name without allocating or meeting a
  // string that is being moved.
  std::array<NativeChar, kMaxName> path{};
};

std::array<CSaveSlot, kSlots> gSlots;
static_assert(std::atomic<int>::is_always_lock_free);
std::atomic<bool> gCommitted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

std::mutex gInputsMutex;
// The index is the id handed out. Removed entries stay as empty places, since erasing them would
// shift the ids of the others.
std::vector<std::optional<CFileIdentity>> gInputs;

}  // namespace

int AddProtectedInput(const CFileIdentity& identity) {
  std::lock_guard lock(gInputsMutex);
  for (size_t i = 0; i < gInputs.size(); ++i) {
    // The first empty place is used again: with ids 0, 1 and 2 given out and 1 removed, the next
    // id is 1.
    if (!gInputs[i]) {
      gInputs[i] = identity;
      return static_cast<int>(i);
    }
  }
  gInputs.push_back(identity);
  return static_cast<int>(gInputs.size() - 1);
}

void RemoveProtectedInput(int id) {
  std::lock_guard lock(gInputsMutex);
  // The id -1 of an object that guards nothing is ignored here.
  if (id >= 0 && static_cast<size_t>(id) < gInputs.size()) gInputs[static_cast<size_t>(id)].reset();
}

bool IsProtectedInput(const CFileIdentity& identity) {
  std::lock_guard lock(gInputsMutex);
  // A file guarded twice has two entries and stays protected until both are removed.
  for (const auto& input : gInputs)
    if (input && *input == identity) return true;
  return false;
}

int ClaimSaveSlot(const std::basic_string<NativeChar>& temporary) {
  // One place is kept for the terminator, so the longest name that fits has 4095 characters.
  if (temporary.size() >= kMaxName) return -1;
  for (size_t i = 0; i < kSlots; ++i) {
    int expected = kFree;
    // kClaiming keeps other savers out and makes an interrupt pass over the slot while its path is
    // incomplete; the store of kWriting then publishes the finished path.
    if (!gSlots[i].state.compare_exchange_strong(expected, kClaiming)) continue;
    std::copy(temporary.begin(), temporary.end(), gSlots[i].path.begin());
    gSlots[i].path[temporary.size()] = 0;
    gSlots[i].state.store(kWriting);
    return static_cast<int>(i);
  }
  return -1;
}

bool SaveStillWanted(int slot) {
  return slot < 0 || gSlots[static_cast<size_t>(slot)].state.load() == kWriting;
}

bool BeginCommit(int slot) {
  if (slot < 0) return true;
  int expected = kWriting;
  return gSlots[static_cast<size_t>(slot)].state.compare_exchange_strong(expected, kCommitting);
}

void EndCommit(int slot) {
  // Set before the slot is freed, so an interrupt in between finds the slot still committing or
  // the flag already true, never neither.
  gCommitted.store(true);
  ReleaseSaveSlot(slot);
}

void ReleaseSaveSlot(int slot) {
  if (slot >= 0) gSlots[static_cast<size_t>(slot)].state.store(kFree);
}

void TakeBackSaveSlot(int slot) {
  if (slot < 0) return;
  int expected = kWriting;
  // If an interrupt was first, the exchange fails and the slot stays kAbandoned, which also keeps
  // it from being claimed until the saver releases it.
  gSlots[static_cast<size_t>(slot)].state.compare_exchange_strong(expected, kCleaning);
}

}  // namespace detail

bool AbandonPendingSaves() {
  bool noneCommitting = true;
  for (auto& slot : detail::gSlots) {
    int expected = detail::kWriting;
    // A failed exchange puts the slot's actual state into `expected`, which the next branch tests.
    // An abandoned slot is not freed here: its saver still has to notice and release it.
    if (slot.state.compare_exchange_strong(expected, detail::kAbandoned)) {
      detail::RemoveFileNow(slot.path.data());
    } else if (expected == detail::kCommitting) {
      noneCommitting = false;
    }
  }
  return noneCommitting;
}

bool AnySaveCommitted() {
  return detail::gCommitted.load();
}

std::string CFileError::Describe() const {
  return DisplayPath(path) + ": " + reason;
}

FileWriteResult ReplaceFileContents(const std::u16string& path, const void* data, std::size_t size,
                                    CFileError* error) {
  CAtomicFile file;
  FileWriteResult result = FileWriteResult::kOpenFailed;
  if (file.Open(path)) {
    file.Write(data, size);
    result = file.Commit();  // a failed write makes it fail too
  }
  if (result != FileWriteResult::kOk && error != nullptr) *error = file.Error();
  return result;
}

CProtectedInput::CProtectedInput(const std::u16string& path) {
  detail::CFileIdentity identity;
  // When the path names no file, id_ stays -1 and the destructor's removal does nothing.
  if (detail::IdentityOf(path, identity)) id_ = detail::AddProtectedInput(identity);
}

CProtectedInput::~CProtectedInput() {
  detail::RemoveProtectedInput(id_);
}

}  // namespace ostrel::platform
