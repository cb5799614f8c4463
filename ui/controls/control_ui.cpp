/*
 * Base control state and behaviour: geometry, visibility, enable and focus flags, text, tooltip
 * and assorted attributes, plus the links to a parent control and a CManagerUI. Setters that
 * change size or position call RequestLayout or RequestParentLayout, which mark the manager's
 * layout dirty, and Place or Offset then apply a rectangle and invalidate the old and new areas.
 * Repaint and InvalidateClipped turn a rectangle into a manager invalidation cut to every visible
 * ancestor. Events go through DispatchEvent to the listeners, then HandleEvent, which passes what
 * it does not consume up the parent chain.
 */
#include "ui/controls/control_ui.h"

#include "ui/controls/attribute_values.h"
#include "ui/controls/layout_math.h"
#include "ui/core/manager_ui.h"
#include "ui/core/painter.h"

namespace SkinUI {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // Destroy listeners run while the manager still knows the control; ForgetControl follows.
    if (!destroyListeners_.IsEmpty()) destroyListeners_.FireListeners(this);
    if (manager_ != nullptr) manager_->ForgetControl(this);
}

void CControlUI::SetNumericId(int id) {
    numericId_ = id;
}
int CControlUI::NumericId() const {
    return numericId_;
}
UiString CControlUI::GetName() const {
    return name_;
}
void CControlUI::SetName(const UiChar* name) {
    name_ = name;
}
const UiChar* CControlUI::ClassName() const {
    return UI_TEXT("ControlUI");
}
void* CControlUI::InterfaceFor(const UiChar* name) {
    // Only the name "Control" yields this control; any other name gives null.
    return UiStrEq(name, UI_TEXT("Control")) ? this : nullptr;
}
uint32_t CControlUI::InputFlags() {
    return 0;
}
bool CControlUI::Invoke() {
    // Invoke does nothing but report whether the control could act: visible and enabled.
    return IsVisible() && IsEnabled();
}
CManagerUI* CControlUI::Manager() const {
    return manager_;
}

void CControlUI::AttachToManager(CManagerUI* manager, CControlUI* parent, bool init) {
    manager_ = manager;
    parent_ = parent;
    // Initialize runs only for an init attach under a parent, so a control attached without a
    // parent is not initialized here.
    if (init && parent_ != nullptr) Initialize();
}

CControlUI* CControlUI::Parent() const {
    return parent_;
}
UiString CControlUI::GetText() const {
    return text_;
}

void CControlUI::SetText(const UiChar* text) {
    // Equal text returns early, so no repaint and no accessibility name event.
    if (text_ == text) return;
    text_ = text;
    Repaint();
    NotifyAccessible(AccessibleChange::Name);
}

void CControlUI::SetAccessibleName(const UiChar* name) {
    if (accessibleName_ == name) return;
    accessibleName_ = name;
    NotifyAccessible(AccessibleChange::Name);
}

void CControlUI::NotifyAccessible(AccessibleChange change) {
    if (manager_ != nullptr) manager_->AccessibleChanged(this, change);
}

RECT CControlUI::ItemRect() const {
    return itemRect_;
}

RECT CControlUI::RectInParent() const {
    // Without a parent an all-zero rectangle comes back. Example: parent at 100,50 and item
    // 110,60,150,80 give 10,10,50,30.
    if (parent_ == nullptr) return {0, 0, 0, 0};
    RECT parentRect = parent_->ItemRect();
    RECT r = itemRect_;
    OffsetRect(&r, -parentRect.left, -parentRect.top);
    return r;
}

void CControlUI::InvalidateClipped(RECT rect) {
    if (manager_ == nullptr) return;
    // The rectangle is cut by each ancestor in turn, nearest first; a hidden ancestor or an empty
    // cut drops the invalidation entirely. Example: child 90,0,130,20 inside a parent 0,0,100,100
    // invalidates 90,0,100,20.
    for (CControlUI* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->Parent()) {
        if (!ancestor->IsVisible()) return;
        RECT ancestorRect = ancestor->ItemRect();
        if (!IntersectRect(&rect, &rect, &ancestorRect)) return;
    }
    manager_->InvalidateArea(rect);
}

