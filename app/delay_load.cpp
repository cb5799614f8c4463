#include "app/delay_load.h"

#include <delayimp.h>

#include <string>

namespace kelo {

HMODULE LoadSystemDll(const char* name) {
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || name == nullptr) return nullptr;
    const std::string path = std::string(folder, length) + "\\" + name;
    // Its own dependencies are then looked for beside it, in the system folder.
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

namespace {

// comctl32 version 6 from the side-by-side store when the active activation
// context (the manifest's) redirects it there, else version 5 from the
// system folder by full path.
HMODULE LoadCommonControls() {
    // Version 6, which the manifest asks for, lives in the side-by-side
    // store: by its system-folder path the file would be version 5. The name
    // is handed to the loader only when the activation context redirects it
    // there, to the system's store, which the program folder cannot override
    // (a publisher-keyed assembly is looked for in the store first, and a
    // program with a manifest gets no .local redirection); the plain import
    // resolved it the same way.
    ACTCTX_SECTION_KEYED_DATA redirected = {};
    redirected.cbSize = sizeof redirected;
    if (FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                 &redirected)) {
        return LoadLibraryExW(L"comctl32.dll", nullptr, 0);
    }
    return LoadSystemDll("comctl32.dll");
}

FARPROC WINAPI DelayLoadNotify(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary) return nullptr;
    HMODULE module =
        lstrcmpiA(info->szDll, "comctl32.dll") == 0 ? LoadCommonControls() : LoadSystemDll(info->szDll);
    // Returning null would let the helper load the bare name, which may find
    // a planted copy; a system without the DLL cannot run the program anyway.
    if (module == nullptr) ExitProcess(1);
    return reinterpret_cast<FARPROC>(module);
}

}  // namespace

bool DelayLoadHookInstalled() {
    return __pfnDliNotifyHook2 == &DelayLoadNotify;
}

}  // namespace kelo

// The runtime's delay-load helper calls this before it loads a DLL
// (delayimp.h declares it).
PfnDliHook __pfnDliNotifyHook2 = &kelo::DelayLoadNotify;
