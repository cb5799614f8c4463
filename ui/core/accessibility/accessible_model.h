// What a screen reader is told about a control, decided in plain code: its
// role from its class and the skin's "accrole", its state bits from its
// flags, the text of a progress bar's value, and the ids that name the
// controls to clients. The numbers are those of MSAA (oleacc.h), so the
// Windows adapter hands them on unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace SkinUI {

// MSAA roles used by the skins' controls; None keeps a control out of the
// accessible tree.
enum class AccessibleRole : uint32_t {
    None = 0,
    Client = 0x0a,
    Link = 0x1e,
    Graphic = 0x28,
    StaticText = 0x29,
    PushButton = 0x2b,
    CheckButton = 0x2c,
    RadioButton = 0x2d,
    ProgressBar = 0x30,
};

// MSAA state bits.
namespace AccessibleState {
constexpr uint32_t Unavailable = 0x1;
constexpr uint32_t Focused = 0x4;
constexpr uint32_t Pressed = 0x8;
constexpr uint32_t Checked = 0x10;
constexpr uint32_t ReadOnly = 0x40;
constexpr uint32_t HotTracked = 0x80;
constexpr uint32_t Invisible = 0x8000;
constexpr uint32_t Focusable = 0x100000;
constexpr uint32_t Linked = 0x400000;
}  // namespace AccessibleState

// What changed on a control, as the controls and the manager report it.
enum class AccessibleChange { Focus, State, Name, Value, Shown, Hidden };

// The control classes the tree tells apart (most derived first when a
// control answers several interfaces).
enum class ControlKind { Other, Label, Button, Option, CheckBox, Progress };

// The "accrole" attribute: what the skin declares a control to be.
enum class DeclaredRole { Unset, Hidden, Link, PushButton, CheckButton, RadioButton, StaticText, ProgressBar, Graphic };

// Unknown words read as Unset, so the class decides.
DeclaredRole ParseDeclaredRole(const std::wstring& value);

struct ControlFacts {
    ControlKind kind = ControlKind::Other;
    DeclaredRole declared = DeclaredRole::Unset;
    bool inGroup = false;           // an option of a named radio group
    bool hasAccessibleName = false; // the skin's "accname"
    bool hasText = false;
    bool visible = true;  // the control and every ancestor
    bool enabled = true;
    bool tabStop = false;
    bool focused = false;
    bool selected = false;
    bool hot = false;
    bool pushed = false;
};

// None for controls a user neither reads nor operates: containers and
// images without an "accname", and labels without any text.
AccessibleRole RoleFor(const ControlFacts& facts);
uint32_t StatesFor(const ControlFacts& facts, AccessibleRole role);
// "" for a role without an action.
std::wstring DefaultActionFor(AccessibleRole role, bool checked);
// The bar's share as a whole percent ("0%".."100%"), with the range repaired
// and the value clamped as the bar does when it paints.
std::wstring ProgressValueText(int minimum, int maximum, int value);

// Child ids of the window's accessible object. Every control gets a unique
// negative id the first time it is named to a client; the id is never given
// to another control, even one allocated at the same address after the first
// was deleted, so a client holding an old id finds nothing instead of the
// wrong control. Positive ids are positions (1-based) in the current child
// list, as clients that walk children by number expect.
class AccessibleIds {
public:
    long IdFor(const void* control);
    // The control named by id, or null (forgotten, unknown, or a position
    // outside children).
    const void* Resolve(long id, const std::vector<const void*>& children) const;
    // The control is being deleted: its id resolves to nothing from now on.
    void Forget(const void* control);
    void Clear();

private:
    long next_ = -1;
    std::unordered_map<const void*, long> ids_;
    std::unordered_map<long, const void*> controls_;
};

}  // namespace SkinUI
