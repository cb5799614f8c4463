/*
 * Keeps two layers of resources: the process-wide ResourceSet returned by SharedResources and each
 * manager's own set. A new manager copies the shared default colours into its own set. Class
 * defaults are looked up in the own set first, then the shared one. Text is stored as heap
 * UiString copies in string-keyed maps, and language strings are keyed by their id written as a
 * decimal number.
 */
#include "ui/core/manager_ui.h"

#include "ui/core/language_tokens.h"
#include "ui/core/painter_gdi.h"

namespace SkinUI {

namespace {

// Turns an id into its map key; for example, id 42 becomes "42".
UiString DecimalKey(int id) {
    UiString key;
    key.Format(UI_TEXT("%d"), id);
    return key;
}

// Stores a new copy of text and deletes the pointer that Set returns, which is the entry it
// replaced.
void StoreText(StringPtrMap& map, const UiChar* key, const UiChar* text) {
    delete static_cast<UiString*>(map.Set(key, new UiString(text)));
}

}  // namespace

ResourceSet& CManagerUI::SharedResources() {
    static ResourceSet shared;
    return shared;
}

CManagerUI::CManagerUI() {
    // Once per process: the alpha-blending library the painter relies on,
    // never released. The common controls wait for the first tooltip.
    static const bool platformReady = LoadSystemLibrary(L"msimg32.dll") != nullptr;
    (void)platformReady;
    ResourceSet& shared = SharedResources();
    // Shared resources are set up when the shared default font has no face. If InitSharedResources
    // fails to create the font, the face stays empty and the next manager tries again.
    if (shared.defaultFont.face.IsEmpty()) InitSharedResources();
    own_.disabledTextColor = shared.disabledTextColor;
    own_.textColor = shared.textColor;
    own_.linkColor = shared.linkColor;
    own_.linkHoverColor = shared.linkHoverColor;
    own_.selectedBackColor = shared.selectedBackColor;
}

CManagerUI::~CManagerUI() {
    ReleaseControlTree();
    own_.DropDefaultFont();
    own_.DropFonts();
    own_.DropImages();
    own_.DropClassDefaults();
}

// The shared set starts with the stock GUI font as its default font.
void CManagerUI::InitSharedResources() {
    // Replaces the shared default font only when the new font was created. The size is stored as
    // -lfHeight, so a height of -11 becomes a size of 11.
    ResourceSet& shared = SharedResources();
    LOGFONTW lf = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    HFONT font = CreateFontIndirectW(&lf);
    if (font == nullptr) return;
    shared.DropDefaultFont();
    shared.defaultFont.font = font;
    shared.defaultFont.face = lf.lfFaceName;
    shared.defaultFont.size = -lf.lfHeight;
    shared.defaultFont.bold = lf.lfWeight >= FW_BOLD;
    shared.defaultFont.underline = lf.lfUnderline == 1;
    shared.defaultFont.italic = lf.lfItalic == 1;
}

void CManagerUI::ChangeDefaultDisabledColor(uint32_t color, bool shared) {
    ChangeResourceColor(&own_.disabledTextColor, &SharedResources().disabledTextColor, color, shared);
}

void CManagerUI::ChangeDefaultTextColor(uint32_t color, bool shared) {
    ChangeResourceColor(&own_.textColor, &SharedResources().textColor, color, shared);
}

void CManagerUI::ChangeDefaultLinkColor(uint32_t color, bool shared) {
    ChangeResourceColor(&own_.linkColor, &SharedResources().linkColor, color, shared);
}

void CManagerUI::ChangeDefaultLinkHoverColor(uint32_t color, bool shared) {
    ChangeResourceColor(&own_.linkHoverColor, &SharedResources().linkHoverColor, color, shared);
}

void CManagerUI::ChangeDefaultSelectedBackColor(uint32_t color, bool shared) {
    ChangeResourceColor(&own_.selectedBackColor, &SharedResources().selectedBackColor, color, shared);
}

// A null class name is ignored. With shared set, the text goes to the process-wide set, which
// every manager consults after its own.
void CManagerUI::SetClassDefaults(const UiChar* className, const UiChar* attributes, bool shared) {
    if (className == nullptr) return;
    StoreText(shared ? SharedResources().classDefaults : own_.classDefaults, className, attributes);
}

const UiChar* CManagerUI::ClassDefaults(const UiChar* className) const {
    if (className == nullptr) return nullptr;
    const UiString* text = static_cast<const UiString*>(own_.classDefaults.Find(className));
    if (text == nullptr) text = static_cast<const UiString*>(SharedResources().classDefaults.Find(className));
    return text != nullptr ? text->Data() : nullptr;
}

void CManagerUI::DropAllClassDefaults(bool shared) {
    (shared ? SharedResources() : own_).DropClassDefaults();
}

// Language strings always go to the shared set, so all managers see them.
void CManagerUI::AddLanguageString(int id, const UiChar* text) {
    StoreText(SharedResources().languageStrings, DecimalKey(id).Data(), text);
}

const UiChar* CManagerUI::GetLanguageString(int id) {
    const UiString* text =
        static_cast<const UiString*>(SharedResources().languageStrings.Find(DecimalKey(id).Data()));
    return text != nullptr ? text->Data() : nullptr;
}

void CManagerUI::ExpandLanguageTokens(UiString& text) {
    SkinUI::ExpandLanguageTokens(&text, SharedResources().languageStrings);
}

}  // namespace SkinUI
