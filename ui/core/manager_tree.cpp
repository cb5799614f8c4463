// CManagerUI: binding the window and the control tree, delayed deletion,
// the searches and the option groups.
#include "ui/controls/control_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

namespace {

// Every manager with a window, in the order the windows were attached.
PtrArray& ManagerList() {
    // A function-local static, so the list exists before the first manager uses it. AttachWindow
    // adds each manager and ReleaseControlTree takes it out again.
    static PtrArray managers;
    return managers;
}

// A Search callback: it returns the control when the point lies inside its item rectangle,
// otherwise null.
CControlUI* ControlAtPoint(CControlUI* control, void* data) {
    RECT rect = control->ItemRect();
    return PtInRect(&rect, *static_cast<POINT*>(data)) ? control : nullptr;
}

// Compares names without regard to case. A control without a name never matches, even when the
// searched name is empty.
CControlUI* ControlNamedNoCase(CControlUI* control, void* data) {
    UiString name = control->GetName();
    if (name.IsEmpty()) return nullptr;
    return name.CompareNoCase(static_cast<const UiChar*>(data)) == 0 ? control : nullptr;
}

// The class name "*" matches every control; any other name must equal the control's ClassName
// exactly.
bool ClassMatches(CControlUI* control, const UiChar* className) {
    return UiStrEq(className, UI_TEXT("*")) || UiStrEq(control->ClassName(), className);
}

// Carries the class name and the output array through the void* data that Search passes to
// FillClassSlot and CollectClass.
struct ClassSearch {
    const UiChar* className;
    PtrArray* found;
};

// The found array arrives as index+1 null slots, and each match fills the first empty one. Only
// filling the last slot returns the control. For index 2 there are three slots: the first and
// second matches fill slots 0 and 1 and return null, and the third fills slot 2 and returns
// itself. With fewer matches, slot index stays null.
CControlUI* FillClassSlot(CControlUI* control, void* data) {
    auto* search = static_cast<ClassSearch*>(data);
    if (!ClassMatches(control, search->className)) return nullptr;
    const int count = search->found->GetSize();
    for (int i = 0; i < count; ++i) {
        if (search->found->GetAt(i) != nullptr) continue;
        search->found->SetAt(i, control);
        return i == count - 1 ? control : nullptr;
    }
    return nullptr;
}

// Adds every matching control and always returns null, so no control is ever reported as the
// result.
CControlUI* CollectClass(CControlUI* control, void* data) {
    auto* search = static_cast<ClassSearch*>(data);
    if (ClassMatches(control, search->className)) search->found->Add(control);
    return nullptr;
}

}  // namespace

const PtrArray& CManagerUI::LiveManagers() {
    return ManagerList();
}

// The DC from GetDC is kept as the paint DC until ReleaseControlTree gives it back with ReleaseDC.
void CManagerUI::AttachWindow(HWND window) {
    tree_.paintWindow = window;
    SetPaintDC(GetDC(window));
    ManagerList().Add(this);
}

// Delayed controls go first, and the name map is emptied before the root is deleted. The root is
// set to null before the delete, so code that runs while the tree is deleted finds no root. Only
// after the tree is gone are timers, the tooltip, paint objects and the DC released and the
// manager removed from the list.
void CManagerUI::ReleaseControlTree() {
    DeleteDelayedControls();
    for (int i = 0; i < tree_.queued.GetSize(); ++i) delete static_cast<NotifyMsg*>(tree_.queued.GetAt(i));
    tree_.queued.Empty();
    tree_.nameMap.RemoveAll();
    CControlUI* root = tree_.root;
    tree_.root = nullptr;
    delete root;
    ClearOptionGroups();
    StopAllTimers();
    DropTooltip();
    ReleasePaintObjects();
    if (tree_.paintWindow != nullptr && PaintDC() != nullptr) ReleaseDC(tree_.paintWindow, PaintDC());
    SetPaintDC(nullptr);
    int index = ManagerList().Find(this);
    if (index >= 0) ManagerList().Remove(index);
}

