/*
 * Implements a skinned borderless top-level window on top of CWindowWnd and CManagerUI.
 * OnWindowMessage hands each listed message to its overridable OnWm handler, then to
 * OnCustomMessage, then to manager_, and last to the default window procedure, stopping at the
 * first that reports it handled. WM_CREATE strips the caption, binds manager_ to the window at its
 * DPI, prepares the skin source and builds the control tree before OnInitWindow runs. The
 * non-client handlers drop the system frame, answer hit tests from manager_'s border and caption
 * settings, and keep a maximised window on the monitor's work area.
 */
#include "ui/core/window_impl_base.h"

#include <windowsx.h>

#include <cwchar>
#include <vector>

#include "ui/controls/control_ui.h"
#include "ui/core/window_dpi.h"
#include "ui/core/window_geometry_win.h"
#include "ui/skin/skin_builder.h"

namespace SkinUI {

namespace {

// The copy of a "ZIP" resource the skin archive reads from. It stays for
// the life of the process: the open archive points into it, and every
// window of the program reads the same one.
struct ArchiveResourceCopy {
    // Together with name, this forms the lookup key, so the same id in two modules gives two
    // copies.
    HMODULE module = nullptr;
    UiString name;  // "#<id>" for an integer id
    // The resource's bytes copied out; the archive reads from their data() pointer.
    std::vector<unsigned char> bytes;
};

// The copies are appended and never removed or deleted, so a pointer returned by
// LoadArchiveResource stays valid for the rest of the process.
std::vector<ArchiveResourceCopy*>& ArchiveCopies() {
    static std::vector<ArchiveResourceCopy*> copies;
    return copies;
}

UiString ResourceKey(const UiChar* id) {
    UiString key;
    // An integer id is not a string pointer. It is turned into text, so id 101 gives the key
    // "#101" and can be compared with names.
    if (IS_INTRESOURCE(id)) {
        key.Format(UI_TEXT("#%u"), static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(id)));
    } else {
        key = id;
    }
    return key;
}

const ArchiveResourceCopy* LoadArchiveResource(HMODULE module, const UiChar* id) {
    const UiString key = ResourceKey(id);
    for (const ArchiveResourceCopy* copy : ArchiveCopies()) {
        // An already loaded resource is returned without touching the module again.
        if (copy->module == module && copy->name == key) return copy;
    }
    HRSRC info = FindResourceW(module, id, L"ZIP");
    if (info == nullptr) return nullptr;
    HGLOBAL handle = LoadResource(module, info);
    if (handle == nullptr) return nullptr;
    const DWORD size = SizeofResource(module, info);
    const void* data = LockResource(handle);
    ArchiveResourceCopy* copy = nullptr;
    // An empty or unlockable resource gives null and is not cached, so a later call looks it up
    // again.
    if (size > 0 && data != nullptr) {
        copy = new ArchiveResourceCopy;
        copy->module = module;
        copy->name = key;
        const auto* begin = static_cast<const unsigned char*>(data);
        copy->bytes.assign(begin, begin + size);
        ArchiveCopies().push_back(copy);
    }
    // The bytes were copied above, so the loaded resource is not needed after this.
    FreeResource(handle);
    return copy;
}

}  // namespace

WindowImplBase::~WindowImplBase() {
    // Unbind first: destroying the window must not call back into this
    // half-destroyed object.
    DestroyUnbound();
}

const NotifyMapTable* WindowImplBase::NotifyMap() const {
    static const NotifyMapEntry entries[] = {
        NotifyEntry(UI_TEXT("click"), UI_TEXT(""), &WindowImplBase::OnCaptionButtonClick),
        NotifyMapEnd(),
    };
    // The table chains to CNotifyPump's map and sends "click" notifications to
    // OnCaptionButtonClick.
    static const NotifyMapTable table = {CNotifyPump::NotifyMap(), entries};
    return &table;
}

