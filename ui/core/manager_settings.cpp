// CManagerUI: process-wide settings. The skin locations live in SkinSources,
// which the portable skin loader reads; the manager is their public face.
#include "ui/core/manager_ui.h"
#include "ui/skin/skin_sources.h"

namespace SkinUI {

namespace {

// State shared by every manager in the process, apart from any one window.
struct ProcessSettings {
    HINSTANCE instance = nullptr;
    HINSTANCE resourceModule = nullptr;
    PtrArray plugins;
    WindowHslSetting hsl;
};

ProcessSettings& Settings() {
    // A function-local static, built on first use.
    static ProcessSettings settings;
    return settings;
}

// "X:\..." or "\\server\share\...": a path the loader takes as it is.
bool IsAbsolutePath(const UiChar* file) {
    // Short-circuiting keeps each read within the string: a one-letter name fails at file[1]
    // before file[2] is read, and an empty string fails at once. So "C:\x" passes and "C:x" does
    // not.
    const bool drive = ((file[0] >= L'A' && file[0] <= L'Z') || (file[0] >= L'a' && file[0] <= L'z')) &&
                       file[1] == L':' && file[2] == L'\\';
    return drive || (file[0] == L'\\' && file[1] == L'\\');
}

void PublishResourceModule() {
    // Pushes the effective resource module to the skin loader, so a change to either the instance
    // or the resource module reaches it.
    SkinSources::SetResourceModule(CManagerUI::ResourceModule());
}

}  // namespace

WindowHslSetting CManagerUI::WindowHsl() {
    return Settings().hsl;
}

void CManagerUI::SetModuleInstance(HINSTANCE instance) {
    Settings().instance = instance;
    PublishResourceModule();
}

HINSTANCE CManagerUI::ModuleInstance() {
    return Settings().instance;
}

void CManagerUI::SetResourceModule(HINSTANCE module) {
    Settings().resourceModule = module;
    PublishResourceModule();
}

HINSTANCE CManagerUI::ResourceModule() {
    // Falls back to the instance when no separate resource module is set.
    return Settings().resourceModule != nullptr ? Settings().resourceModule : Settings().instance;
}

UiString CManagerUI::ModuleFolder() {
    if (Settings().instance == nullptr) return UiString();
    UiChar path[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameW(Settings().instance, path, MAX_PATH);
    if (n == 0) return UiString();
    UiString folder(path, static_cast<int>(n < MAX_PATH ? n : MAX_PATH));
    const int slash = folder.ReverseFind('\\');
    return slash >= 0 ? folder.Left(slash + 1) : folder;
}

void CManagerUI::SetSkinFolderPath(const UiChar* path) {
    SkinSources::SetSkinFolderPath(path);
}

const UiString& CManagerUI::SkinFolderPath() {
    return SkinSources::SkinFolderPath();
}

void CManagerUI::UseSkinArchiveFile(const UiChar* name, bool keepOpen) {
    SkinSources::UseSkinArchiveFile(name, keepOpen);
}

void CManagerUI::UseSkinArchiveMemory(const void* bytes, size_t size) {
    SkinSources::UseSkinArchiveMemory(bytes, size);
}

const UiString& CManagerUI::SkinArchiveName() {
    return SkinSources::SkinArchiveName();
}

bool CManagerUI::IsSkinArchiveKeptOpen() {
    return SkinSources::IsSkinArchiveKeptOpen();
}

CSkinArchive* CManagerUI::OpenSkinArchive() {
    return SkinSources::OpenSkinArchive();
}

const PtrArray& CManagerUI::ControlPlugins() {
    return Settings().plugins;
}

bool CManagerUI::LoadControlPlugin(const UiChar* file) {
    // The program runs elevated: a bare or relative name would be searched
    // for beside it and in the current directory, where anyone may put one.
    if (file == nullptr || !IsAbsolutePath(file)) return false;
    // LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own folder the place its dependencies are
    // searched from.
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) return false;
    FARPROC create = GetProcAddress(module, "CreateControl");
    if (create == nullptr) {
        // A module without CreateControl is not a plugin and is unloaded.
        FreeLibrary(module);
        return false;
    }
    void* function = reinterpret_cast<void*>(create);
    // The module stays loaded because the stored pointer points into it. A second load of the same
    // file yields the same address, so it is listed once.
    if (Settings().plugins.Find(function) < 0) Settings().plugins.Add(function);
    return true;
}

}  // namespace SkinUI
