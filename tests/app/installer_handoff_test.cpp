/*
 * Tests the hand-off from a finished download to the full installer, and then to the installed
 * client, using real child processes and a hidden HandoffWindow. The Handoff fixture copies a test
 * installer into a scratch folder, points the window at it and calls OnDownloadComplete. A
 * beforeStart hook records where the started copy lives, so its log, command line and folder can
 * be checked and removed afterwards. InstallerReports sends WM_COPYDATA reports straight to the
 * window to fix how progress, success and error payloads become stage and bar events. ClientLaunch
 * covers LaunchClient's switches, its folder handling and its plain start when the process token
 * cannot be opened, using a disabled helper test that is rerun under a debug-capture program.
 */
#include "app/installer_handoff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/admin_folder.h"
#include "app/copydata_report.h"
#include "app/process_token_api.h"
#include "app/scoped_handle.h"
#include "app/system_services.h"
#include "tests/app/handoff_window.h"
#include "tests/app/process_test_support.h"

namespace kelo {
namespace {

using testing::HandoffWindow;
using testing::PumpMessagesUntil;
using testing::ReadStandInLog;
using testing::ScratchFolder;
using testing::WaitForFile;
using testing::WaitForProcessId;
using testing::WindowsPath;
using Event = HandoffWindow::Event;

// Limit for the waits on window messages, files and child processes below, in milliseconds.
constexpr DWORD kTimeoutMs = 30000;

// The uninstall key lives under HKEY_LOCAL_MACHINE and the run value under HKEY_CURRENT_USER;
// RemoveInstallationValues clears both, and the first test reads both back.
const wchar_t kUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\BrightfenKeloVoice";
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
const wchar_t kRunValue[] = L"BrightfenKeloVoice";

// S and P build the two kinds of window event the expectations compare against; S with no text
// gives a stage event with an empty string.
Event S(int stage, const std::wstring& text = L"") {
    return HandoffWindow::StageEvent(stage, text);
}
Event P(int percent) {
    return HandoffWindow::ProgressEvent(percent);
}

// Sets an environment variable for the processes this test starts.
class ScopedEnvironment {
public:
    // Sets the variable on construction and deletes it by passing a null value on destruction, so
    // child processes started while the object lives inherit it; name_ keeps the caller's pointer,
    // which must outlive the object, as the string literals passed here do.
    ScopedEnvironment(const wchar_t* name, const wchar_t* value) : name_(name) {
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedEnvironment() { SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

// Deletes the whole uninstall key and the one run value so that no earlier installation is
// visible; results are ignored because either may already be absent.
void RemoveInstallationValues() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey);
    ScopedRegKey run;
    // Opening fails when the Run key is missing, and then there is nothing to delete.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, run.Receive()) == ERROR_SUCCESS) {
        RegDeleteValueW(run.Get(), kRunValue);
    }
}

// The stand-in full installer in a scratch folder under the name the worker
// gives a download, and a hidden install window it reports to. The hand-off
// starts a copy of it from a new folder in the system's temporary folder.
class Handoff : public ::testing::Test {
protected:
    // The registry is cleared first, then the download is copied under "Kelo_" plus 32 hex digits,
    // and only then is the window given that path and the FileFacts of those exact bytes, which
    // the hand-off compares the file against.
    void SetUp() override {
        RemoveInstallationValues();
        installer_ = scratch_.Path() + L"\\Kelo_0123456789abcdef0123456789abcdef.exe";
        ASSERT_TRUE(CopyFileW(WindowsPath(KELO_STAND_IN_INSTALLER).c_str(), installer_.c_str(), FALSE));
        ASSERT_NE(window_.Handle(), nullptr) << "CreateWindowEx failed: " << window_.CreateError();
        window_.SetInstallerPath(installer_);
        window_.SetExpectedInstaller(testing::FileFacts(installer_));
        // The home base must exist before the hand-off, which makes its setup folder for copies
        // inside it.
        ASSERT_TRUE(CreateDirectoryW(HomeBase().c_str(), nullptr));
        options_.homeBase = HomeBase();
        options_.trust = TrustIncludingCurrentUser();
        // Records the copy's path just before it starts; InstallerLog, ExpectedCommandLine and the
        // clean-up all derive their paths from program_, which stays empty if nothing was started.
        options_.hooks.beforeStart = [this](const std::wstring&, const std::wstring& copy) {
            program_ = copy;
        };
    }
    void TearDown() override {
        RemoveInstallationValues();
        // The copy's folder is program_ cut at its last backslash.
        if (!program_.empty()) RemoveInstallerFolder(program_.substr(0, program_.rfind(L'\\')));
    }

