/*
 * Runs the install window on the UI thread. OnInitWindow looks up the skin's controls by name and
 * builds the shared InstallViewBridge, whose hooks post WM_VIEW_REQUESTS and WM_DOWNLOAD_COMPLETE
 * to the frame window. It then proposes the saved or default folder and options. OnNotify turns
 * each click, through ActionForClick, into minimizing, closing, browsing or starting a worker.
 * Workers reach the page only through the bridge, which applies their requests here through
 * ApplyStage, ApplyProgress and ApplyDownloadTip once WM_VIEW_REQUESTS arrives. The bridge is
 * detached in OnFinalMessage and in the destructor, so threads that outlive the window stop
 * reaching it.
 */
#include "app/install_form.h"

#include <objbase.h>
#include <shlobj.h>

#include "app/app_config.h"
#include "app/forms.h"
#include "app/install_folder.h"
#include "app/install_page.h"
#include "app/install_settings.h"
#include "app/install_worker.h"
#include "app/installer_handoff.h"
#include "app/startup.h"
#include "app/system_services.h"
#include "ui/controls/button_ui.h"
#include "ui/controls/control_ui.h"
#include "ui/controls/label_ui.h"
#include "ui/controls/progress_ui.h"

namespace kelo {

namespace {

using SkinUI::CControlUI;

// Any control pointer is null when the skin has no control of that name, so every visibility
// change goes through this check.
void SetShown(CControlUI* control, bool shown) {
    if (control != nullptr) control->SetVisible(shown);
}

// A missing option counts as unselected.
bool IsSelected(const SkinUI::COptionUI* option) {
    return option != nullptr && option->IsSelected();
}

// The per-user Run key answers RunAtStartup; the other values are read machine-wide from the
// uninstall key. The result is false when the value cannot be read.
bool ReadInstallValue(InstallValue value, std::wstring& out) {
    switch (value) {
        case InstallValue::DisplayName:
            return ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, kDisplayNameValue, out);
        case InstallValue::RunAtStartup:
            return ReadRegString(HKEY_CURRENT_USER, kRunKey, kRunValueName, out);
        case InstallValue::CreateShortcut:
            return ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, kCreateShortcutValue, out);
        case InstallValue::InstallDir:
            return ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, kInstallDirValue, out);
    }
    // Only reached for a value outside the enumeration, which is reported as unreadable.
    return false;
}

// An item list from the folder dialog, freed with the COM allocator.
class ScopedItemList {
public:
    // Owns the list returned by SHBrowseForFolderW, which may be null. Copying is deleted, so the
    // list is freed by one owner only.
    explicit ScopedItemList(PIDLIST_ABSOLUTE list) : list_(list) {}
    ~ScopedItemList() {
        if (list_ != nullptr) CoTaskMemFree(list_);
    }
    ScopedItemList(const ScopedItemList&) = delete;
    ScopedItemList& operator=(const ScopedItemList&) = delete;
    PIDLIST_ABSOLUTE Get() const { return list_; }

private:
    PIDLIST_ABSOLUTE list_;
};

}  // namespace

InstallForm::InstallForm() = default;

InstallForm::~InstallForm() {
    // Workers may hold the bridge longer than the form lives; once it is detached, their requests
    // no longer reach this object.
    if (view_) view_->Detach();
}

const SkinUI::UiChar* InstallForm::WindowClassName() const {
    return L"InstallForm";
}

SkinUI::UiString InstallForm::SkinFile() {
    return SkinUI::UiString(L"install_form.xml");
}