// A null root closes the window and returns false. Otherwise the key, hover, click and tab-origin
// pointers are cleared so that none points into the old tree. The old root goes to DeleteLater
// instead of being deleted at once. The after-paint list is emptied because it may hold old
// controls. The three flags make the next paint lay out the new tree and set the focus.
bool CManagerUI::AttachRoot(CControlUI* root, IDialogBuilderCallback* callback) {
    if (root == nullptr) {
        if (tree_.paintWindow != nullptr) SendMessageW(tree_.paintWindow, WM_CLOSE, 0, 0);
        return false;
    }
    FocusControl(nullptr);
    tree_.key = nullptr;
    tree_.hover = nullptr;
    tree_.click = nullptr;
    tree_.tabFrom = nullptr;
    if (tree_.root != nullptr) {
        tree_.afterPaint.Empty();
        DeleteLater(tree_.root);
    }
    tree_.root = root;
    tree_.firstLayout = true;
    tree_.layoutDirty = true;
    tree_.focusNeeded = true;
    tree_.builderCallback = callback;
    return BindControls(root, nullptr);
}

// Attaches with initialisation and then walks the whole subtree, entering every non-empty name
// into the name map.
bool CManagerUI::BindControls(CControlUI* control, CControlUI* parent) {
    if (control == nullptr) return false;
    control->AttachToManager(this, parent != nullptr ? parent : control->Parent(), true);
    // The lambda captures nothing, so it can be passed as a plain callback; the manager travels
    // through data.
    auto registerName = [](CControlUI* c, void* data) -> CControlUI* {
        UiString name = c->GetName();
        if (!name.IsEmpty()) static_cast<CManagerUI*>(data)->tree_.nameMap.Set(name.Data(), c);
        return nullptr;
    };
    control->Search(registerName, this, 0);
    return true;
}

// Clears each pointer the manager keeps to the control. The name map entry is removed only when it
// points at this control, so another control with the same name keeps its entry. Queued
// notifications stay in the queue with a null sender.
void CManagerUI::ForgetControl(CControlUI* control) {
    if (control == nullptr) return;
    if (tree_.key == control) tree_.key = nullptr;
    if (tree_.hover == control) tree_.hover = nullptr;
    if (tree_.click == control) tree_.click = nullptr;
    if (tree_.focused == control) tree_.focused = nullptr;
    if (tree_.tabFrom == control) tree_.tabFrom = nullptr;
    accessible_.Forget(control);
    StopTimers(control);
    // A deleted control must not be painted after the next paint either.
    int afterPaint = tree_.afterPaint.Find(control);
    if (afterPaint >= 0) tree_.afterPaint.Remove(afterPaint);
    UiString name = control->GetName();
    if (!name.IsEmpty() && tree_.nameMap.Find(name.Data()) == control) tree_.nameMap.Remove(name.Data());
    for (int i = 0; i < tree_.queued.GetSize(); ++i) {
        auto* msg = static_cast<NotifyMsg*>(tree_.queued.GetAt(i));
        if (msg->sender == control) msg->sender = nullptr;
    }
}

// Detaches the control right away, then posts WM_APP+1 so the window deletes it later through
// DeleteDelayedControls. Without a window, the control waits until ReleaseControlTree.
void CManagerUI::DeleteLater(CControlUI* control) {
    if (control == nullptr) return;
    control->AttachToManager(this, nullptr, false);
    tree_.delayed.Add(control);
    if (tree_.paintWindow != nullptr) PostMessageW(tree_.paintWindow, WM_APP + 1, 0, 0);
}

void CManagerUI::DeleteDelayedControls() {
    // Deleting may queue further controls; take the list first.
    while (!tree_.delayed.IsEmpty()) {
        // The list is copied and then emptied before deleting. Controls that a destructor queues
        // land in the emptied list, and the while loop picks them up in the next batch.
        PtrArray batch = tree_.delayed;
        tree_.delayed.Empty();
        for (int i = 0; i < batch.GetSize(); ++i) delete static_cast<CControlUI*>(batch.GetAt(i));
    }
}

