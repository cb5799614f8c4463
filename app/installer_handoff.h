#pragma once

// Starting the downloaded full installer, turning its WM_COPYDATA reports into
// stages and progress, and starting the installed client. Everything here runs
// on the install window's UI thread.

#include <windows.h>

#include <memory>
#include <string>

#include "app/admin_folder.h"
#include "app/install_view.h"
#include "app/installer_staging.h"

namespace kelo {

struct ProcessTokenApi;

// Posted to the install window by the download callback once the full
// installer is downloaded and verified.
constexpr UINT WM_DOWNLOAD_COMPLETE = WM_USER + 1;

// Shown when the downloaded full installer cannot be started.
extern const wchar_t kInstallerStartFailedText[];
// The download tip while the hand-off checks and copies the download, and
// once the copy is started.
extern const wchar_t kHandoffCheckingText[];
extern const wchar_t kHandoffStartingText[];

// The full installer's command line: the quoted program, the window to report
// to, the quoted install folder (a trailing backslash stays as it is, directly
// before the closing quote) and the two option switches.
std::wstring InstallerCommandLine(const std::wstring& installerPath, uintptr_t window,
                                  const std::wstring& installFolder, bool createShortcut, bool autorun);

// The installed client's path and command line; the folder is taken as it
// is, so a folder without a trailing backslash names a file beside it.
std::wstring ClientPath(const std::wstring& installFolder);
std::wstring ClientCommandLine(const std::wstring& installFolder, bool shortcut, bool autorun);

// Where the download's home is (its folder holds the installer's folder),
// whom it must belong to, and the points where tests act between the steps.
struct HandoffOptions {
    std::wstring homeBase;  // empty: DownloadHomeBase()
    FolderTrust trust = ProgramFolderTrust();
    StagingHooks hooks;
};

// Everything the hand-off takes from the window, read on the UI thread.
struct HandoffRequest {
    std::wstring installerPath;
    std::wstring installFolder;
    uintptr_t window = 0;
    bool shortcut = false;
    bool autorun = false;
    ExpectedInstaller expected;
};
HandoffRequest ReadHandoffRequest(const IInstallView& view, const std::wstring& installerPath,
                                  const std::wstring& installFolder);

// The hand-off itself, on any thread: it only reports to the view.
void RunHandoff(IInstallView& view, const HandoffRequest& request, const HandoffOptions& options);

// WM_DOWNLOAD_COMPLETE in the install window: reads the request on the UI
// thread and runs the hand-off on a thread of its own, so the window keeps
// answering while a large download is checked and copied.
void StartHandoff(std::shared_ptr<IInstallView> view, const HandoffOptions& options = HandoffOptions());

// WM_DOWNLOAD_COMPLETE: runs the installer at the view's InstallerPath with
// the folder the view shows now.
void OnDownloadComplete(IInstallView& view, const HandoffOptions& options = HandoffOptions());

// Starts the full installer without waiting for it, on the calling thread.
// The download's home is checked, the download is held against writers,
// checked once more against the view's ExpectedInstallerFile, copied into a
// new installer folder in the home, checked there, and the copy is started,
// from that folder, with the installer's command line and with TEMP and TMP
// inside that folder. The download itself stays where it is, for reuse by a
// retry.
// A download that no longer matches shows the download's checksum (or size)
// failure; anything else that keeps the installer from starting shows
// kInstallerStartFailedText. Either way nothing is started.
void RunInstaller(IInstallView& view, const std::wstring& installerPath, const std::wstring& installFolder,
                  const HandoffOptions& options = HandoffOptions());

// WM_COPYDATA from the full installer. Kinds other than 1 to 3 change
// nothing. The window then leaves the message to its default handling.
void HandleInstallerReport(IInstallView& view, const COPYDATASTRUCT& report);

// Starts "KeloVoice.exe" in the folder, at medium integrity when the token
// can be lowered, else with this program's own token. False when the client
// is missing or no process was created.
bool LaunchClient(IInstallView& view, const std::wstring& installFolder);
// LaunchClient over the given token calls, so tests can make lowering fail.
bool LaunchClientWith(IInstallView& view, const std::wstring& installFolder, const ProcessTokenApi& tokenApi);

}  // namespace kelo
