/*
 * Supplies the real file system behind the FolderProbe that CheckInstallFolder takes. One function
 * reports whether a path is missing, a folder or a file, and the other tests writing by creating a
 * throwaway file.
 */
#include <windows.h>

#include <string>

#include "app/install_folder.h"
#include "app/scoped_handle.h"

namespace kelo {

namespace {

PathKind KindOf(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Any failure, not only absence, reads as Missing.
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Directory : PathKind::File;
}

bool CanWriteIn(const std::wstring& folder) {
    // The process id and tick count make a clash unlikely, and CREATE_NEW fails rather than open a
    // file that already exists.
    const std::wstring probe =
        JoinPath(folder, L"~kelo-write-check-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(GetTickCount()) + L".tmp");
    // Gone as soon as the handle closes, whatever happens in between.
    ScopedHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.IsValid()) return false;
    const char byte = 0;
    DWORD written = 0;
    return WriteFile(file.Get(), &byte, 1, &written, nullptr) && written == 1;
}

}  // namespace

FolderProbe SystemFolderProbe() {
    return {&KindOf, &CanWriteIn};
}

}  // namespace kelo
