/*
 * Makes, checks and removes administrators-only folders for a program that runs elevated.
 * AdminOnlySecurity builds a protected descriptor, which CreateAdminOnlyFolder puts on a folder
 * with a random name. IsTrustedObject and IsTrustedDescriptor compare an existing folder's owner
 * and DACL against a FolderTrust built from well-known SIDs. File work goes through handles from
 * OpenEntryNoFollow, so a reparse point is acted on itself and never followed.
 * RemoveStaleInstallerFolders finds folders named with the prefix plus 16 hex digits, skips any
 * whose files refuse a delete mark, and deletes the rest depth first through
 * RemoveInstallerFolder.
 */
#include "app/admin_folder.h"

#include <aclapi.h>
#include <ntsecapi.h>

#include <memory>

namespace kelo {

const wchar_t kInstallerFolderPrefix[] = L"KeloSetup-";

namespace {

// Each attempt draws a fresh name, and only ERROR_ALREADY_EXISTS leads to another, so eight
// collisions in a row make CreateAdminOnlyFolder return false.
constexpr int kNameAttempts = 8;
// Hex digits in a folder name, two per random byte, so RandomHex16 draws kRandomDigits / 2 = 8
// bytes and IsInstallerFolderName expects exactly 16 characters after the prefix.
constexpr size_t kRandomDigits = 16;

// Each byte becomes two lowercase digits, high nibble first, so a byte 0xA7 gives "a7". The result
// is empty when the random source fails, and CreateAdminOnlyFolder then gives up rather than use a
// predictable name.
std::wstring RandomHex16() {
    unsigned char bytes[kRandomDigits / 2] = {};
    // From advapi32, which the program imports anyway.
    if (!RtlGenRandom(bytes, sizeof bytes)) return std::wstring();
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring text;
    for (unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

// Accepts only names shaped exactly as CreateAdminOnlyFolder makes them: the prefix (compared
// case-sensitively) followed by 16 characters, all lowercase hex digits. Anything else that the
// wildcard search in RemoveStaleInstallerFolders turns up is left alone.
bool IsInstallerFolderName(const std::wstring& name) {
    const std::wstring prefix = kInstallerFolderPrefix;
    return name.size() == prefix.size() + kRandomDigits && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of(L"0123456789abcdef", prefix.size()) == std::wstring::npos;
}

// Returns the serialized bytes of a well-known SID, or an empty vector when it cannot be made.
// Listed skips empty entries, so a failed SID matches nothing.
std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
    BYTE sid[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof sid;
    if (!CreateWellKnownSid(type, nullptr, sid, &size)) return {};
    return std::vector<BYTE>(sid, sid + size);
}

// A null or malformed SID is never listed. Otherwise it must equal one of the serialized SIDs byte
// for byte, as EqualSid compares them.
bool Listed(PSID sid, const std::vector<std::vector<BYTE>>& sids) {
    if (sid == nullptr || !IsValidSid(sid)) return false;
    for (const std::vector<BYTE>& known : sids) {
        if (!known.empty() && EqualSid(sid, const_cast<BYTE*>(known.data()))) return true;
    }
    return false;
}

// GetSecurityInfo allocates the descriptor it returns with LocalAlloc, so it has to be released
// with LocalFree; this deleter lets a unique_ptr do that.
struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};

// Sets or clears the delete disposition on an open handle, which needs DELETE access. The entry
// disappears only when its last handle closes, and clearing the flag before then cancels the
// pending delete.
bool MarkForDeletion(HANDLE entry, bool mark) {
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = mark ? TRUE : FALSE;
    return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// A read-only file refuses the delete disposition, so that attribute is cleared first. The result
// of the attribute change is not checked, and MarkForDeletion's result decides. Zeroed timestamps
// in FILE_BASIC_INFO leave the times unchanged, and FILE_ATTRIBUTE_NORMAL keeps the attribute word
// from being zero, which would also mean unchanged.
bool DeleteThroughHandle(HANDLE entry, const BY_HANDLE_FILE_INFORMATION& info) {
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic = {};
        basic.FileAttributes = (info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL;
        SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic);
    }
    return MarkForDeletion(entry, true);
}

// The names in the folder, read through its handle (a search by path would
// open the folder again, and may see another one).
std::vector<std::wstring> ChildNames(HANDLE folder) {
    std::vector<std::wstring> names;
    // 64 KiB held as LONGLONG keeps the buffer 8-byte aligned for the records. Each call fills it
    // with as many records as fit.
    std::vector<LONGLONG> buffer(64 * 1024 / sizeof(LONGLONG));  // aligned for the records
    // The first call restarts the listing at the folder's start, and later calls continue from
    // where it stopped. The loop ends when a call fails, as it does once no entries remain.
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(folder, kind, buffer.data(),
                                        static_cast<DWORD>(buffer.size() * sizeof(LONGLONG)))) {
        kind = FileIdBothDirectoryInfo;
        const BYTE* at = reinterpret_cast<const BYTE*>(buffer.data());
        for (;;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
            // FileNameLength counts bytes, and the name is not NUL-terminated, so the string is
            // built from the length.
            std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") names.push_back(std::move(name));
            // A zero offset marks the last record in this batch; the next call fetches more.
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
    }
    return names;
}

// True when a file directly in the installer folder cannot be deleted now:
// the image of an installer still running from it (the system refuses to
// delete a mapped image, whatever the installer's current directory is) or
// a copy a hand-off holds open. Marking a file for deletion is the test; the
// mark is taken back at once.
bool InstallerFolderInUse(const std::wstring& folder) {
    // Read and write are shared but delete is not, so the folder cannot be renamed or replaced
    // while its children are probed by path.
    ScopedHandle entry = OpenEntryNoFollow(folder, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE);
    // A folder that is already gone counts as not in use. Any other failure to open it counts as
    // in use, so the caller leaves it alone.
    if (!entry.IsValid()) return GetLastError() != ERROR_FILE_NOT_FOUND;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(entry.Get(), &info)) return true;
    // A reparse point is removed itself, never entered.
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    for (const std::wstring& name : ChildNames(entry.Get())) {
        // Opened with no sharing at all, so a file another process holds open fails here with a
        // sharing error and the folder counts as in use. A child removed meanwhile is simply
        // skipped.
        ScopedHandle child =
            OpenEntryNoFollow(folder + L"\\" + name, DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE, 0);
        if (!child.IsValid()) {
            if (GetLastError() == ERROR_FILE_NOT_FOUND) continue;
            return true;
        }
        BY_HANDLE_FILE_INFORMATION childInfo = {};
        if (!GetFileInformationByHandle(child.Get(), &childInfo)) return true;
        // Only files directly in the folder are probed. Subfolders and reparse points are not
        // entered.
        if (childInfo.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        // A mapped image refuses the mark. When the mark succeeds it has to be cleared before the
        // handle closes, or the file would really be deleted.
        if (!MarkForDeletion(child.Get(), true)) return true;
        if (!MarkForDeletion(child.Get(), false)) return true;
    }
    return false;
}

}  // namespace

// GetSystemWindowsDirectoryW returns the required size when the buffer is too small, hence the
// check for >= MAX_PATH; both that and zero give an empty result. For example, "C:\Windows" has
// length 10 and yields "C:\Windows\Temp".
std::wstring SystemTempFolder() {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    std::wstring folder(windows, length);
    // A root such as "C:\" already ends in a backslash, so one is added only when missing.
    if (folder.back() != L'\\') folder += L'\\';
    return folder + L"Temp";
}

// Only the Administrators group may be the owner, so a folder owned by one administrator's own
// account fails IsTrustedDescriptor.
FolderTrust AdministratorsOnlyTrust() {
    FolderTrust trust;
    trust.owners = {WellKnownSid(WinBuiltinAdministratorsSid)};
    trust.grantees = {WellKnownSid(WinBuiltinAdministratorsSid), WellKnownSid(WinLocalSystemSid)};
    return trust;
}

// The process user's SID is added to both lists only when the token can be read. Either way, the
// protected-DACL requirement is dropped.
FolderTrust TrustIncludingCurrentUser() {
    FolderTrust trust = AdministratorsOnlyTrust();
    ScopedHandle token;
    // Sized for TOKEN_USER plus the largest possible SID, so a single GetTokenInformation call is
    // enough.
    BYTE buffer[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)] = {};
    DWORD length = 0;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Receive()) &&
        GetTokenInformation(token.Get(), TokenUser, buffer, sizeof buffer, &length)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
        const BYTE* bytes = static_cast<const BYTE*>(user);
        // The SID is copied out of the stack buffer, with GetLengthSid giving its size, so the
        // stored bytes outlive `buffer`.
        std::vector<BYTE> sid(bytes, bytes + GetLengthSid(user));
        trust.owners.push_back(sid);
        trust.grantees.push_back(sid);
    }
    trust.requireProtectedDacl = false;
    return trust;
}