void CControlUI::Place(RECT rect, bool repaint) {
    // An inverted rectangle collapses to zero width or height instead of being rejected.
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    RECT invalid = itemRect_;
    // For a floating control rect is in parent coordinates: it is shifted by the parent's
    // top-left, and FloatChildRules rewrites fixedOffset_ and declared_ from it, the parent's size
    // and the four float shares. A floating control without a parent keeps its old itemRect_.
    if (floating_) {
        if (parent_ != nullptr) {
            RECT parentRect = parent_->ItemRect();
            itemRect_ = rect;
            OffsetRect(&itemRect_, parentRect.left, parentRect.top);
            LayoutSize offset, declared;
            FloatChildRules({rect.left, rect.top, rect.right, rect.bottom},
                            parentRect.right - parentRect.left, parentRect.bottom - parentRect.top,
                            {floatShares_[0], floatShares_[1], floatShares_[2], floatShares_[3]}, &offset,
                            &declared);
            fixedOffset_ = {offset.cx, offset.cy};
            declared_ = {declared.cx, declared.cy};
        }
    } else {
        itemRect_ = rect;
    }
    // A floating control's rect is relative to its parent, so the new place
    // to invalidate is the item rectangle it now has.
    if (IsRectEmpty(&invalid)) invalid = itemRect_;
    // Without a manager the new rectangle is kept, but no size listeners run and layoutPending_
    // stays as it was.
    if (manager_ == nullptr) return;
    // The flag stops a size listener that calls Place again from firing the listeners recursively;
    // the inner Place still moves the control.
    if (!inSizeListeners_) {
        inSizeListeners_ = true;
        sizeListeners_.FireListeners(this);
        inSizeListeners_ = false;
    }
    layoutPending_ = false;
    // Old and new areas are invalidated together so both the vacated and the newly covered pixels
    // repaint.
    if (repaint && IsVisible()) {
        UnionRect(&invalid, &invalid, &itemRect_);
        InvalidateClipped(invalid);
    }
}

void CControlUI::Offset(int dx, int dy, bool repaint) {
    // Offset shifts by pixels only: no size listeners, no float rules, and layoutPending_ is
    // untouched.
    RECT old = itemRect_;
    OffsetRect(&itemRect_, dx, dy);
    if (repaint && manager_ != nullptr && IsVisible()) {
        RECT area;
        UnionRect(&area, &old, &itemRect_);
        InvalidateClipped(area);
    }
}

int CControlUI::Width() const {
    return itemRect_.right - itemRect_.left;
}
int CControlUI::Height() const {
    return itemRect_.bottom - itemRect_.top;
}
int CControlUI::Left() const {
    return itemRect_.left;
}
int CControlUI::Top() const {
    return itemRect_.top;
}
RECT CControlUI::OuterPadding() const {
    return padding_;
}
void CControlUI::SetOuterPadding(RECT padding) {
    padding_ = padding;
    RequestParentLayout();
}
SIZE CControlUI::FixedOffset() const {
    return fixedOffset_;
}

namespace {

// A floating control places itself; any other is placed by its parent.
void RequestSizeLayout(CControlUI* control) {
    if (control->IsFloating()) {
        control->RequestLayout();
    } else {
        control->RequestParentLayout();
    }
}

}  // namespace

