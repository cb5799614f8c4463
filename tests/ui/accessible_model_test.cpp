/*
 * Checks the accessibility model with no window or manager involved: how control facts map to a
 * role, a state set, a default action and a progress value text, and how AccessibleIds hands out
 * and resolves child ids. Each test feeds plain ControlFacts or raw pointers straight into the
 * free functions or the id table, so every expected value can be read off the inputs alone.
 */
#include "ui/core/accessibility/accessible_model.h"

#include <gtest/gtest.h>

namespace SkinUI {
namespace {

namespace S = AccessibleState;

// Sets only the kind, so every other field keeps the ControlFacts defaults and each case below
// changes one fact at a time.
ControlFacts Facts(ControlKind kind) {
    ControlFacts facts;
    facts.kind = kind;
    return facts;
}

// The case text is streamed on failure, so a wrong role names its row. An option becomes a radio
// button only when inGroup is set, and a declared role outranks the kind: a button declared a link
// reads as Link, and one declared none has no role.
TEST(AccessibleModel, RoleFromClassAndDeclaredRole) {
    struct Case {
        const char* what;
        ControlFacts facts;
        AccessibleRole role;
    };
    ControlFacts textLabel = Facts(ControlKind::Label);
    textLabel.hasText = true;
    ControlFacts namedImage = Facts(ControlKind::Other);
    namedImage.hasAccessibleName = true;
    ControlFacts radio = Facts(ControlKind::Option);
    radio.inGroup = true;
    ControlFacts link = Facts(ControlKind::Button);
    link.declared = DeclaredRole::Link;
    ControlFacts hiddenButton = Facts(ControlKind::Button);
    hiddenButton.declared = DeclaredRole::Hidden;
    ControlFacts namedLabel = Facts(ControlKind::Label);
    namedLabel.hasAccessibleName = true;
    const Case cases[] = {
        {"button", Facts(ControlKind::Button), AccessibleRole::PushButton},
        {"ungrouped option", Facts(ControlKind::Option), AccessibleRole::CheckButton},
        {"grouped option", radio, AccessibleRole::RadioButton},
        {"check box", Facts(ControlKind::CheckBox), AccessibleRole::CheckButton},
        {"progress", Facts(ControlKind::Progress), AccessibleRole::ProgressBar},
        {"label with text", textLabel, AccessibleRole::StaticText},
        {"label with a name only", namedLabel, AccessibleRole::StaticText},
        {"label without text (an image)", Facts(ControlKind::Label), AccessibleRole::None},
        {"container or plain control", Facts(ControlKind::Other), AccessibleRole::None},
        {"image with accname", namedImage, AccessibleRole::Graphic},
        {"button declared a link", link, AccessibleRole::Link},
        {"button declared none", hiddenButton, AccessibleRole::None},
    };
    for (const Case& c : cases) EXPECT_EQ(RoleFor(c.facts), c.role) << c.what;
}

TEST(AccessibleModel, DeclaredRoleWords) {
    EXPECT_EQ(ParseDeclaredRole(L"link"), DeclaredRole::Link);
    EXPECT_EQ(ParseDeclaredRole(L"none"), DeclaredRole::Hidden);
    EXPECT_EQ(ParseDeclaredRole(L"progressbar"), DeclaredRole::ProgressBar);
    EXPECT_EQ(ParseDeclaredRole(L""), DeclaredRole::Unset);
    EXPECT_EQ(ParseDeclaredRole(L"Link"), DeclaredRole::Unset);  // attribute values are exact
}

// Each expectation is the whole bit set for those facts, so any extra bit fails the comparison;
// focus adds Focused on top of Focusable from tabStop.
TEST(AccessibleModel, StatesFromFlags) {
    ControlFacts button = Facts(ControlKind::Button);
    button.tabStop = true;
    EXPECT_EQ(StatesFor(button, AccessibleRole::PushButton), S::Focusable);
    button.focused = true;
    EXPECT_EQ(StatesFor(button, AccessibleRole::PushButton), S::Focusable | S::Focused);

    ControlFacts disabled = button;
    disabled.focused = false;
    disabled.enabled = false;
    disabled.hot = true;  // a disabled button shows no hot or pushed state
    disabled.pushed = true;
    EXPECT_EQ(StatesFor(disabled, AccessibleRole::PushButton), S::Unavailable);

    ControlFacts hidden = button;
    hidden.focused = false;
    hidden.visible = false;
    EXPECT_EQ(StatesFor(hidden, AccessibleRole::PushButton), S::Invisible);

    ControlFacts check = Facts(ControlKind::Option);
    check.tabStop = true;
    check.selected = true;
    EXPECT_EQ(StatesFor(check, AccessibleRole::CheckButton), S::Focusable | S::Checked);
    check.selected = false;
    EXPECT_EQ(StatesFor(check, AccessibleRole::CheckButton), S::Focusable);

    ControlFacts pressed = button;
    pressed.focused = false;
    pressed.hot = true;
    pressed.pushed = true;
    EXPECT_EQ(StatesFor(pressed, AccessibleRole::PushButton), S::Focusable | S::HotTracked | S::Pressed);
    // Only the Linked bit is masked here, so the other bits a link gets do not affect the check.
    EXPECT_EQ(StatesFor(button, AccessibleRole::Link) & S::Linked, S::Linked);
    // A label with default facts has no tabStop, which leaves ReadOnly alone in its set.
    EXPECT_EQ(StatesFor(Facts(ControlKind::Label), AccessibleRole::StaticText), S::ReadOnly);
}

// The boolean switches the check button's action to a second word, while static text and progress
// bars have no action and yield an empty string.
TEST(AccessibleModel, DefaultActions) {
    EXPECT_EQ(DefaultActionFor(AccessibleRole::PushButton, false), L"按下");
    EXPECT_EQ(DefaultActionFor(AccessibleRole::Link, false), L"跳转");
    EXPECT_EQ(DefaultActionFor(AccessibleRole::CheckButton, false), L"选中");
    EXPECT_EQ(DefaultActionFor(AccessibleRole::CheckButton, true), L"取消选中");
    EXPECT_EQ(DefaultActionFor(AccessibleRole::StaticText, false), L"");
    EXPECT_EQ(DefaultActionFor(AccessibleRole::ProgressBar, false), L"");
}

// The value is clamped into the range and scaled to a whole percent with the fraction dropped: 33
// of 0..200 gives 33 * 100 / 200 = 16.5, shown as 16%. With min and max both 10, the value 10
// reads 0% and 11 reads 100%.
TEST(AccessibleModel, ProgressValueRepairsTheRangeAsThePaintDoes) {
    EXPECT_EQ(ProgressValueText(0, 100, 0), L"0%");
    EXPECT_EQ(ProgressValueText(0, 100, 50), L"50%");
    EXPECT_EQ(ProgressValueText(0, 100, 150), L"100%");
    EXPECT_EQ(ProgressValueText(0, 100, -5), L"0%");
    EXPECT_EQ(ProgressValueText(0, 200, 33), L"16%");
    EXPECT_EQ(ProgressValueText(10, 10, 10), L"0%");  // max becomes min + 1
    EXPECT_EQ(ProgressValueText(10, 10, 11), L"100%");
}

// Ids for controls are negative, distinct per pointer and stable across repeated requests. Resolve
// maps them back, while an unknown negative id or 0 resolves to nullptr whatever child list is
// passed.
TEST(AccessibleIds, UniqueIdsStayWithTheirControl) {
    int a = 0, b = 0;
    AccessibleIds ids;
    const long idA = ids.IdFor(&a);
    const long idB = ids.IdFor(&b);
    EXPECT_LT(idA, 0);
    EXPECT_LT(idB, 0);
    EXPECT_NE(idA, idB);
    EXPECT_EQ(ids.IdFor(&a), idA);
    EXPECT_EQ(ids.Resolve(idA, {}), &a);
    EXPECT_EQ(ids.Resolve(idB, {}), &b);
    EXPECT_EQ(ids.Resolve(-999, {}), nullptr);
    EXPECT_EQ(ids.Resolve(0, {}), nullptr);
}

// Forget drops the pointer's entry, so the old id stops resolving, and asking again for the same
// address mints a new id instead of reviving the old one.
TEST(AccessibleIds, ForgottenControlNeverAliasesANewOneAtTheSameAddress) {
    int slot = 0;
    AccessibleIds ids;
    const long old = ids.IdFor(&slot);
    ids.Forget(&slot);
    EXPECT_EQ(ids.Resolve(old, {}), nullptr);
    // A control allocated where the deleted one was gets a new id; the old id
    // still names nothing.
    const long fresh = ids.IdFor(&slot);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(ids.Resolve(old, {}), nullptr);
    EXPECT_EQ(ids.Resolve(fresh, {}), &slot);
}

// Positive ids are 1-based positions in the child list given to Resolve, so 1 is the first child
// and one past the end gives nullptr.
TEST(AccessibleIds, PositiveIdsArePositionsInTheChildList) {
    int a = 0, b = 0;
    AccessibleIds ids;
    const std::vector<const void*> children = {&a, &b};
    EXPECT_EQ(ids.Resolve(1, children), &a);
    EXPECT_EQ(ids.Resolve(2, children), &b);
    EXPECT_EQ(ids.Resolve(3, children), nullptr);
}

}  // namespace
}  // namespace SkinUI
