#include "app/dll_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scoped_handle.h"
#include "tests/app/process_test_support.h"

namespace kelo {
namespace {

using testing::ScratchFolder;
using testing::WindowsPath;

// What the fake calls were asked.
std::vector<std::wstring> g_calls;
bool g_defaultSucceeds = true;
bool g_directorySucceeds = true;

BOOL WINAPI FakeSetDefaultDllDirectories(DWORD flags) {
    g_calls.push_back(L"SetDefaultDllDirectories " + std::to_wstring(flags));
    return g_defaultSucceeds;
}

BOOL WINAPI FakeSetDllDirectoryW(const wchar_t* folder) {
    g_calls.push_back(folder == nullptr ? L"SetDllDirectoryW null"
                                        : L"SetDllDirectoryW \"" + std::wstring(folder) + L"\"");
    return g_directorySucceeds;
}

TEST(DllSearch, SystemFolderOnlyWhereTheSystemCanElseNoCurrentDirectory) {
    const std::wstring systemOnly =
        L"SetDefaultDllDirectories " + std::to_wstring(LOAD_LIBRARY_SEARCH_SYSTEM32);
    struct Case {
        bool hasDefault;
        bool defaultSucceeds;
        bool directorySucceeds;
        DllSearch result;
        std::vector<std::wstring> calls;
    } cases[] = {
        {true, true, true, DllSearch::SystemOnly, {systemOnly}},
        {false, true, true, DllSearch::NoCurrentFolder, {L"SetDllDirectoryW \"\""}},
        {true, false, true, DllSearch::NoCurrentFolder, {systemOnly, L"SetDllDirectoryW \"\""}},
        {false, true, false, DllSearch::Unchanged, {L"SetDllDirectoryW \"\""}},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        g_defaultSucceeds = c.defaultSucceeds;
        g_directorySucceeds = c.directorySucceeds;
        const DllSearchApi api = {c.hasDefault ? &FakeSetDefaultDllDirectories : nullptr,
                                  &FakeSetDllDirectoryW};
        EXPECT_EQ(RestrictDllSearchWith(api), c.result);
        EXPECT_EQ(g_calls, c.calls);
    }
}

// Runs the probe copied into `programFolder` with `currentFolder` as its
// current directory; returns its exit code.
DWORD RunProbe(const std::wstring& programFolder, const std::wstring& currentFolder, const wchar_t* mode) {
    std::wstring commandLine = L"\"" + programFolder + L"\\dll-search-probe.exe\" " + mode;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created = {};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, currentFolder.c_str(),
                        &startup, &created)) {
        ADD_FAILURE() << "the probe did not start: " << GetLastError();
        return 99;
    }
    ScopedProcessInfo probe;
    probe.Adopt(created);
    EXPECT_EQ(WaitForSingleObject(probe.process.Get(), 30000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(probe.process.Get(), &code);
    return code;
}

// A DLL planted beside the program (the Downloads folder it was started
// from) or in its current directory, loaded by name in a fresh process.
TEST(DllSearch, PlantedDllIsNotLoadedOnceRestricted) {
    ScratchFolder scratch;
    const std::wstring program = scratch.Path() + L"\\Downloads";
    const std::wstring current = scratch.Path() + L"\\current";
    const std::wstring elsewhere = scratch.Path() + L"\\elsewhere";
    for (const std::wstring& folder : {program, current, elsewhere})
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(WindowsPath(KELO_DLL_SEARCH_PROBE).c_str(),
                          (program + L"\\dll-search-probe.exe").c_str(), FALSE));

    // Wine keeps searching the current directory after SetDllDirectoryW(L""),
    // which Windows documents as removing it.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    struct Case {
        const wchar_t* mode;
        bool besideProgram;  // else in the current directory
        DWORD exitCode;      // 0 loaded, 1 not found
        bool windowsOnly;
    } cases[] = {
        {L"plain", true, 0, false},  // the fault, shown by this fixture
        {L"plain", false, 0, false},
        {L"restricted", true, 1, false},
        {L"restricted", false, 1, false},
        {L"fallback", false, 1, true},
        // The fallback's known limit: the program's folder is still searched.
        {L"fallback", true, 0, false},
        // What the program loads by itself: by full path from the system
        // folder, whatever the search allows.
        {L"fullpath", true, 1, false},
        {L"fullpath", false, 1, false},
        {L"delayed", true, 1, false},
        {L"delayed", false, 1, false},
        // The common controls, delay-imported too, come from the side-by-side
        // store the manifest names, never from a comctl32.dll planted there.
        {L"commoncontrols", true, 0, false},
        {L"commoncontrols", false, 0, false},
    };
    for (const Case& c : cases) {
        if (c.windowsOnly && wine) continue;
        SCOPED_TRACE(std::string(c.mode, c.mode + wcslen(c.mode)) +
                     (c.besideProgram ? " beside" : " current"));
        const std::wstring plantedIn = c.besideProgram ? program : current;
        const bool commonControls = std::wstring(c.mode) == L"commoncontrols";
        const std::wstring planted = plantedIn + (commonControls ? L"\\comctl32.dll" : L"\\kelo-planted.dll");
        ASSERT_TRUE(CopyFileW(WindowsPath(KELO_PLANTED_DLL).c_str(), planted.c_str(), FALSE));
        EXPECT_EQ(RunProbe(program, c.besideProgram ? elsewhere : current, c.mode), c.exitCode);
        ASSERT_TRUE(DeleteFileW(planted.c_str()));
    }
}

}  // namespace
}  // namespace kelo
