// The longest the install window stays deaf during the hand-off of a large
// download: a probe thread posts a message to the window every 5 ms and
// times until the window's procedure has seen it. The hand-off runs twice on
// the same file, side by side: on the UI thread (RunInstaller, what the
// window did before) and on its own thread (StartHandoff, what it does now).
// The download is no program, so each hand-off ends in a failed start after
// the copy and both digests, which is the work being timed.
//   handoff-stall [MEGABYTES]   (default 200)

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/admin_folder.h"
#include "app/installer_handoff.h"
#include "net/md5.h"

namespace kelo {
namespace {

constexpr UINT WM_PROBE = WM_APP + 1;
constexpr UINT WM_START = WM_APP + 2;

std::atomic<LONGLONG> g_answered{0};

LONGLONG Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double Ms(LONGLONG ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

// A view that any thread may call; it only notes that the hand-off ended.
class StallView : public IInstallView {
public:
    explicit StallView(HWND window) : window_(window) {}
    void ShowStage(int, const std::wstring&) override { done_ = true; }
    void ShowProgress(int) override {}
    int ProgressValue() const override { return 50; }
    void SetDownloadTip(const std::wstring&) override {}
    void SetInstallerPath(const std::wstring& path) override { path_ = path; }
    std::wstring InstallerPath() const override { return path_; }
    void PostDownloadComplete() override {}
    std::wstring InstallFolder() const override { return L"C:\\KeloVoice\\"; }
    bool ShortcutSelected() const override { return false; }
    bool AutorunSelected() const override { return false; }
    uintptr_t WindowHandle() const override { return reinterpret_cast<uintptr_t>(window_); }
    bool Done() const { return done_; }

private:
    HWND window_;
    std::wstring path_;
    std::atomic<bool> done_{false};
};

struct Run {
    std::shared_ptr<StallView> view;
    HandoffOptions options;
    bool threaded = false;
};
Run* g_run = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PROBE) {
        g_answered = Now();
        return 0;
    }
    if (message == WM_START) {
        if (g_run->threaded) {
            StartHandoff(g_run->view, g_run->options);
        } else {
            RunInstaller(*g_run->view, g_run->view->InstallerPath(), L"C:\\KeloVoice\\", g_run->options);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Seconds of the whole hand-off and the longest wait for an answer, in ms.
void Measure(HWND window, const std::wstring& download, const ExpectedInstaller& expected,
             const std::wstring& homeBase, bool threaded, double& seconds, double& longest) {
    Run run;
    run.view = std::make_shared<StallView>(window);
    run.view->SetInstallerPath(download);
    run.view->SetExpectedInstaller(expected);
    run.options.homeBase = homeBase;
    run.threaded = threaded;
    g_run = &run;

    std::atomic<bool> stop{false};
    std::atomic<LONGLONG> worst{0};
    std::thread probe([&] {
        while (!stop) {
            const LONGLONG sent = Now();
            g_answered = 0;
            PostMessageW(window, WM_PROBE, 0, 0);
            while (!stop && g_answered.load() == 0) Sleep(1);
            if (g_answered.load() != 0 && g_answered.load() - sent > worst) worst = g_answered.load() - sent;
            Sleep(5);
        }
    });
    const LONGLONG start = Now();
    PostMessageW(window, WM_START, 0, 0);
    MSG message;
    while (!run.view->Done() && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    seconds = Ms(Now() - start) / 1000.0;
    // The probe's last message, posted while the window was busy, is
    // answered (and timed) only now.
    const LONGLONG settle = Now();
    while (Ms(Now() - settle) < 100) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(1);
    }
    stop = true;
    probe.join();
    longest = Ms(worst);
    g_run = nullptr;
}

int Main(int megabytes) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"kelo-handoff-stall";
    RemoveInstallerFolder(base);
    CreateDirectoryW(base.c_str(), nullptr);
    const std::wstring download = base + L"\\Kelo_00000000000000000000000000000000.exe";

    // Bytes that are no program: the start fails once both digests are done.
    std::vector<char> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + 7);
    Md5 md5;
    HANDLE file = CreateFileW(download.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    for (int i = 0; i < megabytes; ++i) {
        DWORD written = 0;
        block[0] = static_cast<char>(i);
        WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
        md5.Update(block.data(), block.size());
    }
    CloseHandle(file);
    const ExpectedInstaller expected{static_cast<int64_t>(megabytes) << 20, md5.HexDigest()};

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KeloHandoffStall";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no window (is there a display?)\n");
        return 1;
    }
    std::printf("hand-off of a %d MB download (copy and two MD5 passes), longest wait for the window:\n",
                megabytes);
    std::printf("%-28s %12s %16s\n", "", "hand-off s", "longest stall ms");
    for (bool threaded : {false, true}) {
        double seconds = 0, longest = 0;
        Measure(window, download, expected, base, threaded, seconds, longest);
        std::printf("%-28s %12.2f %16.1f\n",
                    threaded ? "own thread (StartHandoff)" : "UI thread (RunInstaller)", seconds, longest);
    }
    DestroyWindow(window);
    RemoveInstallerFolder(base);
    return 0;
}

}  // namespace
}  // namespace kelo

int wmain(int argc, wchar_t** argv) {
    return kelo::Main(argc > 1 ? _wtoi(argv[1]) : 200);
}
