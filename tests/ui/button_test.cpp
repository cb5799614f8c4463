/*
 * Drives CButtonUI, COptionUI and CCheckBoxUI with synthetic events and checks the click and
 * selectchanged notifications, the state bits, the input flags and the colours painted for each
 * state. The ButtonTree fixture attaches an empty container root to a windowed manager, registers
 * a NotifyRecorder and points the skin folder at the controls test skin, so image attributes load
 * from there. Tests add controls as floating children with explicit pos rectangles, send events at
 * points inside or outside them, then read State(), the recorder's log or a pixel from a full
 * repaint into an offscreen canvas. Option groups are built from skin markup by CSkinBuilder, and
 * the manager keeps their membership.
 */
#include "ui/controls/button_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/control_events_fixtures.h"
#include "tests/ui/controls_fixtures.h"
#include "ui/controls/container_ui.h"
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
using testing_support::SkinFolder;
using testing_support::WindowedManager;

constexpr int kDisable = -1;       // a step that disables the button instead of sending an event
constexpr int kHideShow = -2;      // a step that hides the button and shows it again under the pointer
constexpr int kHideShowAway = -3;  // the same with the pointer elsewhere

// A root container (0, 0, 300, 200) attached to a manager, images from the
// "controls" test skin.
class ButtonTree : public ::testing::Test {
protected:
    // The skin folder is static state of CManagerUI, which is why TearDown clears it again after
    // each test.
    void SetUp() override {
        CManagerUI::SetSkinFolderPath(SkinFolder("controls").c_str());
        root = new CContainerUI;
        ASSERT_TRUE(wm.manager().AttachRoot(root, nullptr));
        wm.manager().AddNotifyListener(&recorder);
    }
    void TearDown() override { CManagerUI::SetSkinFolderPath(L""); }

    // Names the control so notifications read as type:name, then lets AddPlaced apply the
    // attributes and place it within the root's 300 by 200 rectangle.
    template <typename T>
    T* Add(const wchar_t* name, const wchar_t* attributes) {
        auto* control = new T;
        control->SetName(name);
        return AddPlaced(root, control, attributes, {0, 0, 300, 200});
    }
    // The colour painted at x, y after a paint of the whole tree.
    uint32_t PaintedAt(int x, int y) {
        // A fresh canvas on each call, so nothing painted by an earlier check survives into this
        // one.
        Canvas canvas(300, 200);
        root->Paint(canvas.dc(), canvas.Whole());
        return canvas.Rgb(x, y);
    }

    WindowedManager wm;
    // Log() gives entries such as click:o, while types holds only the bare notification types.
    NotifyRecorder recorder;
    // Set in SetUp; tests add, remove and paint through it.
    CContainerUI* root = nullptr;
};