// Looks the name up in the name map, which only holds names entered by BindControls.
CControlUI* CManagerUI::FindControl(const UiChar* name) const {
    if (name == nullptr) return nullptr;
    return static_cast<CControlUI*>(tree_.nameMap.Find(name));
}

CControlUI* CManagerUI::FindControlAt(POINT point) const {
    return FindDescendantAt(nullptr, point);
}

// A null parent searches from the root. The flags restrict the search to visible, hit-testable
// controls and try the topmost first.
CControlUI* CManagerUI::FindDescendantAt(CControlUI* parent, POINT point) const {
    CControlUI* start = parent != nullptr ? parent : tree_.root;
    if (start == nullptr) return nullptr;
    return start->Search(ControlAtPoint, &point, SearchVisible | SearchHitTest | SearchTopFirst);
}

CControlUI* CManagerUI::FindDescendantByName(CControlUI* parent, const UiChar* name) const {
    CControlUI* start = parent != nullptr ? parent : tree_.root;
    if (start == nullptr || name == nullptr) return nullptr;
    return start->Search(ControlNamedNoCase, const_cast<UiChar*>(name), 0);
}

// The first Resize drops the old contents, and the second makes index+1 slots for FillClassSlot to
// fill. The result sits in the shared found array.
CControlUI* CManagerUI::FindDescendantOfClass(CControlUI* parent, const UiChar* className, int index) {
    CControlUI* start = parent != nullptr ? parent : tree_.root;
    if (start == nullptr || className == nullptr || index < 0) return nullptr;
    tree_.found.Resize(0);
    tree_.found.Resize(index + 1);
    ClassSearch search{className, &tree_.found};
    start->Search(FillClassSlot, &search, 0);
    return static_cast<CControlUI*>(tree_.found.GetAt(index));
}

// Returns the manager's own found array, which the next class search overwrites. It is empty when
// there is no start control or no class name.
PtrArray* CManagerUI::CollectDescendantsOfClass(CControlUI* parent, const UiChar* className) {
    tree_.found.Empty();
    CControlUI* start = parent != nullptr ? parent : tree_.root;
    if (start == nullptr || className == nullptr) return &tree_.found;
    ClassSearch search{className, &tree_.found};
    start->Search(CollectClass, &search, 0);
    return &tree_.found;
}

// Returns false for null input or a control already in the group. A group's array is created with
// its first member and belongs to the optionGroups map.
bool CManagerUI::JoinOptionGroup(const UiChar* group, CControlUI* control) {
    if (group == nullptr || control == nullptr) return false;
    auto* members = static_cast<PtrArray*>(tree_.optionGroups.Find(group));
    if (members != nullptr) {
        if (members->Find(control) >= 0) return false;
        return members->Add(control);
    }
    members = new PtrArray(6);
    members->Add(control);
    tree_.optionGroups.Insert(group, members);
    return true;
}

PtrArray* CManagerUI::OptionGroupMembers(const UiChar* group) const {
    if (group == nullptr) return nullptr;
    return static_cast<PtrArray*>(tree_.optionGroups.Find(group));
}

// When the last member leaves, the group's array is deleted and the group is removed from the map.
void CManagerUI::LeaveOptionGroup(const UiChar* group, CControlUI* control) {
    PtrArray* members = OptionGroupMembers(group);
    if (members == nullptr) return;
    int index = members->Find(control);
    if (index < 0) return;
    members->Remove(index);
    if (members->IsEmpty()) {
        delete members;
        tree_.optionGroups.Remove(group);
    }
}

// Deletes every group array before emptying the map, which holds only pointers to them.
void CManagerUI::ClearOptionGroups() {
    for (int i = 0; i < tree_.optionGroups.GetSize(); ++i) {
        delete static_cast<PtrArray*>(tree_.optionGroups.DataAt(i));
    }
    tree_.optionGroups.RemoveAll();
}

}  // namespace SkinUI
