/*
 * Tests the label and text controls. They cover attribute parsing into text style, colours and
 * effect values, and the painting of plain, markup, disabled and effect text onto Canvas bitmaps,
 * whose ink FindInk then locates. They also cover desired sizes, dragging and resizing of floating
 * labels, and link tracking in CTextUI. The LabelTree fixture gives each test a window-backed
 * manager with an Arial 14 default font, a root container, and a NotifyRecorder that logs the
 * manager's notifications. Most paint checks compare ink extents and the colour of the most
 * covered pixel, not exact pixels.
 */
#include "ui/controls/label_ui.h"

#include <gtest/gtest.h>
#include <windows.h>

// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <string>

#include "tests/ui/control_events_fixtures.h"
#include "tests/ui/controls_fixtures.h"
#include "ui/controls/container_ui.h"
#include "ui/controls/vertical_layout_ui.h"
#include "ui/core/manager_ui.h"
#include "ui/skin/skin_builder.h"

namespace SkinUI {
namespace {

using testing_support::AddPlaced;
using testing_support::Apply;
using testing_support::Canvas;
using testing_support::NearRgb;
using testing_support::NotifyRecorder;
using testing_support::Send;
using testing_support::TakeRepaint;
using testing_support::WindowedManager;

// Columns and rows of a canvas area that hold any ink (alpha above 0).
struct InkBox {
    // -1 in every edge means no ink was found; the right and bottom edges are one past the last
    // inked column and row.
    int left = -1, top = -1, right = -1, bottom = -1;  // right/bottom exclusive
    bool empty() const { return left < 0; }
};

// Scans the area row by row and grows the box around each pixel with non-zero alpha. An area with
// no ink returns the empty box.
InkBox FindInk(const Canvas& canvas, const RECT& area) {
    InkBox box;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            // Only the alpha byte decides whether a pixel holds ink; the colour plays no part.
            if ((canvas.Pixel(x, y) >> 24) == 0) continue;
            if (box.empty()) {
                // The first inked pixel starts a 1 x 1 box that later pixels widen.
                box = {x, y, x + 1, y + 1};
            } else {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

// A root container at (0, 0, 300, 200) holding the given control, attached
// to a manager with a default font.
class LabelTree : public ::testing::Test {
protected:
    // The default font is replaced before any control is added, so every label measures and paints
    // with Arial 14. A failed AttachRoot ends the test here.
    void SetUp() override {
        wm.manager().ReplaceDefaultFont(L"Arial", 14, false, false, false, false);
        root = new CContainerUI;
        ASSERT_TRUE(wm.manager().AttachRoot(root, nullptr));
        wm.manager().AddNotifyListener(&recorder);
    }
    // Creates a T, applies the attributes, adds it to the root and places it in the whole 300 x
    // 200 area through AddPlaced.
    template <typename T>
    T* Add(const wchar_t* attributes) {
        return AddPlaced(root, new T, attributes, {0, 0, 300, 200});
    }

    WindowedManager wm;
    NotifyRecorder recorder;
    CContainerUI* root = nullptr;
};

// The default style 0x4 is DT_VCENTER. "center" adds DT_CENTER 0x1 and "endellipsis" adds 0x8000,
// giving 0x8005.
TEST(LabelAttributes, StyleColoursAndEffectValues) {
    CLabelUI label;
    EXPECT_EQ(label.TextStyle(), 0x4u);
    Apply(&label, L"align=\"center\" endellipsis=\"true\"");
    EXPECT_EQ(label.TextStyle(), 0x8005u);
    Apply(&label, L"valign=\"bottom\" endellipsis=\"false\"");
    // "bottom" replaces 0x4 with 0x28 (DT_BOTTOM and DT_SINGLELINE), and clearing the ellipsis
    // drops 0x8000: 0x8001 | 0x28 = 0x29.
    EXPECT_EQ(label.TextStyle(), 0x29u);
    Apply(&label,
          L"textcolor=\"#FF666666\" disabledtextcolor=\" #FF111111\" textpadding=\"20,1,68,2\" font=\"3\" "
          L"rhaa=\"9\" transtext=\"200\" textcolor1=\"#FF00FF00\" strokecolor=\"FF0000FF\" drag=\"true\"");
    EXPECT_EQ(label.TextColor(), 0xFF666666u);
    EXPECT_EQ(label.DisabledTextColor(), 0u);  // the label skips "#" but no blanks
    EXPECT_EQ(label.TextPadding().left, 20);
    EXPECT_EQ(label.TextPadding().right, 68);
    // The font value is stored as an index into the manager's fonts, here 3.
    EXPECT_EQ(label.Font(), 3);
    EXPECT_EQ(label.RenderingHint(), 0);  // outside 0..5
    EXPECT_EQ(label.TextAlpha1(), 200);
    EXPECT_EQ(label.TextColor2(), 0xFF00FF00u);
    EXPECT_EQ(label.StrokeColor(), 0xFF0000FFu);
    EXPECT_TRUE(label.IsDraggable());
    // A value inside 0..5 is accepted as the rendering hint.
    Apply(&label, L"rhaa=\"4\"");
    EXPECT_EQ(label.RenderingHint(), 4);
    // GDI+ is reported running while a label exists.
    EXPECT_TRUE(label.GdiplusRunning());
}

// The builder reads "shadowoffset" as a distance and an angle and turns them into x and y offsets:
// 2,45 gives (-2,-2) and 2,-90 gives (2,0).
TEST(LabelAttributes, ShadowOffsetFromTheBuilder) {
    WindowedManager wm;
    CSkinBuilder builder;
    CControlUI* root = builder.Create(
        L"<Window size=\"100,100\"><Container>"
        L"<Label name=\"a\" shadowoffset=\"2,45\" />"
        L"<Label name=\"b\" shadowoffset=\"2,-90\" />"
        L"<Label name=\"c\" shadowoffset=\"2,45\" />"
        L"</Container></Window>",
        nullptr, nullptr, &wm.manager(), nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(wm.manager().AttachRoot(root, nullptr));
    auto* a = static_cast<CLabelUI*>(wm.manager().FindControl(L"a"));
    auto* b = static_cast<CLabelUI*>(wm.manager().FindControl(L"b"));
    auto* c = static_cast<CLabelUI*>(wm.manager().FindControl(L"c"));
    EXPECT_EQ(a->ShadowOffsetX(), -2.0f);
    EXPECT_EQ(a->ShadowOffsetY(), -2.0f);
    EXPECT_EQ(b->ShadowOffsetX(), 2.0f);
    EXPECT_EQ(b->ShadowOffsetY(), 0.0f);
    // Set directly on the control, an angle of 200 is rejected and the earlier offset stays.
    c->SetAttribute(L"shadowoffset", L"2,200");  // outside -180..180: unchanged
    EXPECT_EQ(c->ShadowOffsetX(), -2.0f);
    EXPECT_EQ(c->ShadowOffsetY(), -2.0f);
}

// The manager's default text colour is changed before the labels exist, to see when a label picks
// it up.
TEST_F(LabelTree, DefaultColourIsStoredAndTextIsDrawnInItsColour) {
    wm.manager().ChangeDefaultTextColor(0xFF0000C0u, false);
    CLabelUI* plain = Add<CLabelUI>(L"pos=\"0,0,150,30\" float=\"true\" text=\"Hello\"");
    CLabelUI* grey =
        Add<CLabelUI>(L"pos=\"150,0,300,30\" float=\"true\" text=\"Hello\" textcolor=\"#FF666666\"");
    // A label with no textcolor stores 0 until its first paint, which fills in the manager's
    // default text and disabled colours.
    EXPECT_EQ(plain->TextColor(), 0u);
    Canvas canvas(300, 40);
    root->Paint(canvas.dc(), canvas.Whole());
    EXPECT_EQ(plain->TextColor(), 0xFF0000C0u);
    EXPECT_EQ(plain->DisabledTextColor(), wm.manager().DefaultDisabledColor());
    EXPECT_EQ(grey->TextColor(), 0xFF666666u);

    // The most covered pixel of each text has the text's colour.
    auto strongest = [&](int left, int right) {
        uint32_t best = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = left; x < right; ++x)
                if ((canvas.Pixel(x, y) >> 24) > (best >> 24)) best = canvas.Pixel(x, y);
        return best;
    };
    EXPECT_TRUE(NearRgb(strongest(0, 150), 0xFF0000C0u));
    EXPECT_TRUE(NearRgb(strongest(150, 300), 0xFF666666u));
    // An alpha of at least 0xF0 shows that some pixel is nearly fully covered, so its colour is
    // the text colour and not a blend.
    EXPECT_GE(strongest(0, 150) >> 24, 0xF0u);

    // A repaint after the text, the colour or the font changed shows the
    // change (the label keeps its last text drawing).
    const InkBox before = FindInk(canvas, {0, 0, 150, 30});
    plain->SetText(L"Hello, world");
    Canvas second(300, 40);
    root->Paint(second.dc(), second.Whole());
    EXPECT_GT(FindInk(second, {0, 0, 150, 30}).right, before.right + 10);
    plain->SetTextColor(0xFF00C000u);
    // Font slot 7 is stored in the manager as 24-pixel bold Arial before the grey label switches
    // to it.
    wm.manager().StoreFont(7, L"Arial", 24, true, false, false, false);
    grey->SetFont(7);
    Canvas third(300, 40);
    root->Paint(third.dc(), third.Whole());
    // The same strongest-pixel search on the third canvas checks that the colour change was drawn.
    uint32_t best = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 150; ++x)
            if ((third.Pixel(x, y) >> 24) > (best >> 24)) best = third.Pixel(x, y);
    EXPECT_TRUE(NearRgb(best, 0x00C000u));
    // small comes from the first canvas, painted with the default 14-pixel font, and large from
    // the third; the taller font must add more than 3 rows of ink.
    const InkBox small = FindInk(canvas, {150, 0, 300, 30});
    const InkBox large = FindInk(third, {150, 0, 300, 30});
    EXPECT_GT(large.bottom - large.top, small.bottom - small.top + 3);
}

// "Two\nlines" is drawn on one line, so only the horizontal and vertical placement of that line is
// tested.
TEST_F(LabelTree, AlignmentPlacesTheSingleLine) {
    CLabelUI* left = Add<CLabelUI>(L"pos=\"0,0,300,40\" float=\"true\" align=\"left\"");
    CLabelUI* center = Add<CLabelUI>(L"pos=\"0,50,300,90\" float=\"true\" align=\"center\"");
    CLabelUI* right = Add<CLabelUI>(L"pos=\"0,100,300,140\" float=\"true\" align=\"right\" valign=\"top\"");
    for (CLabelUI* label : {left, center, right}) label->SetText(L"Two\nlines");
    Canvas canvas(300, 200);
    root->Paint(canvas.dc(), canvas.Whole());
    const InkBox l = FindInk(canvas, {0, 0, 300, 40});
    const InkBox c = FindInk(canvas, {0, 50, 300, 90});
    const InkBox r = FindInk(canvas, {0, 100, 300, 140});
    ASSERT_FALSE(l.empty() || c.empty() || r.empty());
    // The left label's ink starts within 3 pixels of 0, the right label's ink ends past 296, and
    // the centred label's ink centre lies within 3 pixels of 150.
    EXPECT_LT(l.left, 3);
    EXPECT_GT(r.right, 296);
    EXPECT_NEAR((c.left + c.right) / 2, 150, 3);
    // One line, vertically centred (DT_VCENTER kept by "left"), or at the top.
    EXPECT_LT(l.bottom - l.top, 20);
    // The left label is 40 tall, so a centred line sits near row 20; the right label is
    // top-aligned, so its ink starts before 100+4.
    EXPECT_NEAR((l.top + l.bottom) / 2, 20, 4);
    EXPECT_LT(r.top, 104);
}

// {b}..{/b} switches to bold and {n} is a line break, but the label still draws the markup as a
// single line.
TEST_F(LabelTree, MarkupLabelDrawsOneLineAndDisabledLabelsTheirColour) {
    CLabelUI* markup = Add<CLabelUI>(
        L"pos=\"0,0,300,40\" float=\"true\" showhtml=\"true\" textcolor=\"#FF0000C0\" align=\"left\"");
    markup->SetText(L"{b}bold{/b} and{n}second line");
    CLabelUI* off = Add<CLabelUI>(
        L"pos=\"0,50,300,80\" float=\"true\" text=\"off\" enabled=\"false\" disabledtextcolor=\"#FFC00000\"");
    Canvas canvas(300, 100);
    root->Paint(canvas.dc(), canvas.Whole());
    const InkBox ink = FindInk(canvas, {0, 0, 300, 40});
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(ink.bottom - ink.top, 20);  // one line: the label adds DT_SINGLELINE
    // Scans the disabled label's rows 50..79 for its most covered pixel, which must have the
    // disabled colour and not the text colour.
    uint32_t best = 0;
    for (int y = 50; y < 80; ++y)
        for (int x = 0; x < 300; ++x)
            if ((canvas.Pixel(x, y) >> 24) > (best >> 24)) best = canvas.Pixel(x, y);
    EXPECT_TRUE(NearRgb(best, 0xC00000u));
    EXPECT_EQ(off->DisabledTextColor(), 0xFFC00000u);
}

// A padding of 20 on the left and 68 on the right in a 300-wide label leaves the text rectangle
// 20..232, and the ellipsis must fit inside it.
TEST_F(LabelTree, EndEllipsisStaysInsideThePadding) {
    CLabelUI* label = Add<CLabelUI>(
        L"pos=\"0,0,300,30\" float=\"true\" endellipsis=\"true\" textpadding=\"20,0,68,0\" "
        L"text=\"C:\\Program Files\\KeloVoice\\a very long folder name\\and another one\\bin\"");
    Canvas canvas(300, 30);
    root->Paint(canvas.dc(), canvas.Whole());
    // The right edge of the text rectangle is 300 - 68 = 232.
    EXPECT_EQ(label->TextRect().right, 232);
    const InkBox all = FindInk(canvas, {0, 0, 300, 30});
    ASSERT_FALSE(all.empty());
    EXPECT_GE(all.left, 20);
    EXPECT_LE(all.right, 232);
    EXPECT_GT(all.right, 200);  // the text reaches the padded edge
    // The last ink is the ellipsis: dots on the base line, not glyph-tall.
    const InkBox tail = FindInk(canvas, {all.right - 8, 0, all.right, 30});
    EXPECT_LE(tail.bottom - tail.top, 3) << "no ellipsis at the end";
    EXPECT_GE(tail.top, all.top + 5);
}

// A label inside a vertical layout asks for the height of the default font plus 4, and the layout
// gives it exactly that height.
TEST_F(LabelTree, DesiredHeightIsTheFontHeightPlusFour) {
    auto* layout = new CVerticalLayoutUI;
    root->Add(layout);
    auto* label = new CLabelUI;
    label->SetText(L"x");
    layout->Add(label);
    // Index -1 reads the manager's default font, Arial 14 from the fixture.
    const LONG fontHeight = wm.manager().FontInfo(-1)->metrics.tmHeight;
    ASSERT_GT(fontHeight, 0);
    EXPECT_EQ(label->DesiredSize({300, 200}).cy, fontHeight + 4);
    layout->Place({0, 0, 300, 200}, false);
    EXPECT_EQ(label->Height(), fontHeight + 4);
    // A declared height takes the place of the measured one.
    Apply(label, L"height=\"30\"");
    EXPECT_EQ(label->DesiredSize({300, 200}).cy, 30);
}

// With effects on, SetText changes only the effect text and asks for no repaint. The control's own
// text stays, and it is shown again once effects are off.
TEST_F(LabelTree, EffectTextIsKeptApartAndSetWithoutRepaint) {
    CLabelUI* label = Add<CLabelUI>(
        L"pos=\"0,0,300,40\" float=\"true\" text=\"plain\" enabledeffect=\"true\" enabledstroke=\"true\" "
        L"strokecolor=\"#FF0000FF\" textcolor=\"#FFFF0000\" transtext=\"255\" transtext1=\"255\"");
    // A hidden window keeps no update region.
    ShowWindow(wm.window(), SW_SHOWNOACTIVATE);
    // Clears any update region left over from showing the window, so the next check sees only what
    // SetText adds.
    TakeRepaint(wm.window());
    label->SetText(L"Effect");
    // No repaint was requested for the effect text.
    EXPECT_FALSE(TakeRepaint(wm.window()));
    EXPECT_EQ(label->GetText(), L"Effect");
    label->SetEffectsOn(false);
    EXPECT_EQ(label->GetText(), L"plain");  // the control's own text is unchanged
    // With effects off, SetText changes the control's own text and does ask for a repaint.
    label->SetText(L"plain2");
    EXPECT_TRUE(TakeRepaint(wm.window()));
    // Effects are switched back on so the paint below goes through the effect path.
    label->SetEffectsOn(true);

    Canvas canvas(300, 40);
    root->Paint(canvas.dc(), canvas.Whole());
    const InkBox ink = FindInk(canvas, {0, 0, 300, 40});
    ASSERT_FALSE(ink.empty()) << "effect text not drawn";
    // Red text with a blue outline, both opaque in the canvas.
    bool red = false, blue = false;
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.left; x < ink.right; ++x) {
            const uint32_t p = canvas.Pixel(x, y);
            if ((p >> 24) < 0xF0) continue;
            // Among nearly opaque pixels, red means a high red channel with little blue, and blue
            // means the reverse; the text is red and the outline blue.
            red |= ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40;
            blue |= (p & 0xFF) > 0xC0 && ((p >> 16) & 0xFF) < 0x40;
        }
    }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);
}

