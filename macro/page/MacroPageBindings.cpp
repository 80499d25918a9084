// The bindings panel of the macro page, the "send to device" markers of
// changed bound macros, and the main window's rules of the macro tab.
#include "macro/page/MacroPage.h"

#include "shell/NavigationRules.h"

#include "base/WindowMessages.h"

namespace {

constexpr LPCTSTR kMarker = L"ToSave";

}  // namespace

void MacroPage::FillBindingsPanel()
{
    const auto& devices = m_store.m_current.bindKeysInfo;
    size_t total = 0;
    for (const auto& [device, entries] : devices)
        total += entries.size();
    const bool bound = !devices.empty();
    SetVisible(L"label_bindkeys", bound);
    SetVisible(L"label_bindkeys_num", bound);
    SetText(L"label_bindkeys_num", std::to_wstring(total));
    auto* list = Find<CContainerUI>(L"VLayout_BindKeys");
    if (list) {
        list->RemoveAll();
        CDialogBuilder builder;
        bool first = true;
        for (const auto& [device, entries] : devices)
            for (const BindKeyEntry& entry : entries) {
                CControlUI* row = first ? builder.Create(L"listBindkeys.xml", nullptr, nullptr, m_pm)
                                        : builder.Create(static_cast<IDialogBuilderCallback*>(nullptr), m_pm);
                first = false;
                auto* container = dynamic_cast<CContainerUI*>(row);
                if (!container || !list->Add(row)) {
                    delete row;
                    continue;
                }
                const BindKeyEntry shown = m_shownBinding ? m_shownBinding(entry) : entry;
                const std::pair<LPCTSTR, const std::wstring*> texts[] = {
                    {L"DeviceName", &device}, {L"DeviceConfig", &shown.config}, {L"DeviceKey", &shown.keyName}};
                for (const auto& [name, text] : texts)
                    if (CControlUI* label = container->FindSubControl(name))
                        label->SetText(text->c_str());
            }
    }
    SetVisible(L"VLayout_BindKeys_Info", bound);
}

void MacroPage::HideBindings()
{
    SetVisible(L"label_bindkeys", false);
    SetVisible(L"label_bindkeys_num", false);
    SetVisible(L"VLayout_BindKeys_Info", false);
}

bool MacroPage::CurrentHasBindings() const
{
    return HasBindings(m_curGroup, m_curMacro);
}

void MacroPage::MarkCurrentChanged()
{
    if (!CurrentHasBindings())
        return;
    ShowMarker(m_curGroup, m_curMacro, true);
    m_bindingsDirty = 1;
}

void MacroPage::ShowMarker(int g, int m, bool visible)
{
    if (CTreeNodeUI* node = MacroNode(g, m))
        if (CControlUI* marker = node->FindSubControl(kMarker))
            marker->SetVisible(visible);
}

void MacroPage::OnMarkerClicked()
{
    m_hideMarkersOnSend = true;
    SendToDevice();
    m_hideMarkersOnSend = false;
}

void MacroPage::SendToDevice()
{
    if (m_hwnd)
        ::SendMessageW(m_hwnd, WM_MacroToDevice, 0, 0);
}

void MacroPage::OnSentToDevice(bool accepted)
{
    // A run the apply worker did not take leaves the change pending, with
    // its markers, for the next try.
    if (!accepted)
        return;
    m_bindingsDirty = 0;
    if (!m_hideMarkersOnSend)
        return;
    for (int g = 0; g < static_cast<int>(m_store.m_groups.size()); ++g)
        for (int m = 0; m < static_cast<int>(m_store.m_groups[g].macros.size()); ++m)
            ShowMarker(g, m, false);
}

// ---- The main window's rules ----------------------------------------------------

bool MacroPage::OnMainLeftButtonDown(CControlUI* control, POINT pt)
{
    // The main window swallows the presses of a recording before they get here.
    if (!control || m_recording)
        return false;
    const std::wstring name = control->GetName().GetData();
    // The repeat count of a macro on a button goes to the device; one bound to
    // no button needs no device write.
    if (name == L"Edit_Macro_Time" && CurrentHasBindings())
        m_bindingsDirty = 1;
    CControlUI* list = Find<CControlUI>(L"list_Macro_KeyDisplay");
    const bool inTree = m_tree && PointInRect(m_tree->GetPos(), pt);
    const bool inList = list && PointInRect(list->GetPos(), pt);
    return ClickSendsMacroBindings(name, inTree || inList, m_bindingsDirty == 1);
}

bool MacroPage::OnMainLeftButtonUp(CControlUI* control)
{
    if (!m_recording || (control && control->GetName() == L"btn_Macro_Record"))
        return false;
    Tell(m_texts.macroRecord);
    return true;
}

void MacroPage::OnMainRightButtonUp(POINT pt)
{
    if (!m_tree || m_tree->GetCount() > 0)
        return;
    if (!PointInRectInclusive(m_tree->GetPos(), pt))
        return;
    POINT cursor = {};
    GetCursorPos(&cursor);
    OpenMenu(L"marco_group_menu.xml", cursor, {L"group_rename", L"GroupDelete", L"group_export"});
}
