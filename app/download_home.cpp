/*
 * Finds, creates and checks the persistent administrators-only folder below Program Files. Open
 * first walks the parent path through NoReparsePointOnTheWay and, when asked, creates the home
 * with AdminOnlySecurity. It then opens the home without following links and requires a plain
 * folder with a trusted descriptor. The handle kept in held_ stops the checked folder from being
 * swapped while the object lives. RemoveEarlierInstallerFolders reaches the stale-folder clean-up
 * through an Open that creates nothing.
 */
#include "app/download_home.h"

#include <shlobj.h>

namespace kelo {

const wchar_t kDownloadHomeName[] = L"KeloVoiceSetup";

namespace {

bool IsPlainFolder(HANDLE folder) {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(folder, &info)) return false;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsDriveLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

}  // namespace

std::wstring DownloadHomeBase() {
    // From the shell, which reads the machine's registry: the user's
    // environment (%ProgramFiles%) is not asked.
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::wstring();
    std::wstring path = folder;
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    return path;
}

// Opens each prefix in turn, so "C:\A\B" checks "C:\", "C:\A" and "C:\A\B". It fails at the first
// one that is missing, not a plain folder, or named "." or "..". Forward slashes and doubled
// backslashes are refused outright, so no component can slip past the walk.
bool NoReparsePointOnTheWay(const std::wstring& path) {
    if (path.size() < 3 || !IsDriveLetter(path[0]) || path[1] != L':' || path[2] != L'\\') return false;
    if (path.find(L'/') != std::wstring::npos || path.find(L"\\\\") != std::wstring::npos) return false;
    size_t end = 3;
    for (;;) {
        const std::wstring prefix = path.substr(0, end);
        const std::wstring name = prefix.size() > 3 ? prefix.substr(prefix.find_last_of(L'\\') + 1) : L"";
        if (name == L"." || name == L"..") return false;
        ScopedHandle folder = OpenEntryNoFollow(prefix, FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        if (!folder.IsValid() || !IsPlainFolder(folder.Get())) return false;
        if (end >= path.size()) return true;
        const size_t next = path.find(L'\\', end + 1);
        end = next == std::wstring::npos ? path.size() : next;
        if (end == path.size() - 1) end = path.size();  // a trailing backslash
    }
}

bool DownloadHome::Open(const std::wstring& base, const FolderTrust& trust, bool create) {
    // Cleared first, so a failed Open leaves Path() empty and holds no handle.
    held_.Reset();
    path_.clear();
    std::wstring parent = base.empty() ? DownloadHomeBase() : base;
    if (parent.empty() || !NoReparsePointOnTheWay(parent)) return false;
    if (parent.back() != L'\\') parent += L'\\';
    const std::wstring path = parent + kDownloadHomeName;
    if (create) {
        AdminOnlySecurity security;
        if (!security.IsValid()) return false;
        // A folder that already exists passes here, whoever made it; the trust check below decides
        // whether it is used.
        if (!CreateDirectoryW(path.c_str(), security.Attributes()) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    // Held without sharing deletion: the folder checked stays the folder used.
    ScopedHandle folder = OpenEntryNoFollow(path, READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!folder.IsValid() || !IsPlainFolder(folder.Get()) || !IsTrustedObject(folder.Get(), trust))
        return false;
    held_ = std::move(folder);
    path_ = path;
    return true;
}

bool IsAbsentOrPlainFile(const std::wstring& path) {
    ScopedHandle file =
        OpenEntryNoFollow(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    if (!file.IsValid()) return GetLastError() == ERROR_FILE_NOT_FOUND;
    return IsPlainFile(file.Get());
}

void RemoveEarlierInstallerFolders(const std::wstring& base, const FolderTrust& trust) {
    DownloadHome home;
    if (home.Open(base, trust, false)) RemoveStaleInstallerFolders(home.Path());
}

}  // namespace kelo