void InstallForm::OnInitWindow() {
    SkinUI::CManagerUI& m = Manager();
    // A name absent from the skin gives null, and every later use of these members allows for
    // that.
    auto find = [&m](const wchar_t* name) { return m.FindControl(name); };
    auto option = [&find](const wchar_t* name) {
        CControlUI* c = find(name);
        return c != nullptr ? static_cast<SkinUI::COptionUI*>(c->InterfaceFor(L"Option")) : nullptr;
    };
    installLabel_ = find(L"install_label");
    minsize_ = find(L"minsize");
    close_ = find(L"close");
    installPathArea_ = find(L"install_path_area");
    installPath_ = find(L"install_path");
    chosePath_ = find(L"chose_path");
    install_ = find(L"install");
    shortcut_ = option(L"shortcut");
    shortcutText_ = find(L"shortcut_text");
    autorun_ = option(L"autorun");
    autorunText_ = find(L"autorun_text");
    agreement_ = option(L"agreement");
    btnAgreement_ = find(L"btn_agreement");
    btnOfficialWebsite_ = find(L"btn_official_website");
    customInstall_ = find(L"custom_install");
    defaultInstall_ = find(L"default_install");
    downloadLabel_ = find(L"download_label");
    downloadTip_ = find(L"download_tip");
    installTip_ = find(L"install_tip");
    errorTip_ = find(L"error_tip");
    progressTip_ = find(L"progress_tip");
    // The progress bar is looked up under this name and used through its Progress interface.
    CControlUI* progress = find(L"install_propress");
    installProgress_ = progress != nullptr
                           ? static_cast<SkinUI::CProgressUI*>(progress->InterfaceFor(L"Progress"))
                           : nullptr;
    downloadCancel_ = find(L"download_cancel");
    downloadRetry_ = find(L"download_retry");
    stepUp_ = find(L"step_up");

    // The hooks capture the window handle and the UI thread id by value, so calling them from
    // another thread never touches this object. Posting, unlike sending, does not make the caller
    // wait for the UI thread.
    const HWND window = FrameWindow();
    const DWORD uiThread = GetCurrentThreadId();
    BridgeHooks hooks;
    hooks.onUiThread = [uiThread] { return GetCurrentThreadId() == uiThread; };
    hooks.wake = [window] { PostMessageW(window, WM_VIEW_REQUESTS, 0, 0); };
    hooks.downloadComplete = [window] { PostMessageW(window, WM_DOWNLOAD_COMPLETE, 0, 0); };
    hooks.window = reinterpret_cast<uintptr_t>(window);
    view_ = std::make_shared<InstallViewBridge>(static_cast<IInstallPage*>(this), std::move(hooks));

    // The saved settings come first. Without a saved folder, one is built from Program Files. If
    // that lookup also fails, the field stays empty and the folder check refuses it at install
    // time.
    LoadInstallSettings();
    if (installDir_.empty()) {
        wchar_t programFiles[MAX_PATH] = {};
        if (SUCCEEDED(
                SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, programFiles))) {
            installDir_ = DefaultInstallDir(programFiles);
        }
    }
    ShowInstallPath(installDir_);
    // The options start from the values loaded above.
    if (shortcut_ != nullptr) shortcut_->Select(shortcutDefault_);
    if (autorun_ != nullptr) autorun_->Select(autorunDefault_);
    // Enter at start installs, rather than opening the folder dialog.
    if (install_ != nullptr) m.RequestFocus(install_);
}

void InstallForm::LoadInstallSettings() {
    InstallSettingsSource source;
    source.read = &ReadInstallValue;
    source.folderExists = [](const std::wstring& dir) { return PathExists(dir, true); };
    // All three fields are overwritten here, so the member initializers only hold before this
    // call.
    const InstallSettings settings = LoadInstallSettingsFrom(source);
    shortcutDefault_ = settings.shortcut;
    autorunDefault_ = settings.autorun;
    installDir_ = settings.installDir;
}

void InstallForm::OnNotify(SkinUI::NotifyMsg& msg) {
    // Only clicks are handled; any other notification, or one without a sender, is ignored.
    if (msg.type != L"click" || msg.sender == nullptr) return;
    const std::wstring sender = msg.sender->GetName().Data();
    // The sender's name picks the action; an unknown name gives None, which does nothing.
    switch (ActionForClick(sender)) {
        case ClickAction::Minimize:
            SendToFrame(WM_SYSCOMMAND, SC_MINIMIZE, 0);
            break;
        case ClickAction::Close:
            SendToFrame(WM_CLOSE, 0, 0);
            break;
        case ClickAction::BrowseFolder:
            BrowseInstallDir();
            break;
        case ClickAction::StartInstall:
            // There is no way back to this page: a folder the full installer
            // cannot use is caught while it can still be changed.
            if (!AcceptInstallFolder(InstallFolder())) break;
            SetShown(installLabel_, false);
            SetShown(downloadLabel_, true);
            ShowStage(StageDownloading, std::wstring());
            StartWorker();
            break;
        case ClickAction::Retry:
            // Retry keeps the folder accepted earlier and resets the bar to 0 before a new worker
            // starts.
            ShowStage(StageDownloading, std::wstring());
            ShowProgress(0);
            StartWorker();
            break;
        case ClickAction::UseNow:
            LaunchClient(*view_, InstallFolder());
            SendToFrame(WM_CLOSE, 0, 0);
            break;
        case ClickAction::OpenAgreement:
            OpenUrl(WebsiteUrl() + L"/im/agreement.html", SW_SHOWNORMAL);
            break;
        case ClickAction::OpenWebsite:
            OpenUrl(WebsiteUrl() + L"/im", SW_SHOWNORMAL);
            break;
        case ClickAction::ShowCustom:
            ShowCustomOptions(true);
            break;
        case ClickAction::ShowDefault:
            ShowCustomOptions(false);
            break;
        case ClickAction::AgreementToggled:
            // The option sends the click before it toggles. A box that reads selected now is about
            // to be cleared, so the button is disabled.
            if (install_ != nullptr)
                install_->SetEnabled(InstallEnabledAfterAgreementClick(IsSelected(agreement_)));
            break;
        case ClickAction::None:
            break;
    }
}

