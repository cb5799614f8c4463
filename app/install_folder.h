#pragma once

// Install folders as text: joining a folder and a name, and deciding whether
// a folder can take the installation. Plain code, free of the Windows API;
// the file system is asked through FolderProbe.

#include <functional>
#include <string>

namespace kelo {

// folder + name with exactly one backslash between them, whether or not the
// folder ends in one (or several). An empty folder gives the name alone.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

// The folder with exactly one trailing backslash; empty stays empty.
std::wstring WithTrailingBackslash(const std::wstring& folder);

enum class PathKind { Missing, Directory, File };

struct FolderProbe {
    // What the path names on disk.
    std::function<PathKind(const std::wstring& path)> kindOf;
    // Whether a file can be created and written in this existing folder.
    std::function<bool(const std::wstring& folder)> canWriteIn;
};

enum class FolderProblem {
    None,
    NotOnDisk,    // empty, relative, or not a drive or network path
    NoDrive,      // the drive or share does not exist
    BadName,      // a character or a name that Windows does not allow
    TooLong,      // the client's path would not fit MAX_PATH
    PartIsFile,   // a file stands where a folder of the path must be
    NotWritable,  // nothing can be written in the nearest existing folder
};

struct FolderCheck {
    FolderProblem problem = FolderProblem::None;
    std::wstring where;  // the path the problem is about, when there is one
};

// Whether the folder can be created (where missing) and written. Only the
// folders up to the first missing one are asked about.
FolderCheck CheckInstallFolder(const std::wstring& folder, const FolderProbe& probe);

// The real file system (Windows only, app/folder_probe_win.cpp): attributes
// of the path, and a temporary file made, written and deleted.
FolderProbe SystemFolderProbe();

// What the user is told, in plain words; empty for FolderProblem::None.
std::wstring FolderProblemText(const FolderCheck& check);

}  // namespace kelo