FolderTrust ProgramFolderTrust() {
#ifdef KELO_WINE_FOLDER_TRUST
    return TrustIncludingCurrentUser();
#else
    return AdministratorsOnlyTrust();
#endif
}

// Stops at the first failed check. The owner must be listed, the DACL protected when the trust
// requires it, and present and non-null. Every ACE must be either a deny or an allow whose SID is
// a grantee, so any other ACE type fails the whole descriptor.
bool IsTrustedDescriptor(PSECURITY_DESCRIPTOR descriptor, const FolderTrust& trust) {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !Listed(owner, trust.owners))
        return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!GetSecurityDescriptorControl(descriptor, &control, &revision)) return false;
    if (trust.requireProtectedDacl && !(control & SE_DACL_PROTECTED)) return false;
    BOOL present = FALSE;
    ACL* dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted)) return false;
    // A missing DACL grants everyone everything.
    if (!present || dacl == nullptr) return false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(dacl, i, &entry)) return false;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        // A deny entry can only take access away, so its SID is not checked.
        if (header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
        // Inherit-only entries count too: they are what files inside receive.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        // SidStart is the first DWORD of the SID stored inline in the ACE, so its address is the
        // SID itself.
        if (!Listed(reinterpret_cast<PSID>(&allowed->SidStart), trust.grantees)) return false;
    }
    return true;
}

