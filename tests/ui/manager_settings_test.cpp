// CManagerUI process settings.
#include <gtest/gtest.h>

#include <string>

#include "tests/skin/zip_builder.h"
#include "ui/core/manager_ui.h"
#include "ui/skin/skin_sources.h"
#include "ui/skin/skin_xml.h"

namespace {

using SkinUI::CManagerUI;

TEST(ManagerSettings, SkinFolderPathEndings) {
    const struct {
        const wchar_t* in;
        const wchar_t* stored;
    } cases[] = {
        {L"C:\\skin", L"C:\\skin\\"}, {L"C:\\skin\\", L"C:\\skin\\"}, {L"C:/skin/", L"C:/skin/"}, {L"", L""}};
    for (const auto& c : cases) {
        CManagerUI::SetSkinFolderPath(c.in);
        EXPECT_EQ(std::wstring(CManagerUI::SkinFolderPath().Data()), c.stored);
    }
    // Both skin-source tests end with SkinSources::Reset, since the folder and archive settings
    // live behind CManagerUI's static calls and would carry into later tests.
    SkinUI::SkinSources::Reset();
}

// A second memory archive while one is set is ignored: the name stays "membuffer", the archive
// stays open, and form.xml parsed through CSkinXml comes from the first buffer, so the root is
// <first/>.
TEST(ManagerSettings, SkinArchiveMemoryTwiceKeepsTheFirst) {
    const std::string first = kelo_test::ZipBuilder().Add("form.xml", "<first/>").Build();
    const std::string second = kelo_test::ZipBuilder().Add("form.xml", "<second/>").Build();
    CManagerUI::UseSkinArchiveMemory(first.data(), first.size());
    CManagerUI::UseSkinArchiveMemory(second.data(), second.size());
    EXPECT_EQ(std::wstring(CManagerUI::SkinArchiveName().Data()), L"membuffer");
    EXPECT_TRUE(CManagerUI::IsSkinArchiveKeptOpen());
    ASSERT_NE(CManagerUI::OpenSkinArchive(), nullptr);
    SkinUI::CSkinXml doc;
    ASSERT_TRUE(doc.ParseFile(L"form.xml"));
    EXPECT_EQ(std::wstring(doc.RootNode().Name()), L"first");
    SkinUI::SkinSources::Reset();
}

TEST(ManagerSettings, ModuleAndResourceModule) {
    EXPECT_TRUE(CManagerUI::ModuleFolder().IsEmpty()) << "no instance yet";
    HINSTANCE self = GetModuleHandleW(nullptr);
    CManagerUI::SetModuleInstance(self);
    EXPECT_EQ(CManagerUI::ModuleInstance(), self);
    // With no resource module set, ResourceModule falls back to the module instance, and
    // SkinSources reports the same handle.
    EXPECT_EQ(CManagerUI::ResourceModule(), self);
    EXPECT_EQ(SkinUI::SkinSources::ResourceModule(), self);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring expected(path);
    // Cut just after the last backslash, keeping it: a module at C:\app\t.exe gives C:\app\.
    expected.resize(expected.rfind(L'\\') + 1);
    EXPECT_EQ(std::wstring(CManagerUI::ModuleFolder().Data()), expected);

    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    CManagerUI::SetResourceModule(kernel);
    EXPECT_EQ(CManagerUI::ResourceModule(), kernel);
    EXPECT_EQ(SkinUI::SkinSources::ResourceModule(), kernel);
    // nullptr clears the override, so ResourceModule goes back to the instance.
    CManagerUI::SetResourceModule(nullptr);
    EXPECT_EQ(CManagerUI::ResourceModule(), self);
    CManagerUI::SetModuleInstance(nullptr);
}

}  // namespace

// This test program is a control plug-in too, found beside itself by name as
// a planted DLL would be.
extern "C" __declspec(dllexport) SkinUI::CControlUI* CreateControl(const SkinUI::UiChar*) {
    return nullptr;
}

namespace {

// Bare, .\-prefixed and drive-less names (substr(2) drops the drive letter and colon) are refused,
// as are kernel32.dll by name or by system-directory path and missing files, and the list stays
// empty; only this program's full path loads, storing its exported CreateControl.
TEST(ManagerSettings, ControlPluginsOnlyByAbsolutePath) {
    wchar_t self[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    const std::wstring path = self;
    const std::wstring name = path.substr(path.rfind(L'\\') + 1);
    std::wstring system(MAX_PATH, L'\0');
    // GetSystemDirectoryW returns the length written without the terminator, so resize trims the
    // buffer to just the path.
    system.resize(GetSystemDirectoryW(&system[0], MAX_PATH));
    for (const std::wstring& refused :
         {name, L".\\" + name, path.substr(2), std::wstring(L"no-such-plugin.dll"),
          std::wstring(L"kernel32.dll"), system + L"\\kernel32.dll", system + L"\\no-such-plugin.dll"}) {
        EXPECT_FALSE(CManagerUI::LoadControlPlugin(refused.c_str()))
            << std::string(refused.begin(), refused.end());
    }
    EXPECT_EQ(CManagerUI::ControlPlugins().GetSize(), 0);
    EXPECT_TRUE(CManagerUI::LoadControlPlugin(path.c_str()));
    ASSERT_EQ(CManagerUI::ControlPlugins().GetSize(), 1);
    EXPECT_EQ(CManagerUI::ControlPlugins().GetAt(0), reinterpret_cast<void*>(&CreateControl));
}

// The defaults are the neutral values (hue 180, saturation and lightness 100) that ShiftColorHsl
// returns colours unchanged with, and shifting is off.
TEST(ManagerSettings, WindowHslDefaults) {
    const SkinUI::WindowHslSetting hsl = CManagerUI::WindowHsl();
    EXPECT_EQ(hsl.hue, 180);
    EXPECT_EQ(hsl.saturation, 100);
    EXPECT_EQ(hsl.lightness, 100);
    EXPECT_FALSE(hsl.enabled);
}

}  // namespace
