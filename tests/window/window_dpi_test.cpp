// A window moving to a monitor of another DPI (Wine never sends
// WM_DPICHANGED, so the tests send it): the skin's lengths, fonts, images,
// caption band, size box and size limits are scaled again
// from their skin values, the window takes the suggested rectangle, and a
// move back gives exactly the first layout.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/window/window_fixtures.h"

namespace SkinUI {
namespace testing_support {
namespace {

void ShowAndPaint(HWND frame) {
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    InvalidateRect(frame, nullptr, FALSE);
    UpdateWindow(frame);
    PumpPending();
}

// Sends WM_DPICHANGED with a suggested rectangle of that size at the
// window's place, and paints the result.
void MoveToDpi(HWND frame, int dpi, int width, int height) {
    RECT frameRect;
    GetWindowRect(frame, &frameRect);
    RECT suggested = {frameRect.left, frameRect.top, frameRect.left + width, frameRect.top + height};
    SendMessageW(frame, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    ShowAndPaint(frame);
}

SIZE ClientSize(HWND frame) {
    RECT client;
    GetClientRect(frame, &client);
    return {client.right, client.bottom};
}

LRESULT HitTest(HWND frame, int x, int y) {
    POINT screen = {x, y};
    ClientToScreen(frame, &screen);
    return SendMessageW(frame, WM_NCHITTEST, 0, PointParam(screen.x, screen.y));
}

std::vector<RECT> RectsOf(TestWindow& window, const std::vector<const wchar_t*>& names) {
    std::vector<RECT> out;
    for (const wchar_t* name : names) out.push_back(window.Find(name)->ItemRect());
    return out;
}

std::string Show(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof(text), "%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
    return text;
}

const wchar_t* const kLayoutSkin =
    L"<Window size=\"300,200\" caption=\"0,0,0,40\" sizebox=\"4,4,4,4\" mininfo=\"200,150\">"
    L"<Font id=\"1\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
    L"<Font id=\"2\" name=\"微软雅黑\" size=\"20\"/>"
    L"<VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\" inset=\"2,2,2,2\" childpadding=\"4\">"
    L"<HorizontalLayout name=\"bar\" height=\"40\">"
    L"<Label name=\"title\" width=\"120\" text=\"Title\" font=\"2\"/>"
    L"<Button name=\"closebtn\" width=\"40\"/><Control name=\"spacer\"/>"
    L"</HorizontalLayout>"
    L"<HorizontalLayout name=\"row\" height=\"60\">"
    L"<Probe name=\"a\" width=\"100\" padding=\"6,0,0,0\"/><Probe name=\"b\" width=\"100\"/>"
    L"</HorizontalLayout>"
    L"<Control name=\"rest\"/>"
    L"<Container name=\"page\" float=\"true\" pos=\"10,150,290,190\">"
    L"<Probe name=\"floating\" float=\"true\" pos=\"20,5,120,35\"/>"
    L"</Container>"
    L"</VerticalLayout></Window>";

TEST(WindowDpiTest, NormalWindowIsScaledAgainAtTheSuggestedRectangleAndBackWithoutDrift) {
    TestWindow window(kLayoutSkin);
    HWND frame = window.Create(nullptr, 50, 50);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(window.Manager().GetDpi(), 96) << "the test prefix runs at 96 DPI";
    ShowAndPaint(frame);
    const std::vector<const wchar_t*> names = {L"root", L"bar", L"title", L"closebtn", L"row",
                                               L"a",    L"b",   L"rest",  L"page",     L"floating"};
    const std::vector<RECT> at96 = RectsOf(window, names);
    const LONG title96 = window.Manager().FontInfo(2)->metrics.tmHeight;

    MoveToDpi(frame, 144, 450, 300);
    EXPECT_EQ(window.Manager().GetDpi(), 144);
    EXPECT_EQ(ClientSize(frame).cx, 450);
    EXPECT_EQ(ClientSize(frame).cy, 300);
    // Every place is the 96-DPI place scaled (the skin's numbers are even,
    // so nothing is lost to rounding): inset 2 -> 3, heights 40 -> 60,
    // child padding 4 -> 6, padding 6 -> 9, widths 100 -> 150, floating
    // positions inside their floating page.
    const std::vector<RECT> at144 = RectsOf(window, names);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Show(at144[i]), Show(ScaleRectForDpi(at96[i], 144))) << names[i];
    }
    EXPECT_EQ(Show(window.Find(L"a")->ItemRect()), "12,69,162,159");
    EXPECT_EQ(Show(window.Find(L"closebtn")->ItemRect()), "183,3,243,63");
    // The caption band (40 -> 60) and the size box (4 -> 6) are scaled too.
    EXPECT_EQ(HitTest(frame, 100, 50), HTCAPTION);
    EXPECT_EQ(HitTest(frame, 100, 70), HTCLIENT);
    EXPECT_EQ(HitTest(frame, 5, 100), HTLEFT);
    EXPECT_EQ(HitTest(frame, 7, 100), HTCLIENT);
    MINMAXINFO info = {};
    SendMessageW(frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 300);
    EXPECT_EQ(info.ptMinTrackSize.y, 225);
    // Fonts are made again at their new pixel size.
    const LONG title144 = window.Manager().FontInfo(2)->metrics.tmHeight;
    EXPECT_NEAR(title144, title96 * 1.5, 2.0) << "at 96: " << title96;