void WindowImplBase::OnCaptionButtonClick(NotifyMsg& msg) {
    if (msg.sender == nullptr) return;
    // A click from a control with any other name is ignored here.
    const UiString name = msg.sender->GetName();
    if (name == UI_TEXT("closebtn")) {
        CloseFrame(1);
    } else if (name == UI_TEXT("minbtn")) {
        SendToFrame(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name == UI_TEXT("maxbtn")) {
        SendToFrame(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name == UI_TEXT("restorebtn")) {
        SendToFrame(WM_SYSCOMMAND, SC_RESTORE, 0);
    }
}

bool WindowImplBase::OnDialogKey(WPARAM key) {
    if (key != VK_ESCAPE) return false;
    CloseFrame(1);
    return true;
}

LRESULT WindowImplBase::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Only Return and Escape key presses go to OnDialogKey, and handled takes its answer. Return
    // by default gets false and passes on to the window.
    if (msg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) handled = OnDialogKey(wParam);
    return 0;
}

LONG WindowImplBase::FrameStyle() {
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    // Only WS_CAPTION is taken off; the other current bits, such as WS_THICKFRAME, stay.
    return (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

LRESULT WindowImplBase::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // handled starts true. A handler that leaves it untouched, such as the non-client ones, hit
    // testing, WM_CREATE, WM_SYSCOMMAND and WM_DPICHANGED, ends the message there, and the default
    // procedure does not see it.
    bool handled = true;
    LRESULT result = 0;
    switch (msg) {
        case WM_CREATE:
            result = OnWmCreate(msg, wParam, lParam, handled);
            break;
        case WM_CLOSE:
            result = OnWmClose(msg, wParam, lParam, handled);
            break;
        case WM_DESTROY:
            result = OnWmDestroy(msg, wParam, lParam, handled);
            break;
        case WM_NCACTIVATE:
            result = OnWmNcActivate(msg, wParam, lParam, handled);
            break;
        case WM_NCCALCSIZE:
            result = OnWmNcCalcSize(msg, wParam, lParam, handled);
            break;
        case WM_NCPAINT:
            result = OnWmNcPaint(msg, wParam, lParam, handled);
            break;
        case WM_NCHITTEST:
            result = OnWmNcHitTest(msg, wParam, lParam, handled);
            break;
        case WM_GETMINMAXINFO:
            result = OnWmGetMinMaxInfo(msg, wParam, lParam, handled);
            break;
        case WM_MOUSEWHEEL:
            result = OnWmMouseWheel(msg, wParam, lParam, handled);
            break;
        case WM_MOUSEHOVER:
            result = OnWmMouseHover(msg, wParam, lParam, handled);
            break;
        case WM_SIZE:
            result = OnWmSize(msg, wParam, lParam, handled);
            break;
        case WM_CHAR:
            result = OnWmChar(msg, wParam, lParam, handled);
            break;
        case WM_SYSCOMMAND:
            result = OnWmSysCommand(msg, wParam, lParam, handled);
            break;
        case WM_KEYDOWN:
            result = OnWmKeyDown(msg, wParam, lParam, handled);
            break;
        case WM_KILLFOCUS:
            result = OnWmKillFocus(msg, wParam, lParam, handled);
            break;
        case WM_SETFOCUS:
            result = OnWmSetFocus(msg, wParam, lParam, handled);
            break;
        case WM_LBUTTONDOWN:
            result = OnWmLButtonDown(msg, wParam, lParam, handled);
            break;
        case WM_LBUTTONUP:
            result = OnWmLButtonUp(msg, wParam, lParam, handled);
            break;
        case WM_MOUSEMOVE:
            result = OnWmMouseMove(msg, wParam, lParam, handled);
            break;
        case WM_DPICHANGED:
            result = OnWmDpiChanged(msg, wParam, lParam, handled);
            break;
        default:
            handled = false;
            break;
    }
    if (handled) return result;
    // It is reset because a handler above may have left it true while the message fell through to
    // the default case. OnCustomMessage must set it to claim the message.
    handled = false;
    result = OnCustomMessage(msg, wParam, lParam, handled);
    if (handled) return result;
    // Messages no handler claimed, including those whose OnWm handler cleared handled, reach
    // manager_ and then the default procedure.
    if (manager_.HandleWindowMessage(msg, wParam, lParam, result)) return result;
    return CallDefaultProcedure(msg, wParam, lParam);
}

LRESULT WindowImplBase::OnCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmClose(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmDestroy(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmNcActivate(UINT, WPARAM wParam, LPARAM, bool& handled) {
    if (IsIconic(window_)) {
        handled = false;
        return 0;
    }
    // The non-client area is never drawn.
    return wParam == 0 ? 1 : 0;
}

LRESULT WindowImplBase::OnWmNcCalcSize(UINT, WPARAM, LPARAM lParam, bool&) {
    // Returning 0 without the default procedure leaves the client area equal to the window
    // rectangle, which removes the system border.
    if (!IsZoomed(window_)) return 0;
    // Maximised: cover the work area, not the whole monitor.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    RECT& r = params->rgrc[0];
    // Left and top are kept and only the size is taken from the work area. For example, a 1920 x
    // 1040 work area makes right = left + 1920.
    r.right = r.left + (monitor.rcWork.right - monitor.rcWork.left);
    r.bottom = r.top + (monitor.rcWork.bottom - monitor.rcWork.top);
    return WVR_REDRAW;
}

LRESULT WindowImplBase::OnWmNcPaint(UINT, WPARAM, LPARAM, bool&) {
    return 0;
}

LRESULT WindowImplBase::OnWmNcHitTest(UINT, WPARAM, LPARAM lParam, bool&) {
    POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The hit-test position arrives in screen coordinates, and the frame geometry works in client
    // coordinates.
    ScreenToClient(window_, &pt);
    RECT client;
    GetClientRect(window_, &client);
    const FramePoint point = {pt.x, pt.y};
    // A maximised window has no resize border, so a point at its edge falls through to the caption
    // or client tests.
    if (!IsZoomed(window_)) {
        const int border = ResizeBorderHit(ToFrame(client), ToFrame(manager_.ResizeBorders()), point);
        if (border != FrameHitClient) return border;
    }
    if (InCaptionBand(ToFrame(client), ToFrame(manager_.CaptionArea()), point)) {
        CControlUI* control = manager_.FindControlAt(pt);
        // Buttons, options, check boxes and text controls in the band stay clickable. A point with
        // no control under it gives HTCLIENT.
        if (control != nullptr && CaptionControlDrags(control->ClassName())) return HTCAPTION;
    }
    return HTCLIENT;
}

LRESULT WindowImplBase::OnWmGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, bool& handled) {
    handled = false;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT work = monitor.rcWork;
    // The maximised position is relative to the monitor. With a monitor at (1920, 0) and a work
    // area of (1920, 0, 3840, 1040), this gives position (0, 0) and a track size of 1920 x 1040.
    OffsetRect(&work, -monitor.rcMonitor.left, -monitor.rcMonitor.top);
    info->ptMaxPosition.x = work.left;
    info->ptMaxPosition.y = work.top;
    info->ptMaxTrackSize.x = work.right - work.left;
    info->ptMaxTrackSize.y = work.bottom - work.top;
    // The minimum comes from the skin via manager_. Because handled is false, manager_ and the
    // default procedure also get the message.
    info->ptMinTrackSize.x = manager_.MinTrackSize().cx;
    info->ptMinTrackSize.y = manager_.MinTrackSize().cy;
    return 0;
}

LRESULT WindowImplBase::OnWmMouseWheel(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmMouseHover(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmSize(UINT, WPARAM, LPARAM, bool& handled) {
    const SIZE corner = manager_.CornerEllipse();
    // The region is rebuilt on every size change while the skin asks for round corners. A
    // minimised window keeps its old region.
    if (!IsIconic(window_) && (corner.cx != 0 || corner.cy != 0)) {
        RECT frame;
        GetWindowRect(window_, &frame);
        // SetWindowRgn takes window coordinates, so the rectangle starts at (0, 0) rather than at
        // the window's screen position.
        const FrameRect r = RoundRegionRect(ToFrame(frame));
        HRGN region = CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, corner.cx, corner.cy);
        // The window owns a region once SetWindowRgn accepts it.
        if (SetWindowRgn(window_, region, TRUE) == 0) DeleteObject(region);
    }
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmChar(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmSysCommand(UINT msg, WPARAM wParam, LPARAM lParam, bool&) {
    // The low four bits of a system command are the system's own.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        // Close is turned into WM_CLOSE so that OnWmClose and its overrides run, rather than the
        // default procedure's own closing.
        SendMessageW(window_, WM_CLOSE, 0, 0);
        return 0;
    }
    const bool wasZoomed = IsZoomed(window_) != FALSE;
    // The handle is copied because the default procedure may destroy the window. IsWindow then
    // stops the code from touching manager_ after that.
    HWND window = window_;
    LRESULT result = CallDefaultProcedure(msg, wParam, lParam);
    // The caption buttons are only swapped when the command changed the maximised state.
    if (!IsWindow(window) || (IsZoomed(window) != FALSE) == wasZoomed) return result;
    CControlUI* maxButton = manager_.FindControl(UI_TEXT("maxbtn"));
    CControlUI* restoreButton = manager_.FindControl(UI_TEXT("restorebtn"));
    if (maxButton != nullptr && restoreButton != nullptr) {
        // For example, a window that was not zoomed and now is hides "maxbtn" and shows
        // "restorebtn". Both buttons must exist for either to change.
        maxButton->SetVisible(wasZoomed);
        restoreButton->SetVisible(!wasZoomed);
    }
    return result;
}

LRESULT WindowImplBase::OnWmKeyDown(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmKillFocus(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmSetFocus(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmLButtonDown(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmLButtonUp(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmMouseMove(UINT, WPARAM, LPARAM, bool& handled) {
    handled = false;
    return 0;
}

LRESULT WindowImplBase::OnWmDpiChanged(UINT, WPARAM wParam, LPARAM lParam, bool&) {
    // The low word is the new X DPI. manager_ is rescaled before SetWindowPos, so the size change
    // that follows is laid out at the new DPI.
    manager_.ChangeDpi(LOWORD(wParam));
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    RECT frame;
    if (suggested != nullptr) {
        frame = *suggested;
    } else {
        // Without a suggestion the window keeps its place and takes the
        // skin's size at the new DPI.
        GetWindowRect(window_, &frame);
        const SIZE size = manager_.StartSize();
        // A skin without a positive start size leaves the window at its current size.
        if (size.cx > 0 && size.cy > 0) {
            frame.right = frame.left + size.cx;
            frame.bottom = frame.top + size.cy;
        }
    }
    SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

bool WindowImplBase::PrepareSkinSource() {
    switch (SkinSourceKind()) {
        case SkinFromArchiveFile:
            // The archive file is named relative to the skin folder that OnWmCreate has just set.
            CManagerUI::UseSkinArchiveFile(SkinArchiveFile().Data(), true);
            return true;
        case SkinFromArchiveResource: {
            const ArchiveResourceCopy* copy =
                LoadArchiveResource(CManagerUI::ResourceModule(), SkinResourceId());
            if (copy == nullptr) return false;
            // The archive reads from the process-lifetime copy, so these bytes outlive this
            // window.
            CManagerUI::UseSkinArchiveMemory(copy->bytes.data(), copy->bytes.size());
            return true;
        }
        default:
            // Plain files and "xml" resources need no preparation.
            return true;
    }
}

LRESULT WindowImplBase::OnWmCreate(UINT, WPARAM, LPARAM, bool&) {
    // The style change takes effect on the frame only after SWP_FRAMECHANGED below, which makes
    // the window compute its non-client area again through OnWmNcCalcSize.
    SetWindowLongW(window_, GWL_STYLE, FrameStyle());
    RECT client;
    GetClientRect(window_, &client);
    // The frame is recomputed without activating the still hidden window:
    // showing it activates it.
    SetWindowPos(window_, nullptr, client.left, client.top, client.right - client.left,
                 client.bottom - client.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);

    // The window is attached and its DPI set before the builder runs, so the skin's lengths are
    // scaled as the tree is built.
    manager_.AttachWindow(window_);
    // The skin's lengths are scaled for the monitor the window is made on
    // (a move to another one sends WM_DPICHANGED).
    manager_.SetDpi(WindowDpi(window_));
    // As a pre-filter, this window sees key presses through MessageHandler before the controls do.
    manager_.AddPreFilter(this);

    UiString folder = CManagerUI::SkinFolderPath();
    // A skin folder already set for the process is kept; otherwise it becomes the module's folder
    // plus SkinFolder.
    if (folder.IsEmpty()) {
        folder = CManagerUI::ModuleFolder();
        folder += SkinFolder();
    }
    CManagerUI::SetSkinFolderPath(folder.Data());
    // When the "ZIP" resource cannot be loaded, the window is still created, with no control tree
    // and no OnInitWindow call.
    if (!PrepareSkinSource()) return 0;

    CSkinBuilder builder;
    CControlUI* root = nullptr;
    if (SkinSourceKind() == SkinFromResource) {
        // SkinFile holds a decimal id, which is cut to 16 bits as MAKEINTRESOURCEW needs. For
        // example, "101" gives 101, and non-numeric text gives 0.
        const int id = static_cast<int>(wcstol(SkinFile().Data(), nullptr, 10)) & 0xFFFF;
        root = builder.Create(MAKEINTRESOURCEW(id), L"xml", this, &manager_, nullptr);
    } else {
        root = builder.Create(SkinFile().Data(), nullptr, this, &manager_, nullptr);
    }
    if (root == nullptr) {
        // A skin that fails to build ends the whole process with exit code 1.
        MessageBoxW(nullptr, L"加载资源文件失败", L"SkinUI", MB_ICONHAND);
        ExitProcess(1);
    }
    manager_.AttachRoot(root, this);
    manager_.AddNotifyListener(this);
    // OnInitWindow runs last, once the tree is attached and notifications are routed to this
    // window.
    OnInitWindow();
    return 0;
}

void WindowImplBase::OnFinalMessage(HWND) {
    // This undoes the registrations made in OnWmCreate and hands the root control to
    // manager_.ForgetControl.
    manager_.RemovePreFilter(this);
    manager_.RemoveNotifyListener(this);
    manager_.ForgetControl(manager_.Root());
}

}  // namespace SkinUI
