#pragma once

// The download's home: an administrators-only folder that persists between
// runs, holding "Kelo_<md5>.exe", its ".parts" record and the folders the
// full installer is started from. It lies below Program Files, where a
// standard user can create nothing, so its name cannot be taken first; it is
// checked before each use and held while it is used.

#include <windows.h>

#include <string>

#include "app/admin_folder.h"
#include "app/scoped_handle.h"

namespace kelo {

extern const wchar_t kDownloadHomeName[];

// The program files folder as the system's registry names it, without a
// trailing backslash; empty when it cannot be found.
std::wstring DownloadHomeBase();

// True when `path` is an absolute drive path none of whose folders, from the
// drive's root on, is a reparse point.
bool NoReparsePointOnTheWay(const std::wstring& path);

class DownloadHome {
public:
    DownloadHome() = default;
    DownloadHome(const DownloadHome&) = delete;
    DownloadHome& operator=(const DownloadHome&) = delete;

    // base\kDownloadHomeName (base empty: DownloadHomeBase()), made with
    // AdminOnlySecurity when `create` is set and it is missing, then checked:
    // no reparse point on the way, a plain folder, owner and DACL as `trust`
    // says. On success the folder is held so that it cannot be renamed or
    // replaced while this object lives. False when missing or unsafe.
    bool Open(const std::wstring& base, const FolderTrust& trust, bool create);

    // Without a trailing backslash; empty unless Open succeeded.
    const std::wstring& Path() const { return path_; }

private:
    ScopedHandle held_;
    std::wstring path_;
};

// True when nothing is at `path`, or a plain file with one name (checked
// through a handle opened without following links).
bool IsAbsentOrPlainFile(const std::wstring& path);

// The start-up's clean-up: the installer folders left in the download's home
// by earlier runs, when the home exists and passes its checks. Nothing
// outside the home is looked at.
void RemoveEarlierInstallerFolders(const std::wstring& base, const FolderTrust& trust);

}  // namespace kelo