    MoveToDpi(frame, 96, 300, 200);
    const std::vector<RECT> back = RectsOf(window, names);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Show(back[i]), Show(at96[i])) << names[i];
    }
    EXPECT_EQ(window.Manager().FontInfo(2)->metrics.tmHeight, title96);
    EXPECT_EQ(HitTest(frame, 100, 50), HTCLIENT);
    DestroyWindow(frame);
}

TEST(WindowDpiTest, WithoutASuggestionTheWindowTakesTheSkinSizeAtTheNewDpi) {
    TestWindow window(kLayoutSkin);
    HWND frame = window.Create(nullptr, 50, 50);
    ASSERT_NE(frame, nullptr);
    SendMessageW(frame, WM_DPICHANGED, MAKEWPARAM(192, 192), 0);
    EXPECT_EQ(ClientSize(frame).cx, 600);
    EXPECT_EQ(ClientSize(frame).cy, 400);
    DestroyWindow(frame);
}

// A 12 x 12 PNG with a 4-pixel red border around a blue centre, as a
// nine-grid image with corners 4 would be drawn from.
const unsigned char kBorderPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x0c, 0x08, 0x06, 0x00, 0x00, 0x00, 0x56, 0x75, 0x5c, 0xe7, 0x00,
    0x00, 0x00, 0x1b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x9f, 0x14, 0xcc,
    0x30, 0x04, 0x34, 0xa0, 0xab, 0x19, 0x8a, 0x1a, 0x86, 0x60, 0x3c, 0x00, 0x00, 0x6a, 0xf3, 0x1e, 0xf0,
    0x8c, 0x5e, 0xfe, 0x9c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

std::wstring WriteBorderImage() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"kelo-dpi-border.png";
    // Forward slashes: the skin's attribute text is not the place for
    // backslashes.
    for (wchar_t& c : path) c = c == L'\\' ? L'/' : c;
    FILE* out = _wfopen(path.c_str(), L"wb");
    if (out == nullptr) return std::wstring();
    fwrite(kBorderPng, 1, sizeof(kBorderPng), out);
    fclose(out);
    return path;
}