void CControlUI::SetFixedOffset(int cx, int cy) {
    // Unlike the size setters, this accepts any value and requests layout even when nothing
    // changed.
    fixedOffset_ = {cx, cy};
    RequestSizeLayout(this);
}
int CControlUI::DeclaredWidth() const {
    return declared_.cx;
}
void CControlUI::SetDeclaredWidth(int cx) {
    // Negative sizes are ignored; an unchanged size still requests layout.
    if (cx < 0) return;
    declared_.cx = cx;
    RequestSizeLayout(this);
}
int CControlUI::DeclaredHeight() const {
    return declared_.cy;
}
void CControlUI::SetDeclaredHeight(int cy) {
    if (cy < 0) return;
    declared_.cy = cy;
    RequestSizeLayout(this);
}
int CControlUI::MinWidth() const {
    return minSize_.cx;
}
void CControlUI::SetMinWidth(int cx) {
    // Negative or unchanged values return early, so repeating a setter costs no layout pass.
    if (cx == minSize_.cx || cx < 0) return;
    minSize_.cx = cx;
    RequestSizeLayout(this);
}
int CControlUI::MaxWidth() const {
    return maxSize_.cx;
}
void CControlUI::SetMaxWidth(int cx) {
    if (cx == maxSize_.cx || cx < 0) return;
    maxSize_.cx = cx;
    RequestSizeLayout(this);
}
int CControlUI::MinHeight() const {
    return minSize_.cy;
}
void CControlUI::SetMinHeight(int cy) {
    if (cy == minSize_.cy || cy < 0) return;
    minSize_.cy = cy;
    RequestSizeLayout(this);
}
int CControlUI::MaxHeight() const {
    return maxSize_.cy;
}
void CControlUI::SetMaxHeight(int cy) {
    if (cy == maxSize_.cy || cy < 0) return;
    maxSize_.cy = cy;
    RequestSizeLayout(this);
}
const double* CControlUI::FloatShares() const {
    return floatShares_;
}
void CControlUI::SetFloatShares(double left, double top, double right, double bottom) {
    floatShares_[0] = left;
    floatShares_[1] = top;
    floatShares_[2] = right;
    floatShares_[3] = bottom;
    // Shares are stored even on a non-floating control, and the parent relayouts either way.
    RequestParentLayout();
}
UiString CControlUI::ToolTip() const {
    return toolTip_;
}
void CControlUI::SetToolTip(const UiChar* text) {
    toolTip_ = text;
    // Each "<n>" becomes a CRLF line break: "a<n>b" is stored as "a\r\nb".
    toolTip_.Replace(UI_TEXT("<n>"), UI_TEXT("\r\n"));
}
void CControlUI::SetToolTipMaxWidth(int width) {
    toolTipMaxWidth_ = width;
}
int CControlUI::ToolTipMaxWidth() const {
    return toolTipMaxWidth_;
}
UiChar CControlUI::Shortcut() const {
    return shortcut_;
}
void CControlUI::SetShortcut(UiChar c) {
    shortcut_ = c;
}
bool CControlUI::WantsContextMenu() const {
    return wantsMenu_;
}
void CControlUI::SetWantsContextMenu(bool wants) {
    wantsMenu_ = wants;
}
UiString CControlUI::UserData() const {
    return userData_;
}
void CControlUI::SetUserData(const UiChar* text) {
    userData_ = text;
}
int CControlUI::AppValue() const {
    return appValue_;
}
void CControlUI::SetAppValue(int value) {
    appValue_ = value;
}
bool CControlUI::IsVisible() const {
    // A control is visible only when its own flag and the flag its parent sets are both true.
    return visible_ && shownByParent_;
}

void CControlUI::SetVisible(bool visible) {
    // Focus is cleared on either change; when hiding, the manager also stops focusing this
    // control. Layout and the accessibility event follow only if the effective visibility changed,
    // so toggling a control whose parent hides it stays silent.
    if (visible_ == visible) return;
    bool wasVisible = IsVisible();
    visible_ = visible;
    focused_ = false;
    if (!visible && manager_ != nullptr && manager_->FocusedControl() == this)
        manager_->FocusControl(nullptr);
    if (!wasVisible && IsVisible()) NoteShown();
    if (IsVisible() != wasVisible) {
        RequestParentLayout();
        NotifyAccessible(visible ? AccessibleChange::Shown : AccessibleChange::Hidden);
    }
}

void CControlUI::NoteShown() {
    // The moment of showing is recorded as tick count, cursor position and the manager's press
    // count, with zero presses when no manager is attached.
    shownAt_ = GetTickCount();
    GetCursorPos(&shownPointer_);
    shownAtPress_ = manager_ != nullptr ? manager_->PressCount() : 0;
}

void CControlUI::SetShownByParent(bool shown) {
    // Unlike SetVisible this neither requests layout, sends an accessibility event nor clears
    // focused_; it only records the show and drops the manager's focus on hiding.
    const bool wasVisible = IsVisible();
    shownByParent_ = shown;
    if (!wasVisible && IsVisible()) NoteShown();
    if (!shown && manager_ != nullptr && manager_->FocusedControl() == this) manager_->FocusControl(nullptr);
}

bool CControlUI::IsEnabled() const {
    return enabled_;
}
void CControlUI::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Repaint();
    NotifyAccessible(AccessibleChange::State);
}
bool CControlUI::AcceptsMouse() const {
    return mouse_;
}
void CControlUI::SetAcceptsMouse(bool accepts) {
    mouse_ = accepts;
}
bool CControlUI::AcceptsKeyboard() const {
    return keyboard_;
}
void CControlUI::SetAcceptsKeyboard(bool accepts) {
    keyboard_ = accepts;
}
bool CControlUI::HasFocus() const {
    return focused_;
}
void CControlUI::TakeFocus() {
    if (manager_ != nullptr) manager_->FocusControl(this);
}
bool CControlUI::IsFloating() const {
    return floating_;
}
void CControlUI::SetFloating(bool floating) {
    if (floating_ == floating) return;
    floating_ = floating;
    RequestParentLayout();
}