// Custom mode shows the folder field and both options with their labels, and swaps which of the
// two mode buttons is visible.
void InstallForm::ShowCustomOptions(bool custom) {
    SetShown(installPathArea_, custom);
    SetShown(shortcut_, custom);
    SetShown(shortcutText_, custom);
    SetShown(autorun_, custom);
    SetShown(autorunText_, custom);
    SetShown(customInstall_, !custom);
    SetShown(defaultInstall_, custom);
}

void InstallForm::StartWorker() {
    // A run that cannot start shows why instead of a page that never moves.
    if (!StartInstallWorker(view_)) ShowStage(StageFailed, L"下载安装文件失败，请重试。");
}

LRESULT InstallForm::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE:
            // Gone from the screen at once, even while threads are still busy.
            ShowWindow(FrameWindow(), SW_HIDE);
            break;
        case WM_COPYDATA:
            // For WM_COPYDATA, lParam carries the COPYDATASTRUCT; a zero lParam is skipped.
            if (lParam != 0 && view_)
                HandleInstallerReport(*view_, *reinterpret_cast<COPYDATASTRUCT*>(lParam));
            break;
        case WM_DOWNLOAD_COMPLETE:
            if (view_) StartHandoff(view_);
            break;
        case WM_VIEW_REQUESTS:
            // This message is the form's own, so it returns 0 without reaching the base class.
            if (view_) view_->ApplyPending();
            return 0;
        default:
            break;
    }
    return WindowImplBase::OnWindowMessage(msg, wParam, lParam);
}

void InstallForm::OnFinalMessage(HWND window) {
    // From here on, threads that outlive the window find it detached.
    if (view_) view_->Detach();
    WindowImplBase::OnFinalMessage(window);
}

void InstallForm::ShowStage(int stage, const std::wstring& text) {
    // Goes through the bridge, the same route that worker threads use.
    if (view_) view_->ShowStage(stage, text);
}

void InstallForm::ShowProgress(int percent) {
    if (view_) view_->ShowProgress(percent);
}

void InstallForm::ApplyStage(int stage, const std::wstring& text) {
    StageView v;
    // An unknown stage returns here, before any text or visibility changes.
    if (!StageViewFor(stage, v)) return;
    // Texts are set before visibility. Example: stage 3 writes the error text, then shows the
    // error tip and the retry button, and focuses retry.
    if (stage == StageFailed && errorTip_ != nullptr) errorTip_->SetText(text.c_str());
    if (stage == StageInstalled && installTip_ != nullptr) installTip_->SetText(kInstalledText);
    // Until the worker has a host, the tip says it is looking for one.
    if (stage == StageDownloading && downloadTip_ != nullptr) downloadTip_->SetText(kConnectingText);
    SetShown(downloadTip_, v.downloadTip);
    SetShown(installTip_, v.installTip);
    SetShown(errorTip_, v.errorTip);
    SetShown(downloadCancel_, v.cancel);
    SetShown(downloadRetry_, v.retry);
    SetShown(stepUp_, v.useNow);
    // Enter does what the page now offers.
    if (v.useNow && stepUp_ != nullptr) stepUp_->TakeFocus();
    // In the stage table, only installed offers use-now and only failed offers retry, so at most
    // one of these takes focus.
    if (v.retry && downloadRetry_ != nullptr) downloadRetry_->TakeFocus();
}

