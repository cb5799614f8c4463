#include "app/forms.h"

#include "app/error_form.h"
#include "app/install_form.h"

namespace kelo {

const wchar_t kWindowTitle[] = L"Kelo语音安装程序";

namespace {

// The program's icon, resource 1 (resources/installer.rc.in), in the sizes
// the taskbar and Alt+Tab (large) and the window's own title (small) ask for.
void SetWindowIcons(HWND window) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    const struct {
        WPARAM which;
        int width, height;
    } icons[] = {{ICON_BIG, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)},
                 {ICON_SMALL, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)}};
    for (const auto& icon : icons) {
        // Shared: the system frees it with the module.
        HANDLE image =
            LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, icon.width, icon.height, LR_SHARED);
        if (image != nullptr) SendMessageW(window, WM_SETICON, icon.which, reinterpret_cast<LPARAM>(image));
    }
}

// Start-up's view of a form: create, centre, run modally. The form object
// lives until start-up drops it after the loop.
template <class Form>
class HostedForm : public IAppForm {
public:
    // A window whose skin archive resource is missing or empty has no
    // controls at all: nothing to see and no way to close it. That counts as
    // a skin that cannot be loaded (the object's destructor destroys it).
    bool CreateFrame(DWORD style, DWORD exStyle) override {
        if (form_.CreateFrame(nullptr, kWindowTitle, style, exStyle, 0, 0, 0, 0, nullptr) == nullptr ||
            form_.Manager().Root() == nullptr) {
            return false;
        }
        SetWindowIcons(form_.FrameWindow());
        return true;
    }
    void CenterOnOwner() override { form_.CenterOnOwner(); }
    void RunModalLoop(int showCommand) override { form_.RunModalLoop(showCommand); }

private:
    Form form_;
};

}  // namespace

std::unique_ptr<IAppForm> MakeInstallForm() {
    return std::make_unique<HostedForm<InstallForm>>();
}

std::unique_ptr<IAppForm> MakeErrorForm() {
    return std::make_unique<HostedForm<ErrorForm>>();
}

}  // namespace kelo
