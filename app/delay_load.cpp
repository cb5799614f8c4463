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

FARPROC WINAPI DelayLoadNotify(unsigned notification, PDelayLoadInfo info) {
    if (notification != dliNotePreLoadLibrary) return nullptr;
    HMODULE module = LoadSystemDll(info->szDll);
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
