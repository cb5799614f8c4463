// The installer's two real windows at the system DPI of the Wine prefix they
// run in (CTest runs this executable at LogPixels 96, 120, 144 and 192,
// naming the DPI in KELO_TEST_DPI): their sizes, the places the controls
// take clicks at, the height of their text, the art set their images come
// from, the tooltip's font, the percent label on the bar, the install
// folder's tooltip, and a move to a monitor of twice the DPI (WM_DPICHANGED,
// which the test sends: Wine never does) and back.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/error_form.h"
#include "app/install_form.h"
#include "app/scoped_handle.h"
#include "ui/controls/control_ui.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/window_dpi.h"
#include "ui/skin/image_entry.h"
#include "ui/skin/image_scale.h"
#include "ui/skin/skin_sources.h"

namespace kelo {
namespace {

using SkinUI::CControlUI;
using SkinUI::ScaleForDpi;

int ExpectedDpi() {
    const char* dpi = std::getenv("KELO_TEST_DPI");
    return dpi != nullptr ? std::atoi(dpi) : 96;
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (SkinUI::CManagerUI::PreRouteMessage(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// A form of the program, created hidden like start-up does, then shown and
// painted once.
template <class Form>
class Shown : public Form {
public:
    Shown() {
        SkinUI::CManagerUI::SetModuleInstance(GetModuleHandleW(nullptr));
        frame = this->CreateFrame(nullptr, L"", WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, 0);
        if (frame == nullptr) return;
        this->CenterOnOwner();
        ShowWindow(frame, SW_SHOWNOACTIVATE);
        Repaint();
    }
    ~Shown() override {
        if (frame != nullptr && IsWindow(frame)) DestroyWindow(frame);
    }
    void Repaint() {
        InvalidateRect(frame, nullptr, FALSE);
        UpdateWindow(frame);
        Pump();
    }
    SIZE FrameSize() const {
        RECT r;
        GetWindowRect(frame, &r);
        return {r.right - r.left, r.bottom - r.top};
    }
    RECT Rect(const wchar_t* name) { return this->Manager().FindControl(name)->ItemRect(); }
    HWND frame = nullptr;
};

struct InstallWindow : Shown<InstallForm> {};
struct ErrorWindow : Shown<ErrorForm> {};

std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Rows of the layered canvas inside rect holding a light pixel (white text
// on the coloured button): the height of the text's ink.
int InkHeight(HBITMAP canvas, const RECT& rect) {
    DIBSECTION dib = {};
    if (canvas == nullptr || GetObjectW(canvas, sizeof(dib), &dib) != static_cast<int>(sizeof(dib)))
        return -1;
    GdiFlush();
    const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    if (rect.left < 0 || rect.top < 0 || rect.right > dib.dsBm.bmWidth || rect.bottom > dib.dsBm.bmHeight)
        return -1;
    int first = -1, last = -1;
    // The middle half of the columns: the text, away from the button's
    // lighter edges.
    const int quarter = (rect.right - rect.left) / 4;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left + quarter; x < rect.right - quarter; ++x) {
            const uint32_t p = bits[y * dib.dsBm.bmWidth + x];
            if (((p >> 16) & 0xFF) > 235 && ((p >> 8) & 0xFF) > 235 && (p & 0xFF) > 235) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

TEST(HighDpi, ThePrefixRunsAtTheDpiUnderTest) {
    EXPECT_EQ(SkinUI::WindowDpi(nullptr), ExpectedDpi());
    InstallWindow window;
    ASSERT_NE(window.frame, nullptr);
    EXPECT_EQ(SkinUI::WindowDpi(window.frame), ExpectedDpi());
    EXPECT_EQ(window.Manager().GetDpi(), ExpectedDpi());
}

TEST(HighDpi, WindowsTakeTheSkinSizeAtTheSystemDpi) {
    const int dpi = ExpectedDpi();
    InstallWindow install;
    ASSERT_NE(install.frame, nullptr);
    const SIZE installSize = install.FrameSize();
    EXPECT_EQ(installSize.cx, ScaleForDpi(718, dpi));
    EXPECT_EQ(installSize.cy, ScaleForDpi(463, dpi));
    ErrorWindow error;
    ASSERT_NE(error.frame, nullptr);
    const SIZE errorSize = error.FrameSize();
    EXPECT_EQ(errorSize.cx, ScaleForDpi(460, dpi));
    EXPECT_EQ(errorSize.cy, ScaleForDpi(205, dpi));
    // The figures a user sees at 150 % and 200 %.
    if (dpi == 144) {
        EXPECT_EQ(installSize.cx, 1077);
        EXPECT_EQ(installSize.cy, 694);
    } else if (dpi == 192) {
        EXPECT_EQ(installSize.cx, 1436);
        EXPECT_EQ(installSize.cy, 926);
        EXPECT_EQ(errorSize.cx, 920);
        EXPECT_EQ(errorSize.cy, 410);
    }
    std::printf("[ measured ] at %d DPI: install window %ldx%ld, unsupported-system window %ldx%ld\n", dpi,
                installSize.cx, installSize.cy, errorSize.cx, errorSize.cy);
}

TEST(HighDpi, ClicksLandOnTheScaledControlsAndTheTextIsScaled) {
    const int dpi = ExpectedDpi();
    InstallWindow window;
    ASSERT_NE(window.frame, nullptr);
    // 立即安装 sits at 230,323 - 470,365 of its page, the page at 9,9.
    const RECT install = window.Rect(L"install");
    EXPECT_EQ(
        Show(install),
        Show({ScaleForDpi(9, dpi) + ScaleForDpi(230, dpi), ScaleForDpi(9, dpi) + ScaleForDpi(323, dpi),
              ScaleForDpi(9, dpi) + ScaleForDpi(470, dpi), ScaleForDpi(9, dpi) + ScaleForDpi(365, dpi)}));
    // The button's text (font 1, 18 at 96 DPI) is drawn that much taller.
    // Rows near the edges are left out: the focus face (the button has the
    // keyboard focus at start) has a white gap inside its ring.
    const int edge = ScaleForDpi(5, dpi);
    const int ink = InkHeight(window.Manager().LayeredCanvas(),
                              {install.left, install.top + edge, install.right, install.bottom - edge});
    const int em = ScaleForDpi(18, dpi);
    EXPECT_GE(ink, em * 7 / 10) << "font pixels " << em;
    EXPECT_LE(ink, em * 11 / 10) << "font pixels " << em;

    // A click at the scaled place, near the button's lower right corner
    // (outside the 96-DPI rectangle from 150 % on), starts the install.
    const POINT at = {install.right - 4, install.bottom - 4};
    SendMessageW(window.frame, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(window.frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(window.frame, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    Pump();
    EXPECT_FALSE(window.Manager().FindControl(L"install_label")->IsVisible());
    EXPECT_TRUE(window.Manager().FindControl(L"download_label")->IsVisible());
}

TEST(HighDpi, ImagesComeFromTheArtSetOfTheDpi) {
    struct ArtSet {
        const wchar_t* suffix;
        int percent;
    };
    const ArtSet sets[] = {{L"", 100}, {L"@1.5x", 150}, {L"@2x", 200}};
    // The smallest set at least as large as the DPI: 1.5x art scaled down at
    // 120, as it is at 144, 2x art at 192.
    const int dpi = ExpectedDpi();
    const ArtSet& expected = dpi <= 96 ? sets[0] : dpi <= 144 ? sets[1] : sets[2];
    InstallWindow window;
    ASSERT_NE(window.frame, nullptr);
    struct Art {
        const wchar_t* stem;
        int width, height;  // at 1x
    };
    for (const Art& art : {Art{L"png/banner", 718, 232}, Art{L"png/logo", 90, 28}}) {
        const std::wstring name = std::wstring(art.stem) + L".png";
        const SkinUI::ImageEntry* live = window.Manager().FindImage(name.c_str());
        ASSERT_NE(live, nullptr) << "not loaded at this DPI: " << name.c_str();
        EXPECT_EQ(live->dpi, dpi);
        EXPECT_EQ(live->width, SkinUI::ScaleImageValue(art.width, dpi)) << name.c_str();
        EXPECT_EQ(live->height, SkinUI::ScaleImageValue(art.height, dpi)) << name.c_str();
        // Pixel for pixel the expected set's file brought to the DPI, and
        // unlike what any other set would give.
        for (const ArtSet& set : sets) {
            const std::wstring file = std::wstring(art.stem) + set.suffix + L".png";
            std::vector<unsigned char> bytes;
            ASSERT_EQ(SkinUI::ReadSkinFile(file.c_str(), 0, &bytes), SkinUI::SkinFileStatus::kOk)
                << file.c_str();
            std::unique_ptr<SkinUI::ImageEntry> made(
                SkinUI::MakeImageEntry(bytes.data(), bytes.size(), live->mask, set.percent, dpi));
            ASSERT_NE(made, nullptr) << file.c_str();
            GdiFlush();
            const bool same =
                made->width == live->width && made->height == live->height &&
                std::memcmp(made->bits, live->bits, size_t(live->width) * live->height * 4) == 0;
            EXPECT_EQ(same, &set == &expected) << file.c_str() << " at " << dpi << " DPI";
        }
    }
}

// A font's height in pixels.
int FontPixels(HFONT font) {
    LOGFONTW log = {};
    if (font == nullptr || GetObjectW(font, sizeof(log), &log) == 0) return 0;
    return log.lfHeight < 0 ? -log.lfHeight : log.lfHeight;
}

TEST(HighDpi, TooltipTakesTheMessageFontOfTheSystemDpiFromTheStart) {
    const int dpi = ExpectedDpi();
    InstallWindow window;
    ASSERT_NE(window.frame, nullptr);
    // The folder field has a tooltip when it cuts the path.
    CControlUI* field = window.Manager().FindControl(L"install_path");
    field->SetToolTip(L"C:\\Program Files\\Brightfen\\KeloVoice");
    struct Tip {
        int font = 0;
        int height = 0;
    };
    auto hover = [&] {
        const RECT r = field->ItemRect();
        POINT center = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const LPARAM at = MAKELPARAM(center.x, center.y);
        // Wine shows the tooltip only while the pointer is over the window.
        ClientToScreen(window.frame, &center);
        SetCursorPos(center.x, center.y);
        SendMessageW(window.frame, WM_MOUSEMOVE, 0, at);
        SendMessageW(window.frame, WM_MOUSEHOVER, 0, at);
        Pump();
        Tip tip;
        HWND tooltip = window.Manager().TooltipWindow();
        if (tooltip == nullptr) return tip;
        RECT shown = {};
        GetWindowRect(tooltip, &shown);
        tip.font = FontPixels(reinterpret_cast<HFONT>(SendMessageW(tooltip, WM_GETFONT, 0, 0)));
        tip.height = shown.bottom - shown.top;
        SendMessageW(window.frame, WM_MOUSELEAVE, 0, 0);
        return tip;
    };
    const Tip atStart = hover();
    ASSERT_GT(atStart.font, 0) << "no tooltip, or it has the system's default font";
    // The window opened at the system DPI: the system's own message font.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    EXPECT_EQ(atStart.font, std::abs(metrics.lfStatusFont.lfHeight));
    EXPECT_GE(atStart.height, atStart.font);

    // The same tooltip on a 96-DPI monitor: the font dpi / 96 times smaller.
    RECT frame;
    GetWindowRect(window.frame, &frame);
    RECT suggested = {frame.left, frame.top, frame.left + ScaleForDpi(718, 96),
                      frame.top + ScaleForDpi(463, 96)};
    SendMessageW(window.frame, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    window.Repaint();
    const Tip at96 = hover();
    ASSERT_GT(at96.font, 0);
    ASSERT_GT(at96.height, 0);
    EXPECT_NEAR(atStart.font, at96.font * dpi / 96, 1) << "at 96 DPI " << at96.font;
    // Margins need not grow, the text does.
    EXPECT_GE(atStart.height * 96, at96.height * dpi * 3 / 4) << "at 96 DPI " << at96.height;
    std::printf("[ measured ] at %d DPI: tooltip font %d px, height %d px (at 96 DPI: %d px, %d px)\n", dpi,
                atStart.font, atStart.height, at96.font, at96.height);
}

TEST(HighDpi, PercentLabelRidesOnTheEndOfTheScaledFill) {
    const int dpi = ExpectedDpi();
    InstallWindow window;
    ASSERT_NE(window.frame, nullptr);
    window.Manager().FindControl(L"install_label")->SetVisible(false);
    window.Manager().FindControl(L"download_label")->SetVisible(true);
    for (int percent : {0, 37, 50, 99}) {
        window.ShowProgress(percent);
        window.Repaint();
        const RECT bar = window.Rect(L"install_propress");
        const RECT label = window.Rect(L"progress_tip");
        EXPECT_EQ(bar.right - bar.left, ScaleForDpi(700, dpi));
        EXPECT_EQ(label.right - label.left, ScaleForDpi(32, dpi));
        const int fillEnd = bar.left + (bar.right - bar.left) * percent / 100;
        if (fillEnd - bar.left >= label.right - label.left) {
            EXPECT_NEAR(label.right, fillEnd, 2) << percent << "%";
        } else {
            EXPECT_EQ(label.left, bar.left) << percent << "%";
        }
        // Just above the bar, as at 96 DPI.
        EXPECT_EQ(label.bottom, bar.top - ScaleForDpi(2, dpi)) << percent << "%";
    }
}

// The values an earlier installation left, which the install window reads;
// removed again at the end.
class StoredInstallation {
public:
    explicit StoredInstallation(const std::wstring& folder) {
        ScopedRegKey key;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                            key.Receive(), nullptr) != ERROR_SUCCESS)
            return;
        Set(key.Get(), kDisplayNameValue, L"Kelo语音");
        Set(key.Get(), kInstallDirValue, folder);
    }
    ~StoredInstallation() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kUninstallKey); }
    StoredInstallation(const StoredInstallation&) = delete;
    StoredInstallation& operator=(const StoredInstallation&) = delete;

private:
    static void Set(HKEY key, const wchar_t* name, const std::wstring& text) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
};

TEST(HighDpi, InstallFolderTooltipIsTheWholeFolderOnlyWhenTheFieldCutsIt) {
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring longFolder =
        std::wstring(temp) + L"KeloVoice tooltip, a folder name long enough for the field to cut it\\";
    ASSERT_TRUE(CreateDirectoryW(longFolder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const struct {
        const char* what;
        std::wstring stored;
        bool cut;
    } cases[] = {
        {"a long folder stored by an earlier installation", longFolder, true},
        // A stored folder that is gone gives the default one, which fits.
        {"the default folder", longFolder + L"gone\\", false},
    };
    for (const auto& c : cases) {
        StoredInstallation stored(c.stored);
        InstallWindow window;
        ASSERT_NE(window.frame, nullptr);
        CControlUI* field = window.Manager().FindControl(L"install_path");
        const std::wstring shown = field->GetText().Data();
        if (c.cut) {
            EXPECT_EQ(shown, longFolder) << c.what;
        } else {
            EXPECT_NE(shown.find(L"\\Brightfen\\KeloVoice\\"), std::wstring::npos) << c.what;
        }
        EXPECT_EQ(std::wstring(field->ToolTip().Data()), c.cut ? shown : std::wstring()) << c.what;
    }
    RemoveDirectoryW(longFolder.c_str());
}

template <class Window>
void MovesToTwiceTheDpiAndBack(const std::vector<const wchar_t*>& names) {
    const int dpi = ExpectedDpi();
    Window window;
    ASSERT_NE(window.frame, nullptr);
    const SIZE size = window.FrameSize();
    std::vector<RECT> before;
    for (const wchar_t* name : names) before.push_back(window.Rect(name));

    RECT frame;
    GetWindowRect(window.frame, &frame);
    RECT suggested = {frame.left, frame.top, frame.left + size.cx * 2, frame.top + size.cy * 2};
    SendMessageW(window.frame, WM_DPICHANGED, MAKEWPARAM(dpi * 2, dpi * 2),
                 reinterpret_cast<LPARAM>(&suggested));
    window.Repaint();
    EXPECT_EQ(window.FrameSize().cx, size.cx * 2);
    EXPECT_EQ(window.FrameSize().cy, size.cy * 2);
    // The layered canvas is the new size, and every control moved with it.
    DIBSECTION dib = {};
    ASSERT_NE(window.Manager().LayeredCanvas(), nullptr);
    GetObjectW(window.Manager().LayeredCanvas(), sizeof(dib), &dib);
    EXPECT_EQ(dib.dsBm.bmWidth, size.cx * 2);
    for (size_t i = 0; i < names.size(); ++i) {
        const RECT r = window.Rect(names[i]);
        EXPECT_NEAR(r.left, before[i].left * 2, 2) << Show(r) << " " << names[i];
        EXPECT_NEAR(r.right, before[i].right * 2, 2) << Show(r) << " " << names[i];
        EXPECT_NEAR(r.bottom, before[i].bottom * 2, 2) << Show(r) << " " << names[i];
    }

    RECT back = {frame.left, frame.top, frame.left + size.cx, frame.top + size.cy};
    SendMessageW(window.frame, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&back));
    window.Repaint();
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(Show(window.Rect(names[i])), Show(before[i])) << names[i];
}

TEST(HighDpi, InstallWindowMovesToAMonitorOfTwiceTheDpiAndBack) {
    MovesToTwiceTheDpiAndBack<InstallWindow>(
        {L"install", L"install_path_area", L"agreement", L"close", L"custom_install", L"title_name"});
}

TEST(HighDpi, UnsupportedSystemWindowMovesToAMonitorOfTwiceTheDpiAndBack) {
    MovesToTwiceTheDpiAndBack<ErrorWindow>({L"close", L"btn_web"});
}

}  // namespace
}  // namespace kelo
