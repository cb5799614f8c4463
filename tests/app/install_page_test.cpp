/*
 * Tests the install page's logic, which needs no window. Settings of an earlier installation are
 * loaded through an InstallSettingsSource, which pairs a value reader with a folder-existence
 * check, both backed here by a fake Registry that also logs every read. The other tests cover the
 * default and picked install folders, the mapping from clicked control names to actions, the
 * agreement toggle, which controls each stage shows, and where the percent label sits as the bar
 * fills.
 */
#include "app/install_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "app/install_settings.h"

namespace kelo {
namespace {

// --- settings of an earlier installation ---------------------------------

struct Registry {
    // A value absent from the map cannot be read.
    std::map<InstallValue, std::wstring> values;
    // These are the folders that exist. Matching is by exact string, so "D:\Kelo" and "D:\Kelo\"
    // are different folders.
    std::vector<std::wstring> folders;
    // Each read is logged in order, including reads of absent values.
    std::vector<InstallValue> reads;

    // The reader copies a value into `out` and returns true only when the map holds it; otherwise
    // `out` is left untouched.
    InstallSettingsSource Source() {
        return {[this](InstallValue v, std::wstring& out) {
                    reads.push_back(v);
                    const auto found = values.find(v);
                    if (found == values.end()) return false;
                    out = found->second;
                    return true;
                },
                [this](const std::wstring& dir) {
                    return std::find(folders.begin(), folders.end(), dir) != folders.end();
                }};
    }
};

// With no display name, or an empty one, the defaults apply: shortcut on, autorun off, installDir
// empty. With a display name, an option counts as chosen only when its stored value is non-empty.
// InstallDir is kept exactly as stored if that folder exists, and is empty otherwise.
TEST(LoadInstallSettings, EarlierInstallationCases) {
    using V = InstallValue;
    const std::wstring dir = L"D:\\Kelo\\";
    const std::wstring dirNoSlash = L"D:\\Kelo";
    struct Case {
        const char* what;
        std::map<InstallValue, std::wstring> values;
        std::vector<std::wstring> folders;
        bool shortcut, autorun;
        // An empty installDir stands for the default folder.
        std::wstring installDir;
    } cases[] = {
        {"fresh system", {}, {}, true, false, L""},
        {"empty display name: the rest is ignored",
         {{V::DisplayName, L""}, {V::RunAtStartup, L"x"}, {V::InstallDir, dir}},
         {dir},
         true,
         false,
         L""},
        {"folder exists, both options",
         {{V::DisplayName, L"KeloVoice"},
          {V::RunAtStartup, L"\"c.exe\""},
          {V::CreateShortcut, L"1"},
          {V::InstallDir, dir}},
         {dir},
         true,
         true,
         dir},
        {"stored without a trailing backslash: shown as stored",
         {{V::DisplayName, L"KeloVoice"}, {V::InstallDir, dirNoSlash}},
         {dirNoSlash},
         false,
         false,
         dirNoSlash},
        {"folder gone: the default folder, options still from the registry",
         {{V::DisplayName, L"KeloVoice"}, {V::CreateShortcut, L"1"}, {V::InstallDir, dir}},
         {},
         true,
         false,
         L""},
        {"empty values count as not chosen",
         {{V::DisplayName, L"KeloVoice"},
          {V::RunAtStartup, L""},
          {V::CreateShortcut, L""},
          {V::InstallDir, dir}},
         {dir},
         false,
         false,
         dir},
        {"a stored \"0\" is non-empty, so chosen",
         {{V::DisplayName, L"KeloVoice"}, {V::CreateShortcut, L"0"}},
         {},
         true,
         false,
         L""},
    };
    for (const Case& c : cases) {
        // The log of reads starts empty for every case.
        Registry registry{c.values, c.folders, {}};
        const InstallSettings s = LoadInstallSettingsFrom(registry.Source());
        EXPECT_EQ(s.shortcut, c.shortcut) << c.what;
        EXPECT_EQ(s.autorun, c.autorun) << c.what;
        EXPECT_EQ(s.installDir, c.installDir) << c.what;
    }
}

// The display name is read first and gates the rest. Even with an existing InstallDir, the log
// must hold DisplayName alone.
TEST(LoadInstallSettings, WithoutDisplayNameNothingElseIsRead) {
    Registry registry{{{InstallValue::InstallDir, L"D:\\Kelo\\"}}, {L"D:\\Kelo\\"}, {}};
    LoadInstallSettingsFrom(registry.Source());
    EXPECT_EQ(registry.reads, std::vector<InstallValue>{InstallValue::DisplayName});
}

// The default folder is the base plus "Brightfen\KeloVoice\". A picked folder always gets that
// subpath appended, even when it already ends with it, and an empty pick gives a relative path.
TEST(InstallFolder, DefaultAndPickedFolders) {
    EXPECT_EQ(DefaultInstallDir(L"C:\\Program Files (x86)"),
              L"C:\\Program Files (x86)\\Brightfen\\KeloVoice\\");
    const std::pair<std::wstring, std::wstring> picks[] = {
        {L"D:\\", L"D:\\Brightfen\\KeloVoice\\"},
        {L"D:\\Apps", L"D:\\Apps\\Brightfen\\KeloVoice\\"},
        {L"D:\\Apps\\", L"D:\\Apps\\Brightfen\\KeloVoice\\"},
        {L"D:\\Brightfen\\KeloVoice", L"D:\\Brightfen\\KeloVoice\\Brightfen\\KeloVoice\\"},
        {L"", L"Brightfen\\KeloVoice\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\Brightfen\\KeloVoice\\"},
    };
    // The size is streamed instead of the wide string itself.
    for (const auto& [picked, expected] : picks)
        EXPECT_EQ(InstallDirForPickedFolder(picked), expected) << picked.size();
}

// --- clicks, stages and the percent label ---------------------------------

TEST(InstallPage, ClicksMapToActionsByExactName) {
    // Names match exactly and with case: "Install" and "closebtn" map to None. Two names, close
    // and download_cancel, share Close.
    const std::pair<const wchar_t*, ClickAction> table[] = {
        {L"minsize", ClickAction::Minimize},
        {L"close", ClickAction::Close},
        {L"download_cancel", ClickAction::Close},
        {L"chose_path", ClickAction::BrowseFolder},
        {L"install", ClickAction::StartInstall},
        {L"download_retry", ClickAction::Retry},
        {L"step_up", ClickAction::UseNow},
        {L"btn_agreement", ClickAction::OpenAgreement},
        {L"btn_official_website", ClickAction::OpenWebsite},
        {L"custom_install", ClickAction::ShowCustom},
        {L"default_install", ClickAction::ShowDefault},
        {L"agreement", ClickAction::AgreementToggled},
        // Options toggle themselves; labels and unknown names do nothing.
        {L"shortcut", ClickAction::None},
        {L"autorun", ClickAction::None},
        {L"Install", ClickAction::None},
        {L"closebtn", ClickAction::None},
        {L"", ClickAction::None},
    };
    for (const auto& [name, action] : table) EXPECT_EQ(ActionForClick(name), action) << name;
}

TEST(InstallPage, AgreementStateAfterTheToggleCounts) {
    // The argument is the checkbox state before the click, and Install is enabled when that state
    // was off.
    EXPECT_FALSE(InstallEnabledAfterAgreementClick(true));  // was checked: now unchecked
    EXPECT_TRUE(InstallEnabledAfterAgreementClick(false));
}

TEST(InstallPage, StageVisibilityTable) {
    struct Row {
        int stage;
        StageView v;
    } rows[] = {
        {0, {true, false, false, true, false, false}},
        {1, {false, true, false, false, false, false}},
        {2, {false, true, false, false, false, true}},
        {3, {false, false, true, false, true, false}},
    };
    for (const Row& r : rows) {
        StageView v;
        // Every field starts true, so each row proves StageViewFor writes all six fields,
        // including the ones it turns off.
        v.downloadTip = v.installTip = v.errorTip = v.cancel = v.retry = v.useNow = true;
        ASSERT_TRUE(StageViewFor(r.stage, v));
        EXPECT_EQ(v.downloadTip, r.v.downloadTip) << r.stage;
        EXPECT_EQ(v.installTip, r.v.installTip) << r.stage;
        EXPECT_EQ(v.errorTip, r.v.errorTip) << r.stage;
        EXPECT_EQ(v.cancel, r.v.cancel) << r.stage;
        EXPECT_EQ(v.retry, r.v.retry) << r.stage;
        EXPECT_EQ(v.useNow, r.v.useNow) << r.stage;
    }
    // A stage outside 0 to 3 returns false and leaves the view unchanged, which is why retry stays
    // true.
    StageView untouched;
    untouched.retry = true;
    EXPECT_FALSE(StageViewFor(4, untouched));
    EXPECT_FALSE(StageViewFor(-1, untouched));
    EXPECT_TRUE(untouched.retry);
}

// The table fits 7 × percent − 32 with a floor of 0. For example, 4 gives −4, which becomes 0; 5
// gives 3; 68 gives 444; 100 gives 668. The other three numbers stay "296,0,0".
TEST(InstallPage, PercentLabelFollowsTheFill) {
    const std::pair<int, const wchar_t*> table[] = {
        {0, L"0,296,0,0"},    {1, L"0,296,0,0"},    {4, L"0,296,0,0"},     {5, L"3,296,0,0"},
        {50, L"318,296,0,0"}, {68, L"444,296,0,0"}, {100, L"668,296,0,0"},
    };
    for (const auto& [percent, padding] : table) EXPECT_EQ(ProgressLabelPadding(percent), padding) << percent;
    // The text is the number followed by "%", with no clamping, so −7 gives "-7%".
    EXPECT_EQ(ProgressLabelText(37), L"37%");
    EXPECT_EQ(ProgressLabelText(100), L"100%");
    EXPECT_EQ(ProgressLabelText(0), L"0%");
    EXPECT_EQ(ProgressLabelText(-7), L"-7%");
}

}  // namespace
}  // namespace kelo