// The most this process has ever held in memory (Wine reports the peak
// resident size here).
SIZE_T PeakWorkingSet() {
    // cb must hold the structure's size. A failed call returns 0, which the ASSERT in the test
    // rejects.
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))
               ? counters.PeakWorkingSetSize
               : 0;
}

TEST_F(LabelTree, EffectTextWithAFarShadowIsDrawnInsideTheLabelOnASmallScratchBitmap) {
    // A shadow offset past the size any scratch bitmap may have: the text
    // itself is still drawn, and only the label's own area is ever allocated
    // (a bitmap reaching the shadow would take 1.6 GB).
    const float offsets[][2] = {{20000.0f, 20000.0f}, {-20000.0f, 0.0f}};
    // Each offset gets its own label, removed at the end of the loop, so only one label is painted
    // at a time.
    for (const auto& offset : offsets) {
        CLabelUI* label = Add<CLabelUI>(
            L"pos=\"50,30,250,70\" float=\"true\" enabledeffect=\"true\" text=\"Shadow\" "
            L"enabledshadow=\"true\" textcolor=\"#FFFF0000\" transtext=\"255\" transtext1=\"255\"");
        label->SetShadowOffset(offset[0], offset[1]);
        Canvas canvas(300, 100);
        // The peak is read just before painting, so the difference covers only what the paint
        // allocated.
        const SIZE_T peakBefore = PeakWorkingSet();
        ASSERT_GT(peakBefore, 0u);
        root->Paint(canvas.dc(), canvas.Whole());
        // The peak may grow by less than 64 MB (64 << 20 bytes).
        EXPECT_LT(PeakWorkingSet() - peakBefore, SIZE_T(64) << 20) << "offset " << offset[0];
        const InkBox ink = FindInk(canvas, canvas.Whole());
        ASSERT_FALSE(ink.empty()) << "no effect text at offset " << offset[0];
        // All ink stays within the label's rectangle 50,30..250,70: the far shadow is not drawn,
        // but the text itself is.
        EXPECT_GE(ink.left, 50);
        EXPECT_GE(ink.top, 30);
        EXPECT_LE(ink.right, 250);
        EXPECT_LE(ink.bottom, 70);
        bool red = false;
        for (int y = ink.top; y < ink.bottom; ++y)
            for (int x = ink.left; x < ink.right; ++x) red |= NearRgb(canvas.Pixel(x, y), 0xFF0000u);
        EXPECT_TRUE(red) << "offset " << offset[0];
        root->Remove(label);
    }
}