// Each case builds a fresh button at (10,10)-(110,40), replays its steps and counts click
// notifications; the expected state is the whole bit set left after the last step. Steps marked in
// are sent at (50,25), inside the button, and the others at (200,100), outside it.
TEST_F(ButtonTree, StateMachine) {
    // type is an event code or one of the negative step markers; key is the virtual key for key
    // events and 0 otherwise.
    struct Step {
        int type;
        bool in;
        WORD key;
    };
    struct Case {
        const char* what;
        const wchar_t* attributes;
        std::vector<Step> steps;
        int clicks;
        uint32_t state;
    };
    // Moving out while pressed drops kPushed but keeps kCaptured, and moving back restores
    // kPushed, so releasing inside after a detour still clicks. A press that starts outside never
    // captures, so no click follows.
    const Case cases[] = {
        {"down and up inside", L"", {{EventButtonDown, true, 0}, {EventButtonUp, true, 0}}, 1, 0},
        {"down inside, out, up outside",
         L"",
         {{EventButtonDown, true, 0}, {EventMouseMove, false, 0}, {EventButtonUp, false, 0}},
         0,
         0},
        {"leaving keeps the capture only",
         L"",
         {{EventButtonDown, true, 0}, {EventMouseMove, false, 0}},
         0,
         CButtonUI::kCaptured},
        {"back inside before releasing",
         L"",
         {{EventButtonDown, true, 0},
          {EventMouseMove, false, 0},
          {EventMouseMove, true, 0},
          {EventButtonUp, true, 0}},
         1,
         0},
        {"pushed again when back inside",
         L"",
         {{EventButtonDown, true, 0}, {EventMouseMove, false, 0}, {EventMouseMove, true, 0}},
         0,
         CButtonUI::kPushed | CButtonUI::kCaptured},
        {"down outside", L"", {{EventButtonDown, false, 0}, {EventButtonUp, true, 0}}, 0, 0},
        // The first press of a double-click was its click already.
        {"second press of a double click",
         L"",
         {{EventButtonDown, true, 0},
          {EventButtonUp, true, 0},
          {EventDoubleClick, true, 0},
          {EventButtonUp, true, 0}},
         1,
         0},
        // ...but when the first press was let go outside, the second one clicks.
        {"double click after a press let go outside",
         L"",
         {{EventButtonDown, true, 0},
          {EventButtonUp, false, 0},
          {EventDoubleClick, true, 0},
          {EventButtonUp, true, 0}},
         1,
         0},
        // A press within the double-click time of the button coming into view
        // under the pointer was aimed at what stood there before.
        {"pressed just after it appeared under the pointer",
         L"",
         {{kHideShow, true, 0}, {EventButtonDown, true, 0}, {EventButtonUp, true, 0}},
         0,
         0},
        {"pressed just after it appeared elsewhere",
         L"",
         {{kHideShowAway, true, 0}, {EventButtonDown, true, 0}, {EventButtonUp, true, 0}},
         1,
         0},
        {"disabled", L"enabled=\"false\"", {{EventButtonDown, true, 0}, {EventButtonUp, true, 0}}, 0, 0},
        {"disabled while pushed",
         L"",
         {{EventButtonDown, true, 0},
          {EventMouseEnter, true, 0},
          {kDisable, true, 0},
          {EventButtonUp, true, 0}},
         0,
         0},
        {"space and return", L"", {{EventKeyDown, true, VK_SPACE}, {EventKeyDown, true, VK_RETURN}}, 2, 0},
        {"another key", L"", {{EventKeyDown, true, 'A'}}, 0, 0},
        {"keyboard false",
         L"keyboard=\"false\"",
         {{EventKeyDown, true, VK_SPACE}, {EventKeyDown, true, VK_RETURN}},
         0,
         0},
        {"hot", L"", {{EventMouseEnter, true, 0}}, 0, CButtonUI::kHot},
        {"hot, then gone", L"", {{EventMouseEnter, true, 0}, {EventMouseLeave, false, 0}}, 0, 0},
        {"hot_disable", L"hot_disable=\"true\"", {{EventMouseEnter, true, 0}}, 0, 0},
        {"mouse false", L"mouse=\"false\"", {{EventButtonDown, true, 0}, {EventButtonUp, true, 0}}, 0, 0},
    };
    // Every case adds its own button and removes it at the end, so no state carries from one case
    // to the next; Clear drops anything logged before the steps.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* button = Add<CButtonUI>(
            L"b", (std::wstring(L"float=\"true\" pos=\"10,10,110,40\" ") + c.attributes).c_str());
        recorder.Clear();
        for (const Step& step : c.steps) {
            if (step.type == kDisable) {
                button->SetEnabled(false);
                continue;
            }
            // The real cursor is moved before the hide and show because the result depends on
            // where it is when the button comes back into view: at (50,25) the next press is
            // ignored, at (200,100) it clicks.
            if (step.type == kHideShow || step.type == kHideShowAway) {
                POINT pointer = step.type == kHideShow ? POINT{50, 25} : POINT{200, 100};
                // SetCursorPos takes screen coordinates, so the client point is converted through
                // the manager's window first.
                ClientToScreen(wm.window(), &pointer);
                SetCursorPos(pointer.x, pointer.y);
                button->SetVisible(false);
                button->SetVisible(true);
                continue;
            }
            Send(button, step.type, step.in ? 50 : 200, step.in ? 25 : 100, step.key);
        }
        int clicks = 0;
        // Only click notifications are counted; enter, leave and other notifications from the same
        // run are ignored.
        for (const std::wstring& type : recorder.types) clicks += type == L"click" ? 1 : 0;
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(button->State(), c.state);
        root->Remove(button);
    }
}