void InstallForm::ApplyProgress(int percent) {
    if (progressTip_ != nullptr) {
        // Example: 50 percent gives the padding "318,296,0,0", which moves the label to the end of
        // the fill.
        progressTip_->SetAttribute(L"padding", ProgressLabelPadding(percent).c_str());
        progressTip_->SetText(ProgressLabelText(percent).c_str());
        // Nothing in this file shows the label again once it is hidden.
        if (percent == 100) progressTip_->SetVisible(false);
    }
    if (installProgress_ != nullptr) installProgress_->SetValue(percent);
    // Every progress update sets the installing text; the installed stage later replaces it with
    // its own text.
    if (installTip_ != nullptr) installTip_->SetText(kInstallingText);
}

void InstallForm::ApplyDownloadTip(const std::wstring& text) {
    if (downloadTip_ != nullptr) downloadTip_->SetText(text.c_str());
}

std::wstring InstallForm::InstallFolder() const {
    // The folder is whatever the field shows, so only ShowInstallPath changes it. Without the
    // field, the folder is empty.
    return installPath_ != nullptr ? std::wstring(installPath_->GetText().Data()) : std::wstring();
}

bool InstallForm::ShortcutSelected() const {
    return IsSelected(shortcut_);
}

bool InstallForm::AutorunSelected() const {
    return IsSelected(autorun_);
}

void InstallForm::BrowseInstallDir() {
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info = {};
    info.hwndOwner = FrameWindow();
    info.pszDisplayName = displayName;
    info.lpszTitle = L"从下面选文件夹目录:";
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNFSANCESTORS;
    // The dialog is made of COM objects: COM is entered on first use.
    EnterMainThreadCom();
    ScopedItemList picked(SHBrowseForFolderW(&info));
    // Cancelling the dialog gives a null list and leaves the field unchanged.
    if (picked.Get() == nullptr) return;
    wchar_t path[MAX_PATH] = {};
    // A pick such as "This PC" has no file-system path: it is refused.
    const std::wstring folder =
        SHGetPathFromIDListW(picked.Get(), path) ? InstallDirForPickedFolder(path) : std::wstring();
    // A refused pick, including one with no file-system path, is reported, and the previous folder
    // stays in the field.
    if (AcceptInstallFolder(folder)) ShowInstallPath(folder);
}

bool InstallForm::AcceptInstallFolder(const std::wstring& folder) {
    // Each check asks the real file system; any problem is reported in a warning box.
    const FolderCheck check = CheckInstallFolder(folder, SystemFolderProbe());
    if (check.problem == FolderProblem::None) return true;
    MessageBoxW(FrameWindow(), FolderProblemText(check).c_str(), kWindowTitle, MB_OK | MB_ICONWARNING);
    return false;
}

void InstallForm::ShowInstallPath(const std::wstring& folder) {
    if (installPath_ == nullptr) return;
    installPath_->SetText(folder.c_str());
    // The field ends a long path in an ellipsis: the tooltip shows it whole.
    auto* label = static_cast<SkinUI::CLabelUI*>(installPath_->InterfaceFor(L"Label"));
    if (label == nullptr) return;
    const RECT item = installPath_->ItemRect();
    const RECT padding = label->TextPadding();
    // Before layout the item rect can be empty, so the declared width is used instead. Example: a
    // width of 300 with padding of 5 on each side leaves 290 pixels for the text.
    const int width = (item.right > item.left ? item.right - item.left : installPath_->DeclaredWidth()) -
                      padding.left - padding.right;
    bool cut = false;
    // The text is measured in the label's own font, and the previous font is restored before the
    // DC is released. If GetDC fails, cut stays false and no tooltip is set.
    if (HDC dc = GetDC(FrameWindow())) {
        const HGDIOBJ old = SelectObject(dc, Manager().FontHandle(label->Font()));
        SIZE extent = {};
        cut = GetTextExtentPoint32W(dc, folder.c_str(), static_cast<int>(folder.size()), &extent) &&
              extent.cx > width;
        SelectObject(dc, old);
        ReleaseDC(FrameWindow(), dc);
    }
    // An empty tooltip clears one left over from an earlier, longer path.
    installPath_->SetToolTip(cut ? folder.c_str() : L"");
}

}  // namespace kelo
