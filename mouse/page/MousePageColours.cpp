// Colours of the DPI stages and of the lighting modes: the colour picker a
// colour button opens, and the colour it sends back.
#include "mouse/page/MousePage.h"

#include "device/DeviceCommands.h"
#include "mouse/page/PopColorWnd.h"
#include "shell/ModalBoxHook.h"

#include <algorithm>
#include <memory>

namespace {

constexpr wchar_t kDpiColourButton[] = L"btn_MouseAdv_Color";
constexpr wchar_t kLedColourButton[] = L"btn_MouseLed_ColVal";

// Where the picker opens, from the main window's top-left corner, and its size.
constexpr int kPickerLeft = 410, kPickerTop = 200, kPickerWidth = 374, kPickerHeight = 480;

} // namespace

void MousePage::OpenColourPicker(CControlUI* button)
{
    // The focus moves on, so that the same button opens the picker again.
    if (CControlUI* sink = FindCtl(L"btn_Mouse_Temp"))
        sink->SetFocus();
    m_colourTarget = button->GetName();
    const uint32_t colour = button->GetBkColor();
    auto* picker = new CPopColorWnd(colour, m_popColorIniPath);
    // Made hidden: the modal run shows it once it stands in its place.
    if (!picker->Create(m_hwnd, L"", WS_POPUP, WS_EX_TOOLWINDOW, 100, 100, 800, 572, nullptr)) {
        CPopColorWnd::DeleteIfAlive(picker);
        return;
    }
    if (CColorPaletteUI* pallet = picker->Pallet())
        pallet->SetSelectColor(colour);
    picker->CenterWindow();
    RECT main = {};
    if (m_hwnd && GetWindowRect(m_hwnd, &main))
        MoveWindow(picker->GetHWND(), main.left + kPickerLeft, main.top + kPickerTop, kPickerWidth, kPickerHeight,
                   TRUE);
    ShowModalDialog(*picker);
    if (CPopColorWnd::IsAlive(picker)) {
        if (IsWindow(picker->GetHWND()))
            DestroyWindow(picker->GetHWND());
        delete picker;
    }
}

void MousePage::OnColourChosen(TNotifyUI& msg)
{
    const uint32_t colour = static_cast<uint32_t>(msg.lParam);
    CControlUI* target = FindCtl(m_colourTarget.GetData());
    if (target)
        target->SetBkColor(colour);
    const std::wstring name = m_colourTarget.GetData();
    if (name.empty())
        return;
    const std::wstring base = name.substr(0, name.size() - 1);
    const int n = iswdigit(name.back()) ? name.back() - L'0' : 0;
    if (base == kDpiColourButton) {
        const int slot = std::min(n, kDpiSlotCount - 1);
        CurrentAdv().slots[static_cast<size_t>(slot)].colour = colour;
        if (target)
            target->SetForeColor(colour);
        AskApply(kGroupDpiColours);
    } else if (base == kLedColourButton && !m_ledRefreshing) {
        const int k = std::min(n, kLedColourCount - 1);
        CurrentLedBlock().colours[static_cast<size_t>(k)].colour = colour;
        AskApply(kGroupLighting);
    }
}