// hot_disable stops only the hot look: the colour stays the normal image's 0xC80000, yet
// mouseenter and mouseleave are both still notified.
TEST_F(ButtonTree, HotDisableStillSendsMouseEnterAndLeave) {
    auto* button = Add<CButtonUI>(L"b",
                                  L"float=\"true\" pos=\"0,0,50,20\" normalimage=\"png/normal.png\" "
                                  L"hotimage=\"png/hot.png\" hot_disable=\"true\"");
    Send(button, EventMouseEnter, 10, 10);
    EXPECT_EQ(PaintedAt(10, 10), 0xC80000u);  // normal, not hot
    Send(button, EventMouseLeave, 100, 100);
    EXPECT_EQ(recorder.Log(), (std::vector<std::wstring>{L"mouseenter:b", L"mouseleave:b"}));
}

// A button is a tab stop and sets the cursor by default; keyboard=false drops only the tab stop,
// and disabling on top of it drops both flags.
TEST_F(ButtonTree, InputFlagsFollowKeyboardAndEnabled) {
    auto* button = Add<CButtonUI>(L"b", L"");
    EXPECT_EQ(button->InputFlags(), InputTabStop | InputSetCursor);
    Apply(button, L"keyboard=\"false\"");
    EXPECT_EQ(button->InputFlags(), InputSetCursor);
    Apply(button, L"enabled=\"false\"");
    EXPECT_EQ(button->InputFlags(), 0u);
}

// full has an image for every state, while bare names a hot image that does not exist plus a fore
// image. Each state is read from a pixel inside the button, and a missing state image falls back
// to the normal one with the fore image still drawn over it.
TEST_F(ButtonTree, StateImagesAndTheirFallbacks) {
    auto* full = Add<CButtonUI>(L"full",
                                L"float=\"true\" pos=\"0,0,40,20\" normalimage=\"png/normal.png\" "
                                L"hotimage=\"png/hot.png\" pushedimage=\"png/pushed.png\" "
                                L"focusedimage=\"png/focused.png\" disabledimage=\"png/disabled.png\"");
    auto* bare = Add<CButtonUI>(L"bare",
                                L"float=\"true\" pos=\"50,0,90,20\" normalimage=\"png/normal.png\" "
                                L"hotimage=\"png/missing.png\" foreimage=\"png/fore.png\"");
    EXPECT_EQ(PaintedAt(2, 2), 0xC80000u);
    Send(full, EventMouseEnter, 5, 5);
    Send(bare, EventMouseEnter, 55, 5);
    EXPECT_EQ(PaintedAt(2, 2), 0x00C800u);
    EXPECT_EQ(PaintedAt(52, 2), 0xC80000u);   // the hot image is missing: normal
    EXPECT_EQ(PaintedAt(70, 10), 0xFFFFFFu);  // and the fore image over it
    // Pressing shows the pushed image in place of the hot one.
    Send(full, EventButtonDown, 5, 5);
    EXPECT_EQ(PaintedAt(2, 2), 0x0000C8u);
    Send(full, EventButtonUp, 5, 5);
    // Releasing and leaving clear pushed and hot first, so only focus decides the next image.
    Send(full, EventMouseLeave, 100, 100);
    Send(full, EventSetFocus);
    EXPECT_EQ(PaintedAt(2, 2), 0xC8C800u);
    // Focus is dropped before disabling, leaving disabled as the only state on both buttons.
    Send(full, EventKillFocus);
    full->SetEnabled(false);
    bare->SetEnabled(false);
    EXPECT_EQ(PaintedAt(2, 2), 0x646464u);
    EXPECT_EQ(PaintedAt(52, 2), 0xC80000u);  // no disabled image: normal
}

