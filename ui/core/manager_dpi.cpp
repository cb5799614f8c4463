// CManagerUI: moving a window's skin to another DPI.
#include "ui/controls/control_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

void CManagerUI::ChangeDpi(int dpi) {
    dpi = SaneDpi(dpi);
    if (dpi == dpi_) return;
    SetDpi(dpi);
    RemakeOwnFonts();
    // The tooltip window is made again, with its font at the new DPI.
    DropTooltip();
    if (tree_.root != nullptr) {
        // Every control, hidden ones included: they keep their lengths for
        // when they are shown.
        tree_.root->Search(
            [](CControlUI* control, void*) -> CControlUI* {
                control->ApplyDpi();
                return nullptr;
            },
            nullptr, 0);
    }
    tree_.layoutDirty = true;
    InvalidateAll();
}

}  // namespace SkinUI