    std::wstring HomeBase() const { return scratch_.Path() + L"\\program-files"; }

    // Where the started copy writes its log.
    std::wstring InstallerLog() const {
        // Swaps the four-character ".exe" ending for ".log", so a copy at
        // ...\KeloSetup-x\Kelo_a.exe logs to ...\KeloSetup-x\Kelo_a.log; returns an empty path
        // when nothing was started.
        return program_.empty() ? std::wstring() : program_.substr(0, program_.size() - 4) + L".log";
    }

    // The download is complete: the window starts the installer with the
    // folder it shows, then its reports are handled until the final one.
    std::map<std::string, std::wstring> Install(const std::wstring& folder, bool shortcut, bool autorun) {
        // The earlier case's copy folder is removed and program_ cleared before the new start, so
        // the hook's fresh value is the only one InstallerLog can see and looped cases leave one
        // folder at a time.
        window_.SetInstallFolder(folder);
        window_.SetOptions(shortcut, autorun);
        window_.ClearEvents();
        if (!program_.empty()) RemoveInstallerFolder(program_.substr(0, program_.rfind(L'\\')));
        program_.clear();
        OnDownloadComplete(window_, options_);
        // OnDownloadComplete returns without waiting, so messages must be pumped here for the
        // installer's WM_COPYDATA reports to arrive and set Finished.
        EXPECT_TRUE(PumpMessagesUntil([this] { return window_.Finished(); }, kTimeoutMs));
        auto log = ReadStandInLog(InstallerLog());
        // The program file stays locked while it runs.
        EXPECT_TRUE(WaitForProcessId(std::stoul(log["pid"].empty() ? L"0" : log["pid"]), kTimeoutMs));
        return log;
    }

    std::wstring ExpectedCommandLine(const std::wstring& folder, const wchar_t* switches) const {
        // The handle goes on the command line as a signed decimal int, the window the installer
        // reports back to; switches is appended as given and begins with its own space.
        const int window = static_cast<int>(reinterpret_cast<intptr_t>(window_.Handle()));
        return L"\"" + program_ + L"\" /install /call_wnd " + std::to_wstring(window) + L" /install_path \"" +
               folder + L"\"" + switches;
    }