// The label is floating with a 4-pixel border. A press inside the border resizes it, and a press
// elsewhere moves it.
TEST_F(LabelTree, DraggedLabelStopsAtItsParentsEdgeAndResizesToTwiceItsBorder) {
    CLabelUI* label = Add<CLabelUI>(L"float=\"true\" pos=\"100,50,160,80\" drag=\"true\" bordersize=\"4\"");
    // The root is placed again so the floating label gets its item rectangle from its pos.
    root->Place({0, 0, 300, 200}, false);
    ASSERT_EQ(label->ItemRect().left, 100);
    // Move by the middle: 130,65 -> right by 100, then by 50 (would cross 300).
    Send(label, EventButtonDown, 130, 65);
    EXPECT_TRUE(label->IsDragging());
    EXPECT_EQ(label->DragEdges(), 0u);
    // A move of 100 takes the label from 100..160 to 200..260.
    Send(label, EventMouseMove, 230, 65);
    EXPECT_EQ(label->ItemRect().left, 200);
    // A further 50 would put the right edge at 310, past the parent's 300, so the label stays at
    // 200..260.
    Send(label, EventMouseMove, 280, 65);
    EXPECT_EQ(label->ItemRect().right, 260);  // refused as a whole
    // 40 pixels on from the last mouse point puts the right edge exactly at 300, which is allowed.
    Send(label, EventMouseMove, 320, 65);
    EXPECT_EQ(label->ItemRect().right, 300);  // exactly at the edge
    Send(label, EventButtonUp, 320, 65);
    EXPECT_FALSE(label->IsDragging());
    // One "uimoved" notification arrives for each move that was carried out; the refused move
    // sends none.
    EXPECT_EQ(recorder.Log(), (std::vector<std::wstring>{L"uimoved:", L"uimoved:"}));
    // The new place survives the parent's next layout.
    root->Place({0, 0, 300, 200}, false);
    // The dragged position is kept in the label, so a new layout leaves the left edge at 240 and
    // does not restore the pos.
    EXPECT_EQ(label->ItemRect().left, 240);

    // Resize by the left border far to the right: 8 pixels (twice the border) remain.
    Send(label, EventButtonDown, 241, 60);
    EXPECT_EQ(label->DragEdges(), 0x1u);
    Send(label, EventMouseMove, 400, 60);
    // Dragging the left edge past the right one stops at twice the border: 300 - 2 * 4 = 292.
    EXPECT_EQ(label->ItemRect().left, 292);
    EXPECT_EQ(label->ItemRect().right, 300);
    Send(label, EventButtonUp, 400, 60);

    // Not floating: no drag.
    CLabelUI* fixed = Add<CLabelUI>(L"drag=\"true\"");
    fixed->Place({0, 0, 50, 50}, false);
    Send(fixed, EventButtonDown, 10, 10);
    EXPECT_FALSE(fixed->IsDragging());
}

