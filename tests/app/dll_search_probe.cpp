// Loads "kelo-planted.dll" after setting up the DLL search the way the mode
// says: "dll-search-probe plain|restricted|fallback|fullpath|delayed".
//   plain, restricted, fallback - by name, with no restriction, the
//              system's, or the one for systems without
//              SetDefaultDllDirectories;
//   fullpath - through the program's own loaders of system DLLs (the
//              delay-load hook's and the painter's);
//   delayed  - by calling into it through a delay import, as the program
//              reaches the system DLLs outside the KnownDLLs.
// Exits with 0 when the DLL was loaded, 1 when it was not found (the
// delay-load hook ends the process with 1), 2 on bad arguments, 3 when the
// search or the hook was not set up.
//   commoncontrols - the common controls' first call through their delay
//              import, with a comctl32.dll planted; exits with 0 when the
//              version 6 the probe's manifest asks for came from the
//              side-by-side store, 5 when another comctl32 was loaded.

#include <windows.h>

#include <commctrl.h>
#include <cwctype>

#include <string>

#include "app/delay_load.h"
#include "app/dll_search.h"
#include "ui/core/painter_gdi.h"

extern "C" int KeloPlanted();

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    const std::wstring mode = argv[1];
    if (mode == L"fullpath") {
        const bool loaded = kelo::LoadSystemDll("kelo-planted.dll") != nullptr ||
                            SkinUI::LoadSystemLibrary(L"kelo-planted.dll") != nullptr;
        return loaded || GetModuleHandleW(L"kelo-planted.dll") != nullptr ? 0 : 1;
    }
    if (mode == L"commoncontrols") {
        if (!kelo::DelayLoadHookInstalled()) return 3;
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(GetModuleHandleW(L"comctl32.dll"), path, MAX_PATH);
        std::wstring lower(path);
        for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
        return lower.find(L"\\winsxs\\") != std::wstring::npos ? 0 : 5;
    }
    if (mode == L"delayed") {
        if (!kelo::DelayLoadHookInstalled()) return 3;
        return KeloPlanted() == 42 ? 0 : 4;
    }
    if (mode == L"restricted") {
        if (kelo::RestrictDllSearch() != kelo::DllSearch::SystemOnly) return 3;
    } else if (mode == L"fallback") {
        // A system without SetDefaultDllDirectories.
        kelo::DllSearchApi api = kelo::SystemDllSearchApi();
        api.setDefaultDllDirectories = nullptr;
        if (kelo::RestrictDllSearchWith(api) != kelo::DllSearch::NoCurrentFolder) return 3;
    } else if (mode != L"plain") {
        return 2;
    }
    return LoadLibraryW(L"kelo-planted.dll") != nullptr ? 0 : 1;
}