    ScratchFolder scratch_;
    HandoffWindow window_;
    HandoffOptions options_;
    std::wstring installer_;
    std::wstring program_;  // the copy that was started
};

// Each case sets the two options and expects exactly the matching switches; each case's folder is
// numbered from 1, which keeps runs apart.
TEST_F(Handoff, InstallerGetsTheExactCommandLineAndItsReportsDriveTheWindow) {
    struct Case {
        bool shortcut;
        bool autorun;
        const wchar_t* switches;
    } cases[] = {
        {true, false, L" /install_createshortcut"},
        {false, false, L""},
        {true, true, L" /install_createshortcut /install_autorun"},
        {false, true, L" /install_autorun"},
    };
    int run = 0;
    for (const Case& c : cases) {
        // run holds the number of the case about to run, because the folder below uses ++run.
        SCOPED_TRACE(std::to_string(run));
        // Blanks in the path and the backslash right before the closing quote.
        const std::wstring folder =
            scratch_.Path() + L"\\Program Files " + std::to_wstring(++run) + L"\\Brightfen\\KeloVoice\\";
        // The user's own TEMP and TMP, which any of the user's programs can write.
        ScopedEnvironment temp(L"TEMP", (scratch_.Path() + L"\\user-temp").c_str());
        // Both variables are reset when the case ends, so the next case sets them afresh.
        ScopedEnvironment tmp(L"TMP", (scratch_.Path() + L"\\user-tmp").c_str());
        auto log = Install(folder, c.shortcut, c.autorun);

        // Compared character for character, including the quotes around a folder with blanks that
        // ends in a backslash.
        EXPECT_EQ(log["command_line"], ExpectedCommandLine(folder, c.switches));
        // Only the program's path differs from the download's: a copy in a
        // fresh folder of its own in the download's home.
        const std::wstring copyFolder = program_.substr(0, program_.rfind(L'\\'));
        // Both sides start at the last backslash, so this checks that the copy keeps the
        // download's file name.
        EXPECT_EQ(program_.substr(copyFolder.size()), installer_.substr(installer_.rfind(L'\\')));
        // The copy's folder sits one level below the setup folder in HomeBase.
        EXPECT_EQ(copyFolder.substr(0, copyFolder.rfind(L'\\')), HomeBase() + L"\\KeloVoiceSetup");
        // Its TEMP and TMP are inside that folder, not the user's.
        EXPECT_EQ(log["temp"], copyFolder + L"\\Temp");
        EXPECT_EQ(log["tmp"], copyFolder + L"\\Temp");
        // The folder's own name starts with the 10-character prefix checked in full in the
        // AdminOnlyFolder test.
        EXPECT_EQ(copyFolder.substr(copyFolder.rfind(L'\\') + 1, 10), L"KeloSetup-");
        EXPECT_TRUE(testing::FileExists(installer_)) << "the download stays for a retry";
        EXPECT_EQ(log["install_path"], folder);
        // The installer logs each switch as 1 when present and 0 when absent.
        EXPECT_EQ(log["install_createshortcut"], c.shortcut ? L"1" : L"0");
        EXPECT_EQ(log["install_autorun"], c.autorun ? L"1" : L"0");
        // Reports of 0, 37 and 100 percent fill the second half of the bar.
        EXPECT_EQ(window_.Events(), (std::vector<Event>{S(StageInstalling), P(50), S(StageInstalling), P(68),
                                                        S(StageInstalling), P(100), S(StageInstalled)}));

        // What the next start of the installer program reads.
        std::wstring value;
        // The values read here are what the installed program leaves behind for its next start.
        EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName", value));
        EXPECT_EQ(value, L"KeloVoice");
        EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"InstallDir", value));
        EXPECT_EQ(value, folder);
        // value is cleared so that an earlier read's text cannot make !value.empty() true when
        // this read fails.
        value.clear();
        EXPECT_EQ(
            ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"CreateShortcut", value) && !value.empty(),
            c.shortcut);
        value.clear();
        EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kRunKey, kRunValue, value) && !value.empty(), c.autorun);
        // folder already ends in a backslash, so the executable name is appended directly.
        EXPECT_TRUE(PathExists(folder + L"KeloVoice.exe", false));
    }
}

TEST(InstallerCommandLine, FolderEndsInExactlyOneBackslash) {
    // A folder stored without its backslash (or typed with two) reaches the
    // full installer in the one form it joins file names to.
    for (const wchar_t* folder : {L"D:\\Kelo", L"D:\\Kelo\\", L"D:\\Kelo\\\\"}) {
        // All three spellings give one line: a missing backslash is added and a doubled one cut to
        // one, and with both options false nothing follows the quoted folder; the window number 42
        // appears as written.
        EXPECT_EQ(InstallerCommandLine(L"C:\\t\\Kelo_x.exe", 42, folder, false, false),
                  L"\"C:\\t\\Kelo_x.exe\" /install /call_wnd 42 /install_path \"D:\\Kelo\\\"")
            << folder;
    }
}

TEST_F(Handoff, FolderThatCannotBeCreatedShowsTheInstallersTextUnchanged) {
    // A plain file named blocker makes every folder path below it impossible to create.
    ASSERT_TRUE(testing::WriteTextFile(scratch_.Path() + L"\\blocker", "a file where a folder should go"));
    const std::wstring folder = scratch_.Path() + L"\\blocker\\KeloVoice\\";
    auto log = Install(folder, true, false);
    // The install path reaches the installer unchanged, and its failure text is shown as it came,
    // after a single 0 percent report (bar 50).
    EXPECT_EQ(log["install_path"], folder);
    EXPECT_EQ(window_.Events(),
              (std::vector<Event>{S(StageInstalling), P(50),
                                  S(StageFailed, L"Cannot create the install folder: " + folder)}));
}