// Links are collected while the text is painted, which is why the counts are read only after
// Paint.
TEST_F(LabelTree, TextLinksNotifyTheirIndexAndOnlyEightAreTracked) {
    auto* text = Add<CTextUI>(L"float=\"true\" pos=\"0,0,300,200\" showhtml=\"true\"");
    text->SetText(L"{a one}first{/a} and {a two}second{/a} and {a three}third{/a}");
    Canvas canvas(300, 200);
    root->Paint(canvas.dc(), canvas.Whole());
    ASSERT_EQ(text->LinkCount(), 3);
    // The text of a link is the word after "a" in its opening tag; an index past the last link
    // returns null.
    EXPECT_STREQ(text->LinkText(2), L"three");
    EXPECT_EQ(text->LinkText(3), nullptr);
    // Having links sets the cursor input flag; the text with no links later clears it.
    EXPECT_EQ(text->InputFlags(), InputSetCursor);
    // A press and release at the centre of each link sends a "link" notification with that link's
    // index as wParam.
    for (int i = 0; i < 3; ++i) {
        const RECT r = text->LinkRect(i);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        Send(text, EventButtonDown, x, y);
        Send(text, EventButtonUp, x, y);
    }
    ASSERT_EQ(recorder.types, (std::vector<std::wstring>{L"link", L"link", L"link"}));
    EXPECT_EQ(recorder.wParams, (std::vector<WPARAM>{0, 1, 2}));
    // A point just inside the top of the second link's rectangle hovers it, and leaving the
    // control resets the hover to -1.
    Send(text, EventMouseMove, (text->LinkRect(1).left + text->LinkRect(1).right) / 2,
         text->LinkRect(1).top + 1);
    EXPECT_EQ(text->HoveredLink(), 1);
    Send(text, EventMouseLeave, 0, 0);
    EXPECT_EQ(text->HoveredLink(), -1);

    // With nine links in the text, only the first eight are tracked, so LinkText(8) is null.
    std::wstring nine;
    for (int i = 0; i < 9; ++i)
        nine += L"{a l" + std::to_wstring(i) + L"}link" + std::to_wstring(i) + L"{/a} ";
    text->SetText(nine.c_str());
    root->Paint(canvas.dc(), canvas.Whole());
    EXPECT_EQ(text->LinkCount(), 8);
    EXPECT_STREQ(text->LinkText(7), L"l7");
    EXPECT_EQ(text->LinkText(8), nullptr);

    // Empty text removes all links after the next paint.
    text->SetText(L"");
    root->Paint(canvas.dc(), canvas.Whole());
    EXPECT_EQ(text->LinkCount(), 0);
    EXPECT_EQ(text->InputFlags(), 0u);
}

// DesiredSize wraps the text to the width it is given, so a narrow width gives a taller size.
TEST_F(LabelTree, TextMeasuresItsWrappedHeight) {
    auto* text = Add<CTextUI>(L"");
    text->SetText(L"one two three four five six seven eight nine ten eleven twelve");
    const SIZE wide = text->DesiredSize({1000, 0});
    // At 80 pixels the words wrap onto more than twice as many lines as at 1000, and the reported
    // width never exceeds 80.
    const SIZE narrow = text->DesiredSize({80, 0});
    EXPECT_GT(narrow.cy, 2 * wide.cy);
    EXPECT_LE(narrow.cx, 80);
    EXPECT_GT(wide.cx, 100);
}

}  // namespace
}  // namespace SkinUI
