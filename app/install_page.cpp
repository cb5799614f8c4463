/*
 * Provides the plain tables behind the install window: click names mapped to actions, stages
 * mapped to control visibility, and a percent turned into the label's position and text, with
 * decimals formatted by hand.
 */
#include "app/install_page.h"

#include <map>

namespace kelo {

const wchar_t kInstalledText[] = L"安装成功！";
const wchar_t kInstallingText[] = L"正在安装...";
const wchar_t kConnectingText[] = L"正在连接服务器...";

namespace {

constexpr int kBarWidth = 700;
constexpr int kLabelWidth = 32;

// std::to_wstring formats through the C runtime's wide printf, which alone
// adds about 12 KB to the shipped program; these labels only need decimals.
std::wstring Decimal(int value) {
    // Twelve characters hold any int: up to ten digits plus a sign. Example: -305 is written right
    // to left as 5, 0, 3, then the minus sign.
    wchar_t digits[12];
    wchar_t* end = digits + sizeof(digits) / sizeof(digits[0]);
    wchar_t* first = end;
    // Negating in unsigned arithmetic keeps the most negative int from overflowing.
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--first = L'-';
    return std::wstring(first, end);
}

}  // namespace

ClickAction ActionForClick(const std::wstring& sender) {
    // Built once, on the first call. Both close and download_cancel map to Close.
    static const std::map<std::wstring, ClickAction> actions = {
        {L"minsize", ClickAction::Minimize},
        {L"close", ClickAction::Close},
        {L"chose_path", ClickAction::BrowseFolder},
        {L"install", ClickAction::StartInstall},
        {L"download_cancel", ClickAction::Close},
        {L"download_retry", ClickAction::Retry},
        {L"step_up", ClickAction::UseNow},
        {L"btn_agreement", ClickAction::OpenAgreement},
        {L"btn_official_website", ClickAction::OpenWebsite},
        {L"custom_install", ClickAction::ShowCustom},
        {L"default_install", ClickAction::ShowDefault},
        {L"agreement", ClickAction::AgreementToggled},
    };
    const auto found = actions.find(sender);
    return found == actions.end() ? ClickAction::None : found->second;
}

bool InstallEnabledAfterAgreementClick(bool agreementSelectedDuringClick) {
    return !agreementSelectedDuringClick;
}

// Fields in order: downloadTip, installTip, errorTip, cancel, retry, useNow. Example: stage 2
// shows the install tip and use-now.
bool StageViewFor(int stage, StageView& view) {
    switch (stage) {
        case 0:  // downloading
            view = StageView{true, false, false, true, false, false};
            return true;
        case 1:  // installing
            view = StageView{false, true, false, false, false, false};
            return true;
        case 2:  // installed
            view = StageView{false, true, false, false, false, true};
            return true;
        case 3:  // failed
            view = StageView{false, false, true, false, true, false};
            return true;
        default:
            return false;
    }
}

int ProgressLabelOffset(int percent) {
    // Example: 3 percent gives 21 - 32 = -11, which is clamped to 0; 100 percent gives 668.
    const int x = static_cast<int>(percent / 100.0 * kBarWidth - kLabelWidth);
    return x < 0 ? 0 : x;
}

std::wstring ProgressLabelPadding(int percent) {
    return Decimal(ProgressLabelOffset(percent)) + L",296,0,0";
}

std::wstring ProgressLabelText(int percent) {
    return Decimal(percent) + L"%";
}

}  // namespace kelo