TEST_F(Handoff, InstallerFailingOnPurposeChangesNothing) {
    // The child inherits the variable and runs in its failing mode, which log["mode"] confirms.
    ScopedEnvironment mode(L"KELO_STANDIN_MODE", L"fail");
    const std::wstring folder = scratch_.Path() + L"\\KeloVoice\\";
    auto log = Install(folder, true, true);
    EXPECT_EQ(log["mode"], L"fail");
    EXPECT_EQ(window_.Events(),
              (std::vector<Event>{S(StageInstalling), P(50),
                                  S(StageFailed, L"Installation failed on purpose (stand-in fail mode).")}));
    // Neither the install folder nor the uninstall DisplayName value exists afterwards.
    EXPECT_FALSE(PathExists(folder, false));
    std::wstring value;
    EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName", value));
}

TEST_F(Handoff, StalledInstallerLeavesTheWindowInstalling) {
    ScopedEnvironment mode(L"KELO_STANDIN_MODE", L"stall");
    window_.SetInstallFolder(scratch_.Path() + L"\\KeloVoice\\");
    OnDownloadComplete(window_, options_);  // returns at once: nothing waits for the installer
    // Four events are the two progress reports, bar 50 and bar 68, that the stalled installer
    // sends before going quiet.
    ASSERT_TRUE(PumpMessagesUntil([this] { return window_.Events().size() >= 4; }, kTimeoutMs));
    auto log = ReadStandInLog(InstallerLog());
    const DWORD pid = std::stoul(log["pid"]);
    // A zero-length wait on a process that is still running returns false.
    EXPECT_FALSE(WaitForProcessId(pid, 0)) << "the stand-in should still be running";
    EXPECT_EQ(window_.Events(), (std::vector<Event>{S(StageInstalling), P(50), S(StageInstalling), P(68)}));
    EXPECT_FALSE(window_.Finished());

    // The process is ended after the checks so it does not outlive the test and keep its copy
    // locked when TearDown removes the folder.
    ScopedHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    ASSERT_TRUE(process.IsValid());
    TerminateProcess(process.Get(), 9);
    EXPECT_EQ(WaitForSingleObject(process.Get(), kTimeoutMs), WAIT_OBJECT_0);
}

TEST_F(Handoff, InstallerThatCannotStartOffersARetry) {
    // The path does not exist, so the start fails at once; the window gets one failed stage with
    // the retry text and no progress.
    RunInstaller(window_, scratch_.Path() + L"\\missing.exe", scratch_.Path() + L"\\KeloVoice\\", options_);
    EXPECT_EQ(window_.Events(), (std::vector<Event>{S(StageFailed, L"启动安装程序失败，请重试。")}));
}