TEST(WindowDpiTest, LayeredWindowRepaintsItsCanvasAndImagesAtTheNewDpi) {
    const std::wstring image = WriteBorderImage();
    ASSERT_FALSE(image.empty());
    const std::wstring skin =
        L"<Window size=\"120,80\" layerd=\"true\"><Container>"
        L"<Control name=\"grid\" float=\"true\" pos=\"0,0,48,48\" bkimage=\"file='" +
        image +
        L"' corner='4,4,4,4'\"/>"
        L"<Control name=\"dest\" float=\"true\" pos=\"60,0,110,50\" bkimage=\"file='" +
        image +
        L"' dest='2,2,14,14'\"/>"
        L"</Container></Window>";
    TestWindow window(skin);
    HWND frame = window.Create(nullptr, 50, 50);
    ASSERT_NE(frame, nullptr);
    ShowAndPaint(frame);
    ASSERT_NE(window.Find(L"grid")->BackImage().image, nullptr) << "the test image loads";
    MoveToDpi(frame, 144, 180, 120);

    HBITMAP canvas = window.Manager().LayeredCanvas();
    ASSERT_NE(canvas, nullptr);
    DIBSECTION dib = {};
    ASSERT_EQ(GetObjectW(canvas, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    EXPECT_EQ(dib.dsBm.bmWidth, 180);
    EXPECT_EQ(dib.dsBm.bmHeight, 120);
    GdiFlush();
    const auto* bits = static_cast<const uint32_t*>(dib.dsBm.bmBits);
    auto rgb = [&](int x, int y) { return bits[y * dib.dsBm.bmWidth + x] & 0xFFFFFFu; };
    // The nine-grid's 4-pixel border is 6 screen pixels at 150 %, whatever
    // the 72-pixel control stretches in between. The image has no 1.5x set,
    // so it is resampled at load and the colours blend across the edge.
    auto redSide = [](uint32_t c) { return (c >> 16) > (c & 0xFFu); };
    EXPECT_TRUE(redSide(rgb(4, 36)));
    EXPECT_TRUE(redSide(rgb(5, 36)));
    EXPECT_FALSE(redSide(rgb(6, 36)));
    EXPECT_FALSE(redSide(rgb(7, 36)));
    EXPECT_FALSE(redSide(rgb(64, 36)));
    EXPECT_FALSE(redSide(rgb(65, 36)));
    EXPECT_TRUE(redSide(rgb(66, 36)));
    EXPECT_TRUE(redSide(rgb(67, 36)));
    EXPECT_TRUE(redSide(rgb(36, 4)));
    EXPECT_TRUE(redSide(rgb(36, 5)));
    EXPECT_FALSE(redSide(rgb(36, 6)));
    // dest='2,2,14,14' is 3..21 inside the control at 90,0.
    EXPECT_EQ(bits[10 * 180 + 92] >> 24, 0u);
    EXPECT_EQ(rgb(93, 3), 0xFF0000u);
    EXPECT_EQ(rgb(110, 20), 0xFF0000u);
    EXPECT_EQ(bits[22 * 180 + 100] >> 24, 0u);
    DestroyWindow(frame);
    DeleteFileW(image.c_str());
}

TEST(WindowDpiTest, TooltipIsDrawnInTheWindowsDpi) {
    const wchar_t* const skin =
        L"<Window size=\"200,100\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
        L"<Probe name=\"tip\" tooltip=\"Tooltip text\"/></VerticalLayout></Window>";
    auto tipHeight = [&](int dpi) {
        TestWindow window(skin);
        HWND frame = window.Create(nullptr, 50, 50);
        if (dpi != 96) MoveToDpi(frame, dpi, 200 * dpi / 96, 100 * dpi / 96);
        ShowAndPaint(frame);
        const POINT at = CenterOf(window.Find(L"tip"));
        SendMessageW(frame, WM_MOUSEMOVE, 0, PointParam(at.x, at.y));
        SendMessageW(frame, WM_MOUSEHOVER, 0, PointParam(at.x, at.y));
        PumpPending();
        RECT tip = {};
        HWND tooltip = window.Manager().TooltipWindow();
        if (tooltip != nullptr) GetWindowRect(tooltip, &tip);
        DestroyWindow(frame);
        return tip.bottom - tip.top;
    };
    const int at96 = tipHeight(96);
    ASSERT_GT(at96, 0);
    // Text twice as tall; the margins around it may stay as they are.
    EXPECT_GE(tipHeight(192), at96 * 3 / 2);
}

}  // namespace
}  // namespace testing_support
}  // namespace SkinUI
