// CControlUI's attribute table and the setters of its colours, borders and
// background image.
#include "ui/controls/attribute_values.h"
#include "ui/controls/control_ui.h"
#include "ui/core/manager_ui.h"
#include "ui/core/painter.h"
#include "ui/skin/image_entry.h"

namespace SkinUI {

namespace {

// A null text counts as having no comma.
bool HasComma(const UiChar* text) {
    for (const UiChar* p = text; p != nullptr && *p != 0; ++p) {
        if (*p == ',') return true;
    }
    return false;
}

RECT ParseRect(const UiChar* value) {
    int32_t n[4];
    ParseNumberList(value, n, 4);
    return {n[0], n[1], n[2], n[3]};
}

bool Is(const UiChar* name, const char* literal) {
    const UiChar* p = name;
    const char* q = literal;
    while (*p != 0 && *q != 0 && *p == static_cast<UiChar>(*q)) {
        ++p;
        ++q;
    }
    return *p == 0 && *q == 0;
}

}  // namespace

void CControlUI::SetAttribute(const UiChar* name, const UiChar* value) {
    if (name == nullptr || value == nullptr) return;
    if (Is(name, "pos") || Is(name, "padding") || Is(name, "bordersize") || Is(name, "leftbordersize") ||
        Is(name, "topbordersize") || Is(name, "rightbordersize") || Is(name, "bottombordersize") ||
        Is(name, "borderround") || Is(name, "width") || Is(name, "height") || Is(name, "minwidth") ||
        Is(name, "minheight") || Is(name, "maxwidth") || Is(name, "maxheight")) {
        // These lengths are remembered unscaled before parsing, so ApplyDpi can replay them at a
        // new DPI.
        RememberLengthAttribute(name, value);
    }
    if (Is(name, "pos")) {
        // For example, "10,20,110,50" at the base DPI gives offset (10,20), width 100 and height
        // 30.
        RECT r = Scaled(ParseRect(value));
        rawPos_ = r;
        SetFixedOffset(r.left, r.top);
        SetDeclaredWidth(r.right - r.left);
        SetDeclaredHeight(r.bottom - r.top);
    } else if (Is(name, "padding")) {
        SetOuterPadding(Scaled(ParseRect(value)));
    } else if (Is(name, "bkcolor") || Is(name, "bkcolor1")) {
        SetBackColor(ParseHexColor(value, true));
    } else if (Is(name, "bkcolor2")) {
        SetBackColor2(ParseHexColor(value, true));
    } else if (Is(name, "bkcolor3")) {
        SetBackColor3(ParseHexColor(value, true));
    } else if (Is(name, "bordercolor")) {
        SetBorderColor(ParseHexColor(value));
    } else if (Is(name, "focusbordercolor")) {
        SetFocusBorderColor(ParseHexColor(value));
    } else if (Is(name, "colorhsl")) {
        SetColorHsl(ParseTrue(value));
    } else if (Is(name, "bordersize")) {
        // A list sets the four side sizes. A single number sets the overall size and zeroes the
        // side sizes.
        if (HasComma(value)) {
            SetSideBorderSizes(Scaled(ParseRect(value)));
        } else {
            SetBorderSize(Scaled(ParseDecimal(value)));
            SetSideBorderSizes({0, 0, 0, 0});
        }
    } else if (Is(name, "leftbordersize")) {
        SetLeftBorderSize(Scaled(ParseDecimal(value)));
    } else if (Is(name, "topbordersize")) {
        SetTopBorderSize(Scaled(ParseDecimal(value)));
    } else if (Is(name, "rightbordersize")) {
        SetRightBorderSize(Scaled(ParseDecimal(value)));
    } else if (Is(name, "bottombordersize")) {
        SetBottomBorderSize(Scaled(ParseDecimal(value)));
    } else if (Is(name, "borderstyle")) {
        SetBorderStyle(ParseDecimal(value));
    } else if (Is(name, "borderround")) {
        int32_t n[2];
        ParseNumberList(value, n, 2);
        SetBorderRound({Scaled(n[0]), Scaled(n[1])});
    } else if (Is(name, "bkimage")) {
        SetBackImage(value);
    } else if (Is(name, "width")) {
        SetDeclaredWidth(Scaled(ParseDecimal(value)));
    } else if (Is(name, "height")) {
        SetDeclaredHeight(Scaled(ParseDecimal(value)));
    } else if (Is(name, "minwidth")) {
        SetMinWidth(Scaled(ParseDecimal(value)));
    } else if (Is(name, "minheight")) {
        SetMinHeight(Scaled(ParseDecimal(value)));
    } else if (Is(name, "maxwidth")) {
        SetMaxWidth(Scaled(ParseDecimal(value)));
    } else if (Is(name, "maxheight")) {
        SetMaxHeight(Scaled(ParseDecimal(value)));
    } else if (Is(name, "name")) {
        SetName(value);
    } else if (Is(name, "text")) {
        SetText(value);
    } else if (Is(name, "tooltip")) {
        SetToolTip(value);
    } else if (Is(name, "accname")) {
        SetAccessibleName(value);
    } else if (Is(name, "accrole")) {
        SetAccessibleRoleText(value);
    } else if (Is(name, "userdata")) {
        SetUserData(value);
    } else if (Is(name, "enabled")) {
        SetEnabled(ParseTrue(value));
    } else if (Is(name, "mouse")) {
        SetAcceptsMouse(ParseTrue(value));
    } else if (Is(name, "keyboard")) {
        SetAcceptsKeyboard(ParseTrue(value));
    } else if (Is(name, "visible")) {
        SetVisible(ParseTrue(value));
    } else if (Is(name, "float")) {
        // A comma list gives four fractional shares and always turns floating on. A single value
        // only sets the flag.
        if (HasComma(value)) {
            double shares[4];
            ParseFractionList(value, shares);
            SetFloatShares(shares[0], shares[1], shares[2], shares[3]);
            SetFloating(true);
        } else {
            SetFloating(ParseTrue(value));
        }
    } else if (Is(name, "shortcut")) {
        // Only the first character of the value is kept.
        SetShortcut(value[0]);
    } else if (Is(name, "menu")) {
        SetWantsContextMenu(ParseTrue(value));
    } else if (Is(name, "virtualwnd")) {
        SetVirtualWindowName(value);
        // The manager is told to use virtual windows only if one is attached.
        if (manager_ != nullptr) manager_->SetUsesVirtualWindows(true);
    } else if (Is(name, "id")) {
        textId_ = value;
    } else if (Is(name, "id_num")) {
        SetNumericId(ParseDecimal(value));
    }
}

int CControlUI::Dpi() const {
    // Without a manager, lengths scale at kBaseDpi. ApplyDpi rescales them once a DPI is known.
    return manager_ != nullptr ? manager_->GetDpi() : kBaseDpi;
}

int CControlUI::Scaled(int length) const {
    return ScaleForDpi(length, Dpi());
}

RECT CControlUI::Scaled(const RECT& rect) const {
    return ScaleRectForDpi(rect, Dpi());
}

void CControlUI::RememberLengthAttribute(const UiChar* name, const UiChar* value) {
    // Each name is kept once with its latest value, moved to the end. For example, width, height,
    // width gives [height, width].
    for (auto it = lengthAttributes_.begin(); it != lengthAttributes_.end(); ++it) {
        if (it->first == name) {
            lengthAttributes_.erase(it);
            break;
        }
    }
    lengthAttributes_.emplace_back(UiString(name), UiString(value));
}

void CControlUI::ApplyDpi() {
    // A copy: setting an attribute remembers it again.
    const auto attributes = lengthAttributes_;
    // The copy also avoids iterating the vector while RememberLengthAttribute erases and appends
    // to it.
    for (const auto& attribute : attributes) SetAttribute(attribute.first.Data(), attribute.second.Data());
    // Replayed lengths change sizes, so both this control and the manager need a new layout.
    layoutPending_ = true;
    if (manager_ != nullptr) manager_->MarkLayoutDirty();
}

void CControlUI::SetBackColor(uint32_t color) {
    // Equal values return early, so no repaint is requested.
    if (backColor_[0] == color) return;
    backColor_[0] = color;
    Repaint();
}

void CControlUI::SetBackColor2(uint32_t color) {
    if (backColor_[1] == color) return;
    backColor_[1] = color;
    Repaint();
}

void CControlUI::SetBackColor3(uint32_t color) {
    if (backColor_[2] == color) return;
    backColor_[2] = color;
    Repaint();
}

void CControlUI::SetBorderColor(uint32_t color) {
    if (borderColor_ == color) return;
    borderColor_ = color;
    Repaint();
}

void CControlUI::SetFocusBorderColor(uint32_t color) {
    if (focusBorderColor_ == color) return;
    focusBorderColor_ = color;
    Repaint();
}

void CControlUI::SetColorHsl(bool on) {
    if (colorHsl_ == on) return;
    colorHsl_ = on;
    Repaint();
}

void CControlUI::SetBorderSize(int size) {
    if (borderSize_ == size) return;
    borderSize_ = size;
    Repaint();
}

void CControlUI::SetSideBorderSizes(RECT sizes) {
    // The side border setters store and repaint even when the value is unchanged.
    sideBorders_ = sizes;
    Repaint();
}

void CControlUI::SetLeftBorderSize(int size) {
    sideBorders_.left = size;
    Repaint();
}

void CControlUI::SetTopBorderSize(int size) {
    sideBorders_.top = size;
    Repaint();
}

void CControlUI::SetRightBorderSize(int size) {
    sideBorders_.right = size;
    Repaint();
}

void CControlUI::SetBottomBorderSize(int size) {
    sideBorders_.bottom = size;
    Repaint();
}

void CControlUI::SetBorderStyle(int style) {
    borderStyle_ = style;
    Repaint();
}

void CControlUI::SetBorderRound(SIZE round) {
    borderRound_ = round;
    Repaint();
}

void CControlUI::SetBackImage(const UiChar* text) {
    // Unchanged text with an image already loaded skips reloading.
    if (backImage_.text == text && backImage_.image != nullptr) return;
    SetImageSpecText(&backImage_, text);
    // Resolving without a DC parses the text and loads the image, so a
    // floating control can take the image's size.
    CPainter::DrawImageSpec(nullptr, manager_, itemRect_, paintRect_, backImage_);
    // Takes the image's size only for a floating control with no declared width or height.
    if (floating_ && declared_.cx == 0 && declared_.cy == 0 && backImage_.image != nullptr) {
        // The image's size in skin units, at this window's DPI.
        const double toScreen = static_cast<double>(Dpi()) / backImage_.image->dpi;
        // For example, a 32 by 16 image at DPI 96 in a 144 DPI window gives a factor of 1.5, so 48
        // by 24.
        declared_ = {ScaleByFactor(backImage_.image->width, toScreen),
                     ScaleByFactor(backImage_.image->height, toScreen)};
    }
    Repaint();
}

}  // namespace SkinUI