// While hot, the hot background colour covers the hot image and the fore image is left out, so
// both sample points read the colour.
TEST_F(ButtonTree, HotBackColourCoversTheHotImageAndSkipsTheForeImage) {
    auto* button =
        Add<CButtonUI>(L"b",
                       L"float=\"true\" pos=\"0,0,40,20\" normalimage=\"png/normal.png\" "
                       L"hotimage=\"png/hot.png\" foreimage=\"png/fore.png\" hotbkcolor=\"#FF102030\"");
    EXPECT_EQ(PaintedAt(20, 10), 0xFFFFFFu);  // fore image when not hot
    Send(button, EventMouseEnter, 5, 5);
    EXPECT_EQ(PaintedAt(2, 2), 0x102030u);
    EXPECT_EQ(PaintedAt(20, 10), 0x102030u);
    Apply(button, L"hotforeimage=\"png/selected.png\"");
    EXPECT_EQ(PaintedAt(2, 2), 0xC800C8u);  // a hot fore image replaces the colour
}

// The text is sampled as the pixel with the largest top byte in the button's 100 by 30 area, and
// matched with NearRgb rather than exactly; the colour follows normal, then hot, then pushed.
TEST_F(ButtonTree, TextColourByState) {
    auto* button = Add<CButtonUI>(L"b",
                                  L"float=\"true\" pos=\"0,0,100,30\" text=\"MMMM\" textcolor=\"#FF000080\" "
                                  L"hottextcolor=\"#FF008000\" pushedtextcolor=\"#FF800000\"");
    auto strongest = [&]() {
        Canvas canvas(300, 200);
        root->Paint(canvas.dc(), canvas.Whole());
        uint32_t best = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                if ((canvas.Pixel(x, y) >> 24) > (best >> 24)) best = canvas.Pixel(x, y);
        // The top byte is masked off so only the RGB part is compared.
        return best & 0xFFFFFFu;
    };
    EXPECT_TRUE(NearRgb(strongest(), 0x000080u));
    Send(button, EventMouseEnter, 5, 5);
    EXPECT_TRUE(NearRgb(strongest(), 0x008000u));
    Send(button, EventButtonDown, 5, 5);
    EXPECT_TRUE(NearRgb(strongest(), 0x800000u));
}

// An option outside any group toggles on each full click, and every click notification is followed
// by selectchanged, in that order.
TEST_F(ButtonTree, UngroupedOptionTogglesClickThenSelectChanged) {
    auto* option = Add<COptionUI>(L"o", L"float=\"true\" pos=\"0,0,40,20\"");
    for (bool expected : {true, false, true}) {
        Send(option, EventButtonDown, 5, 5);
        Send(option, EventButtonUp, 5, 5);
        EXPECT_EQ(option->IsSelected(), expected);
        EXPECT_EQ((option->State() & CButtonUI::kSelected) != 0, expected);
    }
    EXPECT_EQ(recorder.Log(),
              (std::vector<std::wstring>{L"click:o", L"selectchanged:o", L"click:o", L"selectchanged:o",
                                         L"click:o", L"selectchanged:o"}));
    // After disabling, kSelected is the only bit left in the state.
    option->SetEnabled(false);
    EXPECT_EQ(option->State(), CButtonUI::kSelected);
}