// Reads only the owner and the DACL, which needs READ_CONTROL on the handle. Any failure to read
// them counts as untrusted.
bool IsTrustedObject(HANDLE object, const FolderTrust& trust) {
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (GetSecurityInfo(object, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        nullptr, nullptr, nullptr, nullptr, &raw) != ERROR_SUCCESS) {
        return false;
    }
    std::unique_ptr<void, LocalFreer> descriptor(raw);
    return IsTrustedDescriptor(raw, trust);
}

// Every failed step returns with valid_ still false. Attributes() then yields null, and IsValid()
// stops CreateAdminOnlyFolder and DownloadHome::Open from creating anything.
AdminOnlySecurity::AdminOnlySecurity() {
    DWORD size = sizeof administrators_;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators_, &size)) return;
    size = sizeof system_;
    if (!CreateWellKnownSid(WinLocalSystemSid, nullptr, system_, &size)) return;

    // The ACL is built inside the 256-byte acl_ member and holds two allow entries, for
    // Administrators and SYSTEM.
    auto* acl = reinterpret_cast<ACL*>(acl_);
    // Both entries are inherited by files and subfolders created inside, so whatever an installer
    // unpacks gets the same two grantees.
    constexpr DWORD kInherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    if (!InitializeAcl(acl, sizeof acl_, ACL_REVISION) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, kInherit, FILE_ALL_ACCESS, administrators_) ||
        !AddAccessAllowedAceEx(acl, ACL_REVISION, kInherit, FILE_ALL_ACCESS, system_)) {
        return;
    }
    // Protected: the ACEs of the folder above are not inherited. Owned by
    // the group, not by the one administrator who ran the program, as the
    // checks before each use expect.
    if (!InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&descriptor_, administrators_, FALSE) ||
        !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
        return;
    }
    // The attributes point at descriptor_, which points at this object's SIDs and ACL. The object
    // must therefore outlive every use of Attributes(), and copying is deleted so that no copy
    // points at another object's members.
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    valid_ = true;
}

// FILE_FLAG_BACKUP_SEMANTICS lets folders be opened, and FILE_FLAG_OPEN_REPARSE_POINT opens a
// junction or link itself. On failure the handle is invalid and GetLastError holds the reason.
ScopedHandle OpenEntryNoFollow(const std::wstring& path, DWORD access, DWORD share) {
    return ScopedHandle(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// False also when the file information cannot be read. A second hard link fails just as a folder,
// reparse or device attribute does.
bool IsPlainFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info)) return false;
    constexpr DWORD kNotPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    return (info.dwFileAttributes & kNotPlain) == 0 && info.nNumberOfLinks == 1;
}

bool CreateAdminOnlyFolder(const std::wstring& base, std::wstring& folder) {
    AdminOnlySecurity security;
    if (!security.IsValid() || base.empty()) return false;
    // A name that exists is retried with fresh digits. Any other error ends the attempts at once,
    // with false.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::wstring random = RandomHex16();
        if (random.empty()) return false;
        const std::wstring candidate = base + L"\\" + kInstallerFolderPrefix + random;
        // Fails on an existing name, so a folder someone prepared is never used.
        if (CreateDirectoryW(candidate.c_str(), security.Attributes())) {
            folder = candidate;
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

// Each child is removed, recursively, before the entry is marked through its own handle. The
// folder's delete takes effect once that handle closes, after its children's handles have closed
// as each recursive call returned.
bool RemoveInstallerFolder(const std::wstring& folder) {
    // Not shared for deleting: while it is held, the entry cannot be renamed
    // or replaced, so the paths of its children keep naming what was checked.
    ScopedHandle entry = OpenEntryNoFollow(
        folder, DELETE | FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE);
    // A folder that is already absent counts as removed. Any other failure to open it, such as a
    // sharing conflict, returns false.
    if (!entry.IsValid()) return GetLastError() == ERROR_FILE_NOT_FOUND;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(entry.Get(), &info)) return false;
    bool complete = true;
    const bool plainFolder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                             !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (plainFolder) {
        for (const std::wstring& name : ChildNames(entry.Get()))
            complete = RemoveInstallerFolder(folder + L"\\" + name) && complete;
    }
    // A reparse point goes itself; what it names is left as it is.
    return DeleteThroughHandle(entry.Get(), info) && complete;
}

// The wildcard search can match more than installer folders, so each hit is filtered by
// IsInstallerFolderName. Removal failures are ignored, and whatever stays is tried again by a
// later run.
void RemoveStaleInstallerFolders(const std::wstring& home) {
    if (home.empty()) return;
    WIN32_FIND_DATAW found = {};
    HANDLE search = FindFirstFileW((home + L"\\" + kInstallerFolderPrefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (!IsInstallerFolderName(found.cFileName)) continue;
        const std::wstring folder = home + L"\\" + found.cFileName;
        // Its installer may be unpacking into the folder's Temp right now.
        if (!InstallerFolderInUse(folder)) RemoveInstallerFolder(folder);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace kelo
