/*
 * Answers what a screen reader should be told about a control, using plain values only:
 * ParseDeclaredRole turns the skin's word into a DeclaredRole, RoleFor combines it with the
 * control's kind into an MSAA role, and StatesFor, DefaultActionFor and ProgressValueText derive
 * the state bits, action word and value text from that role and the control's facts. AccessibleIds
 * keeps two maps that mirror each other, pointer to id and id to pointer, and hands out ids
 * counting down from -1 so no id is ever reused.
 */
#include "ui/core/accessibility/accessible_model.h"

#include <algorithm>

namespace SkinUI {

// The match is exact and case-sensitive: "none" gives Hidden, but "None" or " none" gives Unset.
DeclaredRole ParseDeclaredRole(const std::wstring& value) {
    static const struct {
        const wchar_t* word;
        DeclaredRole role;
    } kWords[] = {
        {L"none", DeclaredRole::Hidden},
        {L"link", DeclaredRole::Link},
        {L"pushbutton", DeclaredRole::PushButton},
        {L"checkbutton", DeclaredRole::CheckButton},
        {L"radiobutton", DeclaredRole::RadioButton},
        {L"statictext", DeclaredRole::StaticText},
        {L"progressbar", DeclaredRole::ProgressBar},
        {L"graphic", DeclaredRole::Graphic},
    };
    for (const auto& w : kWords) {
        if (value == w.word) return w.role;
    }
    return DeclaredRole::Unset;
}

// A declared role always wins over the control's kind, so a Button declared "link" is a Link and
// one declared "none" leaves the tree.
AccessibleRole RoleFor(const ControlFacts& facts) {
    switch (facts.declared) {
        case DeclaredRole::Hidden: return AccessibleRole::None;
        case DeclaredRole::Link: return AccessibleRole::Link;
        case DeclaredRole::PushButton: return AccessibleRole::PushButton;
        case DeclaredRole::CheckButton: return AccessibleRole::CheckButton;
        case DeclaredRole::RadioButton: return AccessibleRole::RadioButton;
        case DeclaredRole::StaticText: return AccessibleRole::StaticText;
        case DeclaredRole::ProgressBar: return AccessibleRole::ProgressBar;
        case DeclaredRole::Graphic: return AccessibleRole::Graphic;
        case DeclaredRole::Unset: break;
    }
    // Only an undeclared control reaches this switch. An Option outside a named group reads as
    // CheckButton, since alone it toggles rather than picks one of several. A Label needs text or
    // an "accname", otherwise it is None.
    switch (facts.kind) {
        case ControlKind::Progress: return AccessibleRole::ProgressBar;
        case ControlKind::CheckBox: return AccessibleRole::CheckButton;
        case ControlKind::Option:
            return facts.inGroup ? AccessibleRole::RadioButton : AccessibleRole::CheckButton;
        case ControlKind::Button: return AccessibleRole::PushButton;
        case ControlKind::Label:
            return facts.hasText || facts.hasAccessibleName ? AccessibleRole::StaticText : AccessibleRole::None;
        case ControlKind::Other: break;
    }
    // Other kinds surface as Graphic only when the skin names them; an unnamed container stays out
    // of the tree.
    return facts.hasAccessibleName ? AccessibleRole::Graphic : AccessibleRole::None;
}

uint32_t StatesFor(const ControlFacts& facts, AccessibleRole role) {
    namespace S = AccessibleState;
    uint32_t states = 0;
    if (!facts.visible) states |= S::Invisible;
    if (!facts.enabled) states |= S::Unavailable;
    // Focusable needs all three conditions, so a tab stop that is hidden or disabled is not
    // offered to the reader as a focus target.
    if (facts.tabStop && facts.visible && facts.enabled) states |= S::Focusable;
    if (facts.focused) states |= S::Focused;
    switch (role) {
        case AccessibleRole::CheckButton:
        case AccessibleRole::RadioButton:
            if (facts.selected) states |= S::Checked;
            break;
        case AccessibleRole::Link:
            states |= S::Linked;
            break;
        case AccessibleRole::StaticText:
        case AccessibleRole::ProgressBar:
        case AccessibleRole::Graphic:
            states |= S::ReadOnly;
            break;
        default:
            break;
    }
    // Hover and press bits are dropped on disabled controls. Pressed is reported only for the
    // PushButton role, so a pushed button declared as a link gets no Pressed bit.
    if (facts.enabled && facts.hot) states |= S::HotTracked;
    if (facts.enabled && facts.pushed && role == AccessibleRole::PushButton) states |= S::Pressed;
    return states;
}

// checked is the control's current selection, so a checked CheckButton offers the word that clears
// it and an unchecked one the word that sets it. A RadioButton has a single word because choosing
// it never clears it.
std::wstring DefaultActionFor(AccessibleRole role, bool checked) {
    switch (role) {
        case AccessibleRole::PushButton: return L"按下";
        case AccessibleRole::Link: return L"跳转";
        case AccessibleRole::CheckButton: return checked ? L"取消选中" : L"选中";
        case AccessibleRole::RadioButton: return L"选中";
        default: return std::wstring();
    }
}

std::wstring ProgressValueText(int minimum, int maximum, int value) {
    // An empty or inverted range is widened to one step. For example, min 10 and max 10 become
    // 10..11, so value 10 reads "0%" and value 11 reads "100%".
    if (maximum <= minimum) maximum = minimum + 1;
    value = std::clamp(value, minimum, maximum);
    // The arithmetic is done in long long so that (value - minimum) * 100 cannot overflow int on
    // wide ranges. Division truncates: range 0..3 with value 1 gives 33%, and range 0..200 with
    // value 50 gives 25%.
    const long long percent = (static_cast<long long>(value) - minimum) * 100 / (static_cast<long long>(maximum) - minimum);
    return std::to_wstring(percent) + L"%";
}

// A control already named keeps its id. A new one takes next_, so the first control gets -1 and
// the second -2. The entry is added to both maps so lookups work in either direction.
long AccessibleIds::IdFor(const void* control) {
    auto known = ids_.find(control);
    if (known != ids_.end()) return known->second;
    const long id = next_--;
    ids_.emplace(control, id);
    controls_.emplace(id, control);
    return id;
}

const void* AccessibleIds::Resolve(long id, const std::vector<const void*>& children) const {
    // A positive id is a 1-based position. With three children, id 2 gives children[1] and id 4
    // gives null. An id of 0 is never handed out (next_ starts at -1), so it finds nothing in
    // controls_.
    if (id > 0) return static_cast<size_t>(id) <= children.size() ? children[id - 1] : nullptr;
    auto known = controls_.find(id);
    return known != controls_.end() ? known->second : nullptr;
}

// Both map entries are removed, but next_ is left untouched, so a later control at the same
// address gets a fresh id and the old id finds nothing.
void AccessibleIds::Forget(const void* control) {
    auto known = ids_.find(control);
    if (known == ids_.end()) return;
    controls_.erase(known->second);
    ids_.erase(known);
}

// next_ is kept as well, so ids handed out before Clear are not reissued afterwards.
void AccessibleIds::Clear() {
    ids_.clear();
    controls_.clear();
}

}  // namespace SkinUI
