/*
 * Checks an install folder the user typed before anything is created, stopping at the first
 * problem and naming where it lies. CheckInstallFolder checks the root form, each name and the
 * total length on the string alone. It then asks the FolderProbe which leading folders exist and
 * tests writing in the deepest existing one. FolderProblemText turns the result into the message
 * shown.
 */
#include "app/install_folder.h"

#include <vector>

namespace kelo {

namespace {

// Longest path this program and the full installer handle (MAX_PATH, which
// counts the terminating NUL).
constexpr size_t kMaxPath = 260;
const wchar_t kClientFile[] = L"KeloVoice.exe";

bool IsLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// Length of the root: "C:\" is 3, "\\server\share\" its own length; 0 when
// the path has neither form.
size_t RootLength(const std::wstring& path) {
    // For the UNC form, "\\srv\share\x" has the server ending at index 5 and the share at 11, so
    // the root length is 12.
    if (path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && path[2] == L'\\') return 3;
    if (path.size() < 5 || path.compare(0, 2, L"\\\\") != 0) return 0;
    const size_t server = path.find(L'\\', 2);
    // "\\?\" and "\\.\" prefixes and an empty server name are refused. So are an empty share name
    // and a share with no backslash after it.
    if (server == std::wstring::npos || server == 2 || path[2] == L'?' || path[2] == L'.') return 0;
    const size_t share = path.find(L'\\', server + 1);
    if (share == server + 1) return 0;
    return share == std::wstring::npos ? 0 : share + 1;
}

wchar_t Upper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 (also with the superscript digits
// Windows counts) name devices in every folder, whatever their case and
// whatever extension follows: "nul.txt" is the null device too.
bool IsDeviceName(const std::wstring& name) {
    // Only the part before the first dot counts, with trailing spaces dropped, so "Com1 .log"
    // becomes "COM1" and is refused.
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = Upper(c);
    if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL") return true;
    if (stem.size() != 4 || (stem.compare(0, 3, L"COM") != 0 && stem.compare(0, 3, L"LPT") != 0))
        return false;
    const wchar_t digit = stem[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

bool IsAllowedName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    if (IsDeviceName(name)) return false;
    // Windows drops a trailing dot or space, so the folder made would not be
    // the folder named.
    if (name.back() == L'.' || name.back() == L' ') return false;
    for (wchar_t c : name) {
        // Control characters and the characters Windows forbids in names are refused.
        if (c < 32 || std::wstring(L"<>:\"/|?*").find(c) != std::wstring::npos) return false;
    }
    return true;
}

std::vector<std::wstring> SplitNames(const std::wstring& rest) {
    std::vector<std::wstring> names;
    size_t start = 0;
    // A doubled backslash yields an empty name, so "A\\B" splits into "A", "" and "B", and
    // IsAllowedName then rejects the empty one.
    while (start < rest.size()) {
        size_t end = rest.find(L'\\', start);
        if (end == std::wstring::npos) end = rest.size();
        names.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return name;
    return WithTrailingBackslash(folder) + name;
}

std::wstring WithTrailingBackslash(const std::wstring& folder) {
    if (folder.empty()) return folder;
    size_t end = folder.size();
    while (end > 0 && folder[end - 1] == L'\\') --end;
    // "\\" alone or "C:\" keep their own backslashes.
    if (end == 0) return folder;
    return folder.substr(0, end) + L'\\';
}

FolderCheck CheckInstallFolder(const std::wstring& folder, const FolderProbe& probe) {
    FolderCheck check;
    const size_t root = RootLength(folder);
    if (root == 0) {
        check.problem = FolderProblem::NotOnDisk;
        return check;
    }
    std::wstring rest = folder.substr(root);
    while (!rest.empty() && rest.back() == L'\\') rest.pop_back();
    const std::vector<std::wstring> names = SplitNames(rest);
    for (const std::wstring& name : names) {
        if (!IsAllowedName(name)) {
            check.problem = FolderProblem::BadName;
            check.where = name;
            return check;
        }
    }
    // The folder must leave room for KeloVoice.exe inside it, with the joined path shorter than
    // kMaxPath.
    if (JoinPath(folder, kClientFile).size() >= kMaxPath) {
        check.problem = FolderProblem::TooLong;
        return check;
    }
    std::wstring existing = folder.substr(0, root);
    if (probe.kindOf(existing) != PathKind::Directory) {
        check.problem = FolderProblem::NoDrive;
        check.where = existing;
        return check;
    }
    std::wstring path = existing;
    for (const std::wstring& name : names) {
        path = JoinPath(path, name);
        const PathKind kind = probe.kindOf(path);
        // The first missing folder ends the walk, since everything below it will be created.
        // Writing is then tested in the last folder that exists.
        if (kind == PathKind::Missing) break;
        if (kind == PathKind::File) {
            check.problem = FolderProblem::PartIsFile;
            check.where = path;
            return check;
        }
        existing = path;
    }
    if (!probe.canWriteIn(existing)) {
        check.problem = FolderProblem::NotWritable;
        check.where = existing;
    }
    return check;
}

std::wstring FolderProblemText(const FolderCheck& check) {
    switch (check.problem) {
        case FolderProblem::None:
            return std::wstring();
        case FolderProblem::NotOnDisk:
            return L"请选择磁盘上的文件夹作为安装位置。";
        case FolderProblem::NoDrive:
            return L"找不到“" + check.where + L"”，请选择其他安装位置。";
        case FolderProblem::BadName:
            return L"文件夹名“" + check.where + L"”不能使用，请选择其他安装位置。";
        case FolderProblem::TooLong:
            return L"安装路径太长，请选择较短的安装位置。";
        case FolderProblem::PartIsFile:
            return L"“" + check.where + L"”是一个文件，不是文件夹，无法在其中安装。请选择其他安装位置。";
        case FolderProblem::NotWritable:
            return L"无法在“" + check.where + L"”中写入文件，请选择其他安装位置。";
    }
    // Reached only for a value outside the listed enumerators.
    return std::wstring();
}

}  // namespace kelo