// Selections given in markup are applied while building with no notification, as the empty
// recorder after attaching and placing shows. Options sharing a group are exclusive, and selecting
// one clears the others without notifying them.
TEST(OptionGroups, SkinSelectionIsSilentAndGroupsAreExclusive) {
    WindowedManager wm;
    NotifyRecorder recorder;
    wm.manager().AddNotifyListener(&recorder);
    CSkinBuilder builder;
    CControlUI* root = builder.Create(
        L"<Window size=\"300,100\"><HorizontalLayout>"
        L"<Option name=\"a\" group=\"g\" selected=\"true\" />"
        L"<Option name=\"b\" group=\"g\" />"
        L"<Option name=\"c\" group=\"g\" selected=\"false\" />"
        L"<CheckBox name=\"d\" selected=\"true\" />"
        L"</HorizontalLayout></Window>",
        nullptr, nullptr, &wm.manager(), nullptr);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(wm.manager().AttachRoot(root, nullptr));
    // Placing lays out the horizontal layout so each option has a rect to aim events at.
    root->Place({0, 0, 300, 100}, false);
    EXPECT_TRUE(recorder.types.empty());
    auto* a = static_cast<COptionUI*>(wm.manager().FindControl(L"a"));
    auto* b = static_cast<COptionUI*>(wm.manager().FindControl(L"b"));
    auto* c = static_cast<COptionUI*>(wm.manager().FindControl(L"c"));
    auto* d = static_cast<CCheckBoxUI*>(wm.manager().FindControl(L"d"));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_TRUE(d->IsChecked());
    // All three options count as members of g, including c with selected false; the check box is
    // not one of them.
    ASSERT_NE(wm.manager().OptionGroupMembers(L"g"), nullptr);
    EXPECT_EQ(wm.manager().OptionGroupMembers(L"g")->GetSize(), 3);

    const RECT rb = b->ItemRect();
    // Events go to the centre of b's laid-out rect so that they land inside it.
    const int x = (rb.left + rb.right) / 2, y = (rb.top + rb.bottom) / 2;
    for (int round = 0; round < 2; ++round) {
        Send(b, EventButtonDown, x, y);
        Send(b, EventButtonUp, x, y);
    }
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    // The second round notifies click without selectchanged, because b was already selected.
    EXPECT_EQ(recorder.Log(), (std::vector<std::wstring>{L"click:b", L"selectchanged:b", L"click:b"}));

    // The application selecting c: b is deselected silently.
    recorder.Clear();
    c->Select(true);
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(recorder.Log(), (std::vector<std::wstring>{L"selectchanged:c"}));
    recorder.Clear();
    c->Select(false);  // deselecting a grouped option says nothing
    EXPECT_TRUE(recorder.types.empty());

    // Moving to another group; a destroyed option leaves its group.
    b->SetGroup(L"h");
    // SetGroup moves b out of g and into h.
    EXPECT_EQ(wm.manager().OptionGroupMembers(L"g")->GetSize(), 2);
    EXPECT_EQ(wm.manager().OptionGroupMembers(L"h")->GetSize(), 1);
    // After removing b and running DeleteDelayedControls, h has lost its only member and
    // OptionGroupMembers returns nullptr for it.
    static_cast<CContainerUI*>(root->InterfaceFor(L"Container"))->Remove(b);
    wm.manager().DeleteDelayedControls();
    EXPECT_EQ(wm.manager().OptionGroupMembers(L"h"), nullptr);
}

// An option shows no pushed image while pressed. Once selected it paints its selected image with
// the fore image on top, or the selected background colour when it has no images; when hot it uses
// the selected hot image if one is set, else the plain selected image rather than the hot one.
TEST_F(ButtonTree, OptionImagesSelectedHotFallbackAndNoPushedImage) {
    auto* withHot = Add<COptionUI>(L"w",
                                   L"float=\"true\" pos=\"0,0,40,20\" normalimage=\"png/normal.png\" "
                                   L"pushedimage=\"png/pushed.png\" selectedimage=\"png/selected.png\" "
                                   L"selectedhotimage=\"png/selectedhot.png\" foreimage=\"png/fore.png\"");
    auto* withoutHot = Add<COptionUI>(L"wo",
                                      L"float=\"true\" pos=\"50,0,90,20\" selectedimage=\"png/selected.png\" "
                                      L"hotimage=\"png/hot.png\"");
    auto* colourOnly =
        Add<COptionUI>(L"col", L"float=\"true\" pos=\"100,0,140,20\" selectedbkcolor=\"#FF203040\"");
    Send(withHot, EventButtonDown, 5, 5);
    EXPECT_EQ(PaintedAt(2, 2), 0xC80000u);  // pushed but an option: normal image
    Send(withHot, EventButtonUp, 5, 5);
    ASSERT_TRUE(withHot->IsSelected());
    withoutHot->Select(true);
    colourOnly->Select(true);
    EXPECT_EQ(PaintedAt(2, 2), 0xC800C8u);
    EXPECT_EQ(PaintedAt(20, 10), 0xFFFFFFu);  // the option's fore image on top
    EXPECT_EQ(PaintedAt(120, 10), 0x203040u);
    Send(withHot, EventMouseEnter, 5, 5);
    Send(withoutHot, EventMouseEnter, 55, 5);
    EXPECT_EQ(PaintedAt(2, 2), 0x00C8C8u);
    EXPECT_EQ(PaintedAt(52, 2), 0xC800C8u);  // no selected hot image: the selected one
}

}  // namespace
}  // namespace SkinUI