// Reports sent to the window by this test itself, for payloads a
// well-behaved installer does not send.
class InstallerReports : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(window_.Handle(), nullptr) << "CreateWindowEx failed: " << window_.CreateError();
    }
    // Builds a report with any kind, size and pointer, including a null pointer with a nonzero
    // size; SendMessageW returns only after the window has handled it, so the events can be
    // checked at once, and the window must answer 0.
    void Send(ULONG_PTR kind, const void* data, DWORD size) {
        COPYDATASTRUCT report = {};
        report.dwData = kind;
        report.cbData = size;
        report.lpData = const_cast<void*>(data);
        EXPECT_EQ(SendMessageW(window_.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&report)), 0);
    }
    void Send(ULONG_PTR kind, const std::string& text) {
        // The text is sent with its terminating NUL, size + 1 bytes, so "10" goes as 3 bytes.
        Send(kind, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

    HandoffWindow window_;
};

// Each expected bar is 50 plus half the clamped percent, rounded down: 37 gives 50 + 18 = 68, 99
// gives 99, 42 gives 71 and 3 gives 51.
TEST_F(InstallerReports, ProgressTextsMoveTheBarThroughItsSecondHalf) {
    struct Case {
        std::string payload;  // sent with its bytes as given, no NUL added
        int bar;
    } cases[] = {
        {std::string("0\0", 2), 50},
        {std::string("37\0", 3), 68},
        {std::string("100\0", 4), 100},
        {std::string("1\0", 2), 50},
        {std::string("99\0", 3), 99},
        {std::string("abc\0", 4), 50},      // not a number: 0 percent
        {std::string(" \t+42%\0", 7), 71},  // read the way atoi reads
        {std::string("37", 2), 68},         // no NUL: the payload's bytes are the text
        {std::string("3\0"
                     "99",
                     4),
         51},                           // the text ends at the first NUL
        {std::string("-20\0", 4), 50},  // out of range: held to 0..100
        {std::string("250\0", 4), 100},
        {std::string("99999999999999999999\0", 21), 100},
    };
    for (const Case& c : cases) {
        window_.ClearEvents();
        // Uses the three-argument overload, so each payload arrives with exactly its own bytes and
        // the no-NUL case really lacks one.
        Send(ReportProgress, c.payload.data(), static_cast<DWORD>(c.payload.size()));
        EXPECT_EQ(window_.Events(), (std::vector<Event>{S(StageInstalling), P(c.bar)})) << c.payload;
    }
}

// Kinds 4 and 0 add no events, so seven reports give six events, and success and error texts never
// reach the events here: "ignored" is dropped, and both errors end up with an empty text.
TEST_F(InstallerReports, KindsDecideTheStage) {
    Send(ReportSuccess, "ignored");
    Send(ReportProgress, "10");  // a late progress report goes back to installing
    Send(4, "100");
    Send(0, "100");
    Send(ReportSuccess, nullptr, 0);
    Send(ReportError, nullptr, 16);  // no data at all: an empty text
    // A size of 0 makes the text empty even though the pointer refers to real bytes.
    Send(ReportError, "disk full", 0);
    EXPECT_EQ(window_.Events(), (std::vector<Event>{S(StageInstalled), S(StageInstalling), P(55),
                                                    S(StageInstalled), S(StageFailed), S(StageFailed)}));
}

// On three code pages, bytes valid in that page are paired with the wide text they are expected to
// become; on any other page only the ASCII prefix is sent, which must come through unchanged.
TEST_F(InstallerReports, ErrorTextIsWidenedFromTheAnsiCodePage) {
    std::string ansi = "Error 5: ";
    std::wstring wide = L"Error 5: ";
    switch (GetACP()) {
        case 936:
            ansi += "\xB0\xB2\xD7\xB0\xCA\xA7\xB0\xDC";
            wide += L"安装失败";
            break;
        case 1252:
            ansi += "Zugriff verweigert \xE0 C:\\";
            wide += L"Zugriff verweigert à C:\\";
            break;
        case CP_UTF8:
            ansi += "\xE5\xAE\x89\xE8\xA3\x85";
            wide += L"安装";
            break;
        default:
            break;
    }
    // Sent with its NUL through the string overload.
    Send(ReportError, ansi);
    EXPECT_EQ(window_.Events(), (std::vector<Event>{S(StageFailed, wide)}));
}

// An installed stand-in client as "KeloVoice.exe" in a scratch folder.
class ClientLaunch : public ::testing::Test {
protected:
    // The client is copied into a folder whose path ends in a backslash; it writes its log beside
    // itself as log_.
    void SetUp() override {
        folder_ = scratch_.Path() + L"\\KeloVoice\\";
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(WindowsPath(KELO_STAND_IN_CLIENT).c_str(), (folder_ + L"KeloVoice.exe").c_str(),
                              FALSE));
        log_ = folder_ + L"KeloVoice.log";
    }

    std::map<std::string, std::wstring> ClientLog() {
        EXPECT_TRUE(WaitForFile(log_, kTimeoutMs));
        // Under Wine the renamed log can still be held by the rename for a
        // moment after it appears; read until it opens.
        std::map<std::string, std::wstring> log;
        const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
        while ((log = ReadStandInLog(log_)).empty() && GetTickCount64() < deadline) Sleep(20);
        // The client process is waited for only when its pid was read; a log that never opened
        // returns an empty map.
        if (!log["pid"].empty()) {
            EXPECT_TRUE(WaitForProcessId(std::stoul(log["pid"]), kTimeoutMs));
        }
        // The log is deleted so that the next launch in the same test cannot be satisfied by the
        // old file.
        DeleteFileW(log_.c_str());
        return log;
    }

    ScratchFolder scratch_;
    HandoffWindow window_;
    std::wstring folder_;
    std::wstring log_;
};

