// What the file functions of both platforms share: the saves in progress, which an interrupt
// may abandon, and the inputs no save may replace. Private to platform/.
#pragma once

#include <cstdint>
#include <string>

namespace ostrel::platform::detail {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// A file as the system knows it, whatever its name: device and file number.
struct CFileIdentity {
  uint64_t device = 0;
  uint64_t file = 0;
  bool operator==(const CFileIdentity&) const = default;
};

// Implemented per platform: the identity of the file `path` names (links followed).
bool IdentityOf(const std::u16string& path, CFileIdentity& identity);
// Implemented per platform: removes a file; async-signal-safe.
void RemoveFileNow(const NativeChar* path);

int AddProtectedInput(const CFileIdentity& identity);
void RemoveProtectedInput(int id);
bool IsProtectedInput(const CFileIdentity& identity);

// A save registers its temporary before creating it. -1 when no slot is free or the name is
// too long: that save is then not abandoned by an interrupt.
int ClaimSaveSlot(const std::basic_string<NativeChar>& temporary);
// False when an interrupt abandoned the save (its temporary is gone or going).
bool SaveStillWanted(int slot);
// Before the rename: from now on an interrupt leaves the save alone. False when abandoned.
bool BeginCommit(int slot);
// After the rename: the file is in place; from now on AnySaveCommitted is true.
void EndCommit(int slot);
// The save is over without a commit (its temporary removed by the saver itself).
void ReleaseSaveSlot(int slot);
// For the saver's own clean-up: from now on an interrupt leaves the slot alone.
void TakeBackSaveSlot(int slot);

}  // namespace ostrel::platform::detail
