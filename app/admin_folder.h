#pragma once

// Folders only administrators can write: the download's home and, inside it,
// the folders the full installer is started from. The program runs elevated,
// so nothing it writes, reuses or deletes may lie where an unelevated program
// of the same user could put, swap or redirect a file.

#include <windows.h>

#include <string>
#include <vector>

#include "app/scoped_handle.h"

namespace kelo {

// Names of the folders the full installer is started from; the next run
// removes old ones (inside the download's home only).
extern const wchar_t kInstallerFolderPrefix[];

// "<Windows folder>\Temp", without a trailing backslash.
std::wstring SystemTempFolder();

// Who may own an administrators-only folder and who may hold rights on it.
struct FolderTrust {
    std::vector<std::vector<BYTE>> owners;
    std::vector<std::vector<BYTE>> grantees;
    bool requireProtectedDacl = true;  // nothing inherited from the folder above
};

// Administrators own it; only Administrators and SYSTEM are granted anything.
FolderTrust AdministratorsOnlyTrust();
// The same, and the user this process runs as may own it and hold rights on
// it, protected or not: how a folder made with AdminOnlySecurity reads back
// under Wine, which keeps no security descriptors on files.
FolderTrust TrustIncludingCurrentUser();
// What the program checks its folders against: AdministratorsOnlyTrust(),
// or in a build for Wine TrustIncludingCurrentUser().
FolderTrust ProgramFolderTrust();

// True when the descriptor's owner and every entry of its DACL are ones the
// trust names (deny entries aside) and the DACL is protected where required.
// A NULL or missing DACL, which grants everyone everything, is refused.
bool IsTrustedDescriptor(PSECURITY_DESCRIPTOR descriptor, const FolderTrust& trust);
// The same for the security descriptor of a file or folder handle opened
// with READ_CONTROL.
bool IsTrustedObject(HANDLE object, const FolderTrust& trust);

// A security descriptor owned by Administrators whose DACL is protected
// (nothing inherited) and grants full control to Administrators and SYSTEM
// only, inherited by everything created inside.
class AdminOnlySecurity {
public:
    AdminOnlySecurity();
    AdminOnlySecurity(const AdminOnlySecurity&) = delete;
    AdminOnlySecurity& operator=(const AdminOnlySecurity&) = delete;

    bool IsValid() const { return valid_; }
    SECURITY_ATTRIBUTES* Attributes() { return valid_ ? &attributes_ : nullptr; }

private:
    BYTE administrators_[SECURITY_MAX_SID_SIZE] = {};
    BYTE system_[SECURITY_MAX_SID_SIZE] = {};
    BYTE acl_[256] = {};
    SECURITY_DESCRIPTOR descriptor_ = {};
    SECURITY_ATTRIBUTES attributes_ = {};
    bool valid_ = false;
};

// Opens the entry at `path` itself, never what a reparse point names.
ScopedHandle OpenEntryNoFollow(const std::wstring& path, DWORD access, DWORD share);

// True for a handle of a plain file: no folder, no reparse point, one name
// (a hard link would let a second path reach the same bytes).
bool IsPlainFile(HANDLE file);

// Creates base\<prefix><16 random hex digits> with AdminOnlySecurity; a name
// that already exists is never reused. False when no folder could be made.
bool CreateAdminOnlyFolder(const std::wstring& base, std::wstring& folder);

// Deletes the folder and everything in it through handles opened without
// following links: a reparse point found on the way is removed itself, and
// what it names is never entered. False when something stayed.
bool RemoveInstallerFolder(const std::wstring& folder);

// Removes the installer folders earlier runs left in the download's home. A
// folder in use (its installer still running, or its copy held by a
// hand-off) is left whole, with everything its installer unpacked.
void RemoveStaleInstallerFolders(const std::wstring& home);

}  // namespace kelo