// Unlike the installer's switches, the client's are always present, with 1 or 0 as their value.
TEST_F(ClientLaunch, ClientGetsTheOptionsAsSwitches) {
    struct Case {
        bool shortcut;
        bool autorun;
        const wchar_t* switches;
    } cases[] = {
        {true, true, L" /install_shortcut 1 /install_autorun 1"},
        {false, false, L" /install_shortcut 0 /install_autorun 0"},
        {true, false, L" /install_shortcut 1 /install_autorun 0"},
        {false, true, L" /install_shortcut 0 /install_autorun 1"},
    };
    for (const Case& c : cases) {
        window_.SetOptions(c.shortcut, c.autorun);
        EXPECT_TRUE(LaunchClient(window_, folder_)) << c.switches;
        EXPECT_EQ(ClientLog()["command_line"], L"\"" + folder_ + L"KeloVoice.exe\"" + c.switches);
    }
    // A successful launch reports nothing to the window.
    EXPECT_TRUE(window_.Events().empty());
}

TEST_F(ClientLaunch, FolderWithoutTrailingBackslashStillFindsTheClient) {
    std::wstring folder = folder_;
    folder.pop_back();  // as an earlier installation may have stored it
    // ClientPath adds the missing backslash before the file name.
    EXPECT_EQ(ClientPath(folder), folder_ + L"KeloVoice.exe");
    window_.SetOptions(true, false);
    EXPECT_TRUE(LaunchClient(window_, folder));
    EXPECT_EQ(ClientLog()["command_line"],
              L"\"" + folder_ + L"KeloVoice.exe\" /install_shortcut 1 /install_autorun 0");
}

TEST_F(ClientLaunch, MissingClientStartsNothing) {
    // No client in the folder makes LaunchClient return false, and no log appears in folder_.
    EXPECT_FALSE(LaunchClient(window_, scratch_.Path() + L"\\Missing\\"));
    EXPECT_FALSE(testing::FileExists(log_)) << "nothing may be started";
}

// Stands in for the openProcessToken entry and always fails with access denied, which forces the
// path where the token cannot be lowered.
BOOL WINAPI RefuseOpenProcessToken(HANDLE, DWORD, HANDLE*) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

ProcessTokenApi RefusingTokenApi() {
    // Starts from the system table and replaces only openProcessToken, so every other entry still
    // calls the system.
    ProcessTokenApi api = SystemProcessTokenApi();
    api.openProcessToken = &RefuseOpenProcessToken;
    return api;
}

TEST_F(ClientLaunch, PlainStartWhenTheTokenCannotBeLowered) {
    window_.SetOptions(true, false);
    // The refused token still leads to a started client with its switches, through the plain
    // start.
    EXPECT_TRUE(LaunchClientWith(window_, folder_, RefusingTokenApi()));
    EXPECT_EQ(ClientLog()["command_line"],
              L"\"" + folder_ + L"KeloVoice.exe\" /install_shortcut 1 /install_autorun 0");
}

// Run only as the debuggee of debug-capture (below): launches the client
// from the folder in KELO_CAPTURE_FOLDER, through the medium-integrity start
// or, with KELO_CAPTURE_FALLBACK set, through the plain start.
TEST(DebugOutputHelper, DISABLED_LaunchClient) {
    wchar_t folder[MAX_PATH] = {};
    // Returns 0 when the variable is unset, so the helper stops unless the capturing test set the
    // folder.
    ASSERT_GT(GetEnvironmentVariableW(L"KELO_CAPTURE_FOLDER", folder, MAX_PATH), 0u);
    // With a null buffer of size 0 the call returns the size needed, which is nonzero whenever the
    // variable exists, whatever its value.
    const bool fallback = GetEnvironmentVariableW(L"KELO_CAPTURE_FALLBACK", nullptr, 0) > 0;
    HandoffWindow window;
    EXPECT_TRUE(fallback ? LaunchClientWith(window, folder, RefusingTokenApi())
                         : LaunchClient(window, folder));
}

