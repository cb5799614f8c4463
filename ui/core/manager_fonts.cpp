// CManagerUI: fonts of the own and the shared resource set.
#include <cwchar>
#include <initializer_list>

#include "ui/core/manager_ui.h"

namespace SkinUI {

namespace {

// Font entries are keyed by the decimal text of their id, so id 12 is stored under "12".
UiString DecimalKey(int id) {
    UiString key;
    key.Format(UI_TEXT("%d"), id);
    return key;
}

// Flags are compared as booleans, so any nonzero stored flag matches true; the face is compared as
// a string.
bool SameFont(const FontEntry* e, const UiChar* face, int size, bool bold, bool underline, bool italic) {
    return e->face == face && e->size == size && (e->bold != 0) == bold && (e->underline != 0) == underline &&
           (e->italic != 0) == italic;
}

}  // namespace

HFONT CManagerUI::CreateSkinFont(const UiChar* face, int pixelSize, bool bold, bool underline, bool italic,
                                 bool proof) {
    LOGFONTW lf = {};
    // The LOGFONT starts as a copy of the stock GUI font's, so every field not set below keeps
    // that font's value.
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    // The face is cut to the LOGFONT's 32 characters, terminator included.
    wcsncpy(lf.lfFaceName, face != nullptr ? face : L"", LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks GDI for a character height of pixelSize, rather than a cell height.
    lf.lfHeight = -pixelSize;
    if (bold) lf.lfWeight = FW_BOLD;
    if (underline) lf.lfUnderline = 1;
    if (italic) lf.lfItalic = 1;
    if (proof) lf.lfQuality = PROOF_QUALITY;
    return CreateFontIndirectW(&lf);
}

FontEntry* CManagerUI::WithMetrics(FontEntry* entry) {
    // Metrics are read once and lazily: tmHeight 0 marks them as unread. They need the paint DC,
    // so before it exists, entries come back without metrics.
    if (entry != nullptr && entry->metrics.tmHeight == 0 && paintDC_ != nullptr && entry->font != nullptr) {
        HGDIOBJ old = SelectObject(paintDC_, entry->font);
        GetTextMetricsW(paintDC_, &entry->metrics);
        SelectObject(paintDC_, old);
    }
    return entry;
}

FontEntry* CManagerUI::DefaultFont() {
    // An own default font with an empty face falls back to the shared set's default.
    return WithMetrics(own_.defaultFont.face.IsEmpty() ? &SharedResources().defaultFont : &own_.defaultFont);
}

void CManagerUI::ReplaceDefaultFont(const UiChar* face, int size, bool bold, bool underline, bool italic,
                                    bool shared) {
    // The entry keeps the unscaled size and only the handle uses Scale(size), so RemakeOwnFonts
    // can rescale the font for a new DPI.
    HFONT font = CreateSkinFont(face, Scale(size), bold, underline, italic, false);
    // If creation fails, the old default stays in place.
    if (font == nullptr) return;
    ResourceSet& set = shared ? SharedResources() : own_;
    set.DropDefaultFont();
    FontEntry& entry = set.defaultFont;
    entry.font = font;
    entry.face = face;
    entry.size = size;
    entry.bold = bold;
    entry.underline = underline;
    entry.italic = italic;
    WithMetrics(&entry);
}

HFONT CManagerUI::StoreFont(int id, const UiChar* face, int size, bool bold, bool underline, bool italic,
                            bool shared) {
    // Numbered fonts are made at proof quality and defaults are not; RemakeOwnFonts keeps the same
    // split.
    HFONT font = CreateSkinFont(face, Scale(size), bold, underline, italic, true);
    if (font == nullptr) return nullptr;
    FontEntry* entry = new FontEntry();
    entry->font = font;
    entry->face = face;
    entry->size = size;
    entry->bold = bold;
    entry->underline = underline;
    entry->italic = italic;
    WithMetrics(entry);
    StringPtrMap& fonts = (shared ? SharedResources() : own_).fonts;
    const UiString key = DecimalKey(id);
    // Storing a font again under the same id removes and deletes the old entry before the new one
    // is inserted.
    FontEntry* old = static_cast<FontEntry*>(fonts.Find(key.Data()));
    if (old != nullptr) {
        fonts.Remove(key.Data());
        delete old;
    }
    // If the insert fails, the new entry is deleted and null is returned.
    if (!fonts.Insert(key.Data(), entry)) {
        delete entry;
        return nullptr;
    }
    return font;
}

FontEntry* CManagerUI::FontInfo(int id) {
    // Negative ids, and ids found in neither set, fall back to the default font; the own set is
    // searched before the shared one.
    if (id >= 0) {
        const UiString key = DecimalKey(id);
        FontEntry* entry = static_cast<FontEntry*>(own_.fonts.Find(key.Data()));
        if (entry == nullptr) entry = static_cast<FontEntry*>(SharedResources().fonts.Find(key.Data()));
        if (entry != nullptr) return WithMetrics(entry);
    }
    return DefaultFont();
}

HFONT CManagerUI::FontHandle(int id) {
    FontEntry* entry = FontInfo(id);
    return entry != nullptr ? entry->font : nullptr;
}

FontEntry* CManagerUI::FontInfoOfHandle(HFONT font) {
    if (font != nullptr) {
        // A linear scan of both sets, own set first; an unknown or null handle yields the default
        // font entry, not null.
        for (StringPtrMap* fonts : {&own_.fonts, &SharedResources().fonts}) {
            for (int i = 0; i < fonts->GetSize(); ++i) {
                FontEntry* entry = static_cast<FontEntry*>(fonts->DataAt(i));
                if (entry != nullptr && entry->font == font) return WithMetrics(entry);
            }
        }
    }
    return DefaultFont();
}

// Unlike FontInfoOfHandle, no match gives null here, and size is compared in skin units, not
// scaled pixels.
HFONT CManagerUI::FindFontHandle(const UiChar* face, int size, bool bold, bool underline, bool italic) {
    for (StringPtrMap* fonts : {&own_.fonts, &SharedResources().fonts}) {
        for (int i = 0; i < fonts->GetSize(); ++i) {
            FontEntry* entry = static_cast<FontEntry*>(fonts->DataAt(i));
            if (entry != nullptr && SameFont(entry, face, size, bold, underline, italic)) return entry->font;
        }
    }
    return nullptr;
}

void CManagerUI::RemakeOwnFonts() {
    // Entries stay where they are (controls and caches find them by id and
    // handle); only their handles and metrics change. The shared set belongs
    // to every window of the process and keeps the DPI it was made at.
    auto remake = [this](FontEntry* entry, bool proof) {
        if (entry == nullptr || entry->font == nullptr) return;
        HFONT font = CreateSkinFont(entry->face.Data(), Scale(entry->size), entry->bold != 0,
                                    entry->underline != 0, entry->italic != 0, proof);
        // If no new handle can be made, the entry keeps its old handle and metrics.
        if (font == nullptr) return;
        DeleteObject(entry->font);
        entry->font = font;
        // The metrics are cleared so that WithMetrics reads them again from the new font.
        entry->metrics = {};
        WithMetrics(entry);
    };
    // An empty own default face means the shared default is in use, so there is nothing own to
    // remake.
    if (!own_.defaultFont.face.IsEmpty()) remake(&own_.defaultFont, false);
    for (int i = 0; i < own_.fonts.GetSize(); ++i)
        remake(static_cast<FontEntry*>(own_.fonts.DataAt(i)), true);
}

void CManagerUI::DropAllFonts(bool shared) {
    (shared ? SharedResources() : own_).DropFonts();
}

}  // namespace SkinUI
