// CLabelUI: fields, text accessors, attributes and size.
#include "ui/controls/label_ui.h"

#include <new>

#include "ui/controls/attribute_values.h"
#include "ui/controls/control_math.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

namespace {

// Compares a skin attribute name with one of the names below.
bool Is(const UiChar* name, const UiChar* literal) {
    return UiStrEq(name, literal);
}

// Reads the first four numbers of the value as left, top, right and bottom, in that order.
RECT ParseRect(const UiChar* value) {
    int32_t n[4];
    ParseNumberList(value, n, 4);
    return {n[0], n[1], n[2], n[3]};
}

}  // namespace

CLabelUI::CLabelUI() = default;
CLabelUI::~CLabelUI() = default;

// With effects on, the text lives in effectText_, apart from the base text, so turning
// "enabledeffect" on or off changes which stored text is returned. Any std::exception from the
// copy comes out as LabelTextError naming this method.
UiString CLabelUI::GetText() const {
    try {
        return effectsOn_ ? effectText_ : CControlUI::GetText();
    } catch (const std::exception&) {
        throw LabelTextError("CLabelUI::GetText");
    }
}

// The effect path only stores the text; the base path stores it and repaints when it changed.
// Failures are rethrown as LabelTextError, as in GetText.
void CLabelUI::SetText(const UiChar* text) {
    try {
        if (effectsOn_) {
            effectText_ = text;
        } else {
            CControlUI::SetText(text);
        }
    } catch (const std::exception&) {
        throw LabelTextError("CLabelUI::SetText");
    }
}

void CLabelUI::SetFont(int index) {
    font_ = index;
    Repaint();
}

void CLabelUI::SetTextColor(uint32_t color) {
    textColor_ = color;
    Repaint();
}

void CLabelUI::SetDisabledTextColor(uint32_t color) {
    disabledTextColor_ = color;
    Repaint();
}

void CLabelUI::SetTextPadding(RECT padding) {
    textPadding_ = padding;
    Repaint();
}

// Unlike the other setters here, this one repaints only when the flag really changes.
void CLabelUI::SetShowMarkup(bool show) {
    if (showMarkup_ == show) return;
    showMarkup_ = show;
    Repaint();
}

void CLabelUI::SetTextStyle(uint32_t style) {
    textStyle_ = style;
    Repaint();
}