// This test program run again under debug-capture; returns what it printed.
std::vector<std::string> CaptureDebugOutput(const ScratchFolder& scratch) {
    // This test executable's path; debug-capture runs it again with only the disabled helper tests
    // selected.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + WindowsPath(KELO_DEBUG_CAPTURE) + L"\" \"" + self +
                               L"\" --gtest_also_run_disabled_tests --gtest_filter=DebugOutputHelper.*";
    const std::wstring outPath = scratch.Path() + L"\\capture.out";
    const std::wstring errPath = scratch.Path() + L"\\capture.err";
    // Both output files are opened inheritable and handed over through STARTF_USESTDHANDLES with
    // bInheritHandles TRUE, so what debug-capture prints lands in capture.out.
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    std::vector<std::string> lines;
    {
        ScopedHandle out(CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        ScopedHandle err(CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out.Get();
        startup.hStdError = err.Get();
        PROCESS_INFORMATION created = {};
        // CreateProcessW may write into its command-line buffer, so a writable copy that includes
        // the NUL is passed instead of the string's constant buffer.
        std::vector<wchar_t> line(commandLine.c_str(), commandLine.c_str() + commandLine.size() + 1);
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                            &created)) {
            ADD_FAILURE() << "debug-capture did not start: " << GetLastError();
            return lines;
        }
        ScopedProcessInfo capture;
        capture.Adopt(created);
        // On timeout the process is ended and the test fails, but whatever was written is still
        // read below.
        if (WaitForSingleObject(capture.process.Get(), kTimeoutMs) != WAIT_OBJECT_0) {
            TerminateProcess(capture.process.Get(), 1);
            ADD_FAILURE() << "debug-capture did not end";
        }
        // Starts at 99 so that a failed GetExitCodeProcess is not taken for a clean exit.
        DWORD exitCode = 99;
        GetExitCodeProcess(capture.process.Get(), &exitCode);
        EXPECT_EQ(exitCode, 0u) << "the debuggee's exit code";
    }
    std::string content;
    {
        ScopedHandle file(
            CreateFileW(outPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        char buffer[4096];
        DWORD read = 0;
        // Reads 4096-byte chunks until ReadFile reports 0 bytes; a file that did not open leaves
        // content empty.
        while (file.IsValid() && ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
            content.append(buffer, read);
        }
    }
    // Splits at each '\n' and drops it; text after the last newline becomes a line, and a final
    // newline adds no empty line, so "a\nb\n" gives {"a", "b"}.
    size_t start = 0;
    while (start < content.size()) {
        const size_t end = content.find('\n', start);
        lines.push_back(content.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

TEST_F(ClientLaunch, MediumIntegrityStartWritesItsDebugLine) {
    // Set directly on this process and removed afterwards; the debuggee inherits it.
    SetEnvironmentVariableW(L"KELO_CAPTURE_FOLDER", folder_.c_str());
    const std::vector<std::string> lines = CaptureDebugOutput(scratch_);
    SetEnvironmentVariableW(L"KELO_CAPTURE_FOLDER", nullptr);
    // The medium-integrity start is expected to write exactly this one debug line.
    EXPECT_EQ(lines, std::vector<std::string>{"get low priviledge success"});
    // The helper's window keeps its default options, which show here as shortcut 1 and autorun 0.
    EXPECT_EQ(ClientLog()["command_line"],
              L"\"" + folder_ + L"KeloVoice.exe\" /install_shortcut 1 /install_autorun 0");
}

TEST_F(ClientLaunch, PlainStartWritesNoDebugLine) {
    SetEnvironmentVariableW(L"KELO_CAPTURE_FOLDER", folder_.c_str());
    // With this set, the helper uses the refusing token table, and the plain start is expected to
    // print nothing.
    ScopedEnvironment fallback(L"KELO_CAPTURE_FALLBACK", L"1");
    const std::vector<std::string> lines = CaptureDebugOutput(scratch_);
    SetEnvironmentVariableW(L"KELO_CAPTURE_FOLDER", nullptr);
    EXPECT_TRUE(lines.empty());
    // The client was still started, because its log holds a command line.
    EXPECT_FALSE(ClientLog()["command_line"].empty());
}

}  // namespace
}  // namespace kelo