CControlUI* CControlUI::Search(SearchVisitor visitor, void* data, uint32_t flags) {
    // Filters run visible, enabled, hit test; SearchHitTest reads data as a POINT and also
    // requires mouse_. With SearchUpdateTest a non-null visitor result makes the search return
    // null, while a null one leads to a second visitor call whose result is returned.
    if ((flags & SearchVisible) != 0 && !IsVisible()) return nullptr;
    if ((flags & SearchEnabled) != 0 && !IsEnabled()) return nullptr;
    if ((flags & SearchHitTest) != 0 && (!mouse_ || !PtInRect(&itemRect_, *static_cast<POINT*>(data)))) {
        return nullptr;
    }
    if ((flags & SearchUpdateTest) != 0 && visitor(this, data) != nullptr) return nullptr;
    return visitor(this, data);
}

void CControlUI::Initialize() {
    // OnInitialize runs before the init listeners, so listeners see the initialized control.
    OnInitialize();
    if (!initListeners_.IsEmpty()) initListeners_.FireListeners(this);
}

void CControlUI::OnInitialize() {}

void CControlUI::DispatchEvent(UiEvent& event) {
    // HandleEvent runs only when FireListeners returns true.
    if (eventListeners_.FireListeners(&event)) HandleEvent(event);
}

void CControlUI::HandleEvent(UiEvent& event) {
    // Handled types return here; a context menu on a control that does not want one, and any other
    // type, go to the parent's HandleEvent and so up to the root, where they end.
    switch (event.type) {
        case EventSetCursor:
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            return;
        case EventSetFocus:
            // These only flip focused_ and repaint, which lets DrawBorder switch to the focus
            // colour.
            focused_ = true;
            Repaint();
            return;
        case EventKillFocus:
            focused_ = false;
            Repaint();
            return;
        case EventTimer:
            if (manager_ != nullptr)
                manager_->RaiseNotify(this, UI_TEXT("timer"), event.wParam, event.lParam);
            return;
        case EventContextMenu:
            if (WantsContextMenu()) {
                if (manager_ != nullptr)
                    manager_->RaiseNotify(this, UI_TEXT("menu"), event.wParam, event.lParam);
                return;
            }
            break;
        case EventMouseEnter:
            if (manager_ != nullptr) {
                manager_->RaiseNotify(this, UI_TEXT("mouseenter"), event.wParam, event.lParam);
            }
            return;
        case EventMouseLeave:
            if (manager_ != nullptr) {
                manager_->RaiseNotify(this, UI_TEXT("mouseleave"), event.wParam, event.lParam);
            }
            return;
        default:
            break;
    }
    if (parent_ != nullptr) parent_->HandleEvent(event);
}

SIZE CControlUI::DesiredSize(SIZE available) {
    // The available size is ignored; the declared size, set by the setters or by FloatChildRules
    // in Place, is returned as is.
    return declared_;
}

void CControlUI::AfterPaint(HDC hdc, const RECT& paintRect) {}

void CControlUI::Repaint() {
    // Hidden controls invalidate nothing.
    if (!IsVisible()) return;
    InvalidateClipped(itemRect_);
}

void CControlUI::RequestLayout() {
    // A hidden control marks nothing; otherwise layoutPending_ is set, which Place clears, and the
    // manager's layout is marked dirty.
    if (!IsVisible()) return;
    layoutPending_ = true;
    Repaint();
    if (manager_ != nullptr) manager_->MarkLayoutDirty();
}

void CControlUI::RequestParentLayout() {
    // The parent lays out its children; a control without one lays out itself. The manager is
    // marked dirty afterwards even when RequestLayout returned early on a hidden control.
    if (parent_ != nullptr) {
        parent_->RequestLayout();
        parent_->Repaint();
    } else {
        RequestLayout();
    }
    if (manager_ != nullptr) manager_->MarkLayoutDirty();
}

uint32_t CControlUI::AdjustedColor(uint32_t color) const {
    // Without colorHsl_ the colour passes through; with it every adjusted colour is shifted by the
    // one window-wide HSL setting.
    if (!colorHsl_) return color;
    WindowHslSetting hsl = CManagerUI::WindowHsl();
    return CPainter::ShiftColorHsl(color, hsl.hue, hsl.saturation, hsl.lightness);
}

void CControlUI::ApplyAttributeString(const UiChar* text) {
    // Each name and value pair that ForEachAttributePair finds goes to SetAttribute, in the order
    // it reports them.
    ForEachAttributePair(text, [this](const UiString& name, const UiString& value) {
        SetAttribute(name.Data(), value.Data());
    });
}

void CControlUI::SetVirtualWindowName(const UiChar* name) {
    virtualWnd_ = name;
}

}  // namespace SkinUI