// A null name or value is ignored. Names not matched here go to CControlUI::SetAttribute.
// "enabledeffect" only flips where GetText and SetText go; text already stored stays in the other
// store.
void CLabelUI::SetAttribute(const UiChar* name, const UiChar* value) {
    if (name == nullptr || value == nullptr) return;
    if (Is(name, UI_TEXT("align"))) {
        textStyle_ = ApplyAlignValue(textStyle_, value);
    } else if (Is(name, UI_TEXT("valign"))) {
        textStyle_ = ApplyVAlignValue(textStyle_, value);
    } else if (Is(name, UI_TEXT("endellipsis"))) {
        // Sets or clears only the TextEndEllipsis bit; the alignment bits from "align" and
        // "valign" are kept.
        if (ParseTrue(value)) {
            textStyle_ |= TextEndEllipsis;
        } else {
            textStyle_ &= ~TextEndEllipsis;
        }
    } else if (Is(name, UI_TEXT("font"))) {
        SetFont(ParseDecimal(value));
    } else if (Is(name, UI_TEXT("textcolor"))) {
        SetTextColor(ParseHexColor(value));
    } else if (Is(name, UI_TEXT("disabledtextcolor"))) {
        SetDisabledTextColor(ParseHexColor(value));
    } else if (Is(name, UI_TEXT("textpadding"))) {
        // Remembered so that ApplyDpi sets it again at a new DPI: a skin padding of 4 becomes 8
        // pixels at 192 DPI.
        RememberLengthAttribute(name, value);
        SetTextPadding(Scaled(ParseRect(value)));
    } else if (Is(name, UI_TEXT("showhtml"))) {
        SetShowMarkup(ParseTrue(value));
    } else if (Is(name, UI_TEXT("enabledeffect"))) {
        effectsOn_ = ParseTrue(value);
    } else if (Is(name, UI_TEXT("rhaa"))) {
        SetRenderingHint(ParseDecimal(value));
    } else if (Is(name, UI_TEXT("transshadow"))) {
        // The plain names give the gradient's start alpha and the "1" names its end alpha.
        // DrawEffectText clamps them to 0..255.
        shadowAlpha1_ = ParseDecimal(value);
    } else if (Is(name, UI_TEXT("transtext"))) {
        textAlpha1_ = ParseDecimal(value);
    } else if (Is(name, UI_TEXT("transshadow1"))) {
        shadowAlpha2_ = ParseDecimal(value);
    } else if (Is(name, UI_TEXT("transtext1"))) {
        textAlpha2_ = ParseDecimal(value);
    } else if (Is(name, UI_TEXT("gradientangle"))) {
        // Used as the x of the gradient's first point in DrawEffectText.
        gradientStartX_ = ParseDecimal(value);
    } else if (Is(name, UI_TEXT("enabledstroke"))) {
        strokeOn_ = ParseTrue(value);
    } else if (Is(name, UI_TEXT("enabledshadow"))) {
        shadowOn_ = ParseTrue(value);
    } else if (Is(name, UI_TEXT("transstroke"))) {
        strokeAlpha_ = ParseDecimal(value);
    } else if (Is(name, UI_TEXT("gradientlength"))) {
        gradientLength_ = ParseDecimal(value);
    } else if (Is(name, UI_TEXT("shadowoffset"))) {
        // The first number is a length scaled by DPI and the second is passed unscaled. The offset
        // is worked out once, from the item position at this moment.
        int32_t n[2];
        ParseNumberList(value, n, 2);
        const RECT item = ItemRect();
        ShadowOffsetFromPolar(Scaled(n[0]), n[1], item.left, item.top, &shadowOffset_[0], &shadowOffset_[1]);
    } else if (Is(name, UI_TEXT("textcolor1"))) {
        // The gradient's end colour; 0xFFFFFFFF makes DrawEffectText use textcolor for both ends,
        // and "textshadowcolorb" works the same way for the shadow.
        textColor2_ = ParseHexColor(value);
    } else if (Is(name, UI_TEXT("textshadowcolora"))) {
        shadowColor1_ = ParseHexColor(value);
    } else if (Is(name, UI_TEXT("textshadowcolorb"))) {
        shadowColor2_ = ParseHexColor(value);
    } else if (Is(name, UI_TEXT("strokecolor"))) {
        strokeColor_ = ParseHexColor(value);
    } else if (Is(name, UI_TEXT("drag"))) {
        drag_ = ParseTrue(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// A declared height wins outright. Otherwise the height is the font's tmHeight plus 4, so a
// 16-pixel font gives 20, and it is 4 without a manager or font entry. The available size is not
// used.
SIZE CLabelUI::DesiredSize(SIZE available) {
    if (DeclaredHeight() > 0) return {DeclaredWidth(), DeclaredHeight()};
    LONG fontHeight = 0;
    if (Manager() != nullptr) {
        const FontEntry* entry = Manager()->FontInfo(font_);
        if (entry != nullptr) fontHeight = entry->metrics.tmHeight;
    }
    return {DeclaredWidth(), fontHeight + 4};
}

// Only colours still 0 get the manager's defaults, so 0 counts as unset. Without a manager,
// nothing changes.
void CLabelUI::StoreDefaultColors() {
    if (Manager() == nullptr) return;
    if (textColor_ == 0) textColor_ = Manager()->DefaultTextColor();
    if (disabledTextColor_ == 0) disabledTextColor_ = Manager()->DefaultDisabledColor();
}

// The item rectangle shrunk by the text padding, with no check that anything is left: item
// 0,0,100,20 with padding 4,2,4,2 gives 4,2,96,18.
RECT CLabelUI::PaddedRect() const {
    RECT r = ItemRect();
    r.left += textPadding_.left;
    r.top += textPadding_.top;
    r.right -= textPadding_.right;
    r.bottom -= textPadding_.bottom;
    return r;
}

}  // namespace SkinUI
