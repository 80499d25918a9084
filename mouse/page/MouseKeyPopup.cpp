/*
 * Opens the button-assignment panel for one mouse button and makes its controls show that button's
 * present binding. OpenKeyPopup stores the caller's pointers, looks the binding up by button name,
 * and goes from its function code to a tab and then to a list row, a macro or a key name. Later
 * notifications run through one route table to their handlers. m_openCode holds the code a refused
 * choice falls back to, and m_ready is false while the panel is being filled. The keyboard hook
 * callback has no panel pointer, so it reaches the window through a global handle.
 */
#include "mouse/page/MouseKeyPopup.h"

#include "base/WindowMessages.h"
#include "device/BridgeState.h"
#include "base/KeyCodeTables.h"
#include "macro/MacroStore.h"
#include "mouse/page/PageDecisions.h"
#include "mouse/page/PageOptionHelpers.h"
#include "shell/MsgWnd.h"

#include <shellapi.h>
#include <algorithm>

HWND g_RecordKeyHookHwnd = nullptr;

namespace {

constexpr wchar_t kTabGroup[] = L"PopMouseKey";
constexpr wchar_t kGroupItem[] = L"mac_grp_list_items";
constexpr wchar_t kMacroItem[] = L"mac_list_items";
constexpr wchar_t kMarkPrefix[] = L"btn_MouseKey_Mark";
constexpr wchar_t kMacroTextPrefix[] = L"M:";
constexpr DWORD kSystemKeyScan = 0x21D;

// Indexed by Tab, so the order must match that enum. The macro entry is null because macros are
// chosen in two lists of their own, first the group and then the macro.
const wchar_t* const kTabLists[MouseKeyPopup::kTabCount] = {
    L"list_MouseKey_Mouse", L"list_MouseKey_ShortCut", nullptr, L"list_MouseKey_Media",
    L"list_MouseKey_DPI", L"list_MouseKey_Mode", L"list_MouseKey_Led"};

bool IsMacroCode(int code)
{
    return code >= kFirstMacroCode && code < kFirstKeyboardCode;
}

void SetText(CPaintManagerUI* pm, const wchar_t* name, const std::wstring& text)
{
    if (CControlUI* c = pm ? pm->FindControl(name) : nullptr)
        c->SetText(text.c_str());
}

} // namespace

uint32_t RecordedScanCode(DWORD scanCode, DWORD flags, WPARAM message)
{
    // An extended key with scan code 0x1D becomes 0xE01D, which keeps it apart from the plain key
    // with 0x1D. The mask drops the bits above the low byte before the prefix is added.
    if ((flags & LLKHF_EXTENDED) && !(message == WM_SYSKEYDOWN && scanCode == kSystemKeyScan))
        return 0xE000u + (scanCode & 0xFFu);
    return scanCode;
}

LRESULT CALLBACK RecordKeyHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // Windows requires a negative code to be passed on without processing the event.
    if (code < 0)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // Sent, not posted, because the answer decides here whether the key is swallowed. Keyboard
    // input waits for it, so the window's handler has to be quick.
    const LRESULT answer =
        SendMessageW(g_RecordKeyHookHwnd, WM_RecordKey, RecordedScanCode(event->scanCode, event->flags, wParam), 0);
    return answer == kRecordKeyTaken ? 1 : CallNextHookEx(nullptr, code, wParam, lParam);
}

const MouseKeyPopup::Route MouseKeyPopup::kRoutes[] = {
    {L"click", &MouseKeyPopup::OnKeyPopupClick},
    {L"WM_RecordKey", &MouseKeyPopup::OnRecordKey},
    {L"itemclick", &MouseKeyPopup::OnItemClick},
    {L"predropdown", &MouseKeyPopup::OnNothing},
    {L"dropdown", &MouseKeyPopup::OnDropDown},
    {L"itemselect", &MouseKeyPopup::OnItemSelect},
    {L"selectchanged", &MouseKeyPopup::OnSelectChanged},
};

// Removes only the hook and leaves the controls alone, unlike StopRecording, which looks one up
// through m_pm. A hook left installed would go on reporting keys after the panel is gone.
MouseKeyPopup::~MouseKeyPopup()
{
    if (m_keyHook)
        g_KeyHookPlatform.remove(m_keyHook);
}

void MouseKeyPopup::KeyPopupNotify(TNotifyUI& msg)
{
    for (const Route& route : kRoutes)
        if (msg.sType == route.type) {
            (this->*route.handler)(msg);
            return;
        }
}

void MouseKeyPopup::OpenKeyPopup(CControlUI* button, MouseConfig* config, MacroStore* store, CPaintManagerUI* pm,
                                 HWND mainWnd, const CDuiString& tip, const CDuiString& onlyOneKey,
                                 const CDuiString& ok, const CDuiString& cancel, int warnArmed)
{
    // Runs before m_pm is replaced, so the option unchecked is the one of the manager used so far.
    StopRecording();   // a reopened panel never keeps the recorder running
    m_button = button;
    m_config = config;
    m_store = store;
    m_pm = pm;
    m_mainWnd = mainWnd;
    m_textTip = tip;
    m_textOnlyOneKey = onlyOneKey;
    m_textOk = ok;
    m_textCancel = cancel;
    g_RecordKeyHookHwnd = mainWnd;
    m_warnArmed = warnArmed;
    if (!pm)
        return;
    m_tabs = dynamic_cast<CTabLayoutUI*>(pm->FindControl(L"MouseKey_switch"));

    const bool bridge = g_BridgeConnected.load() != 0;
    if (CControlUI* rate = pm->FindControl(L"ItemValue10_ReportRate"))
        rate->SetVisible(!bridge);
    for (const wchar_t* name : {L"btn_MouseKey_MacroGroupVal", L"btn_MouseKey_MacroVal"})
        if (CControlUI* c = pm->FindControl(name))
            c->SetEnabled(!bridge);

    // Selecting tabs and rows below can raise the same notifications as a user's choice;
    // OnItemSelect ignores them until m_ready is true again.
    m_ready = false;
    const KeyBinding* binding = FindBinding();
    m_openCode = binding ? binding->code : 0;
    const std::wstring groupGuid = binding ? binding->grpGuid : L"";
    const std::wstring macroGuid = binding ? binding->macGuid : L"";
    // Comes before the new selection because a function that is not a macro would otherwise leave
    // the previous button's group and macro names on show.
    ClearMacroSelection();
    SelectTabForCode(m_openCode);
    SelectListForCode(m_openCode, groupGuid, macroGuid);
    m_ready = true;
    if (auto* option = dynamic_cast<COptionUI*>(button))
        option->Selected(false, false);
}

// Turns the name of the panel's button into the key used by the key maps: "btn_MouseKey_Mark3"
// becomes kButtonNamePrefix followed by "3". Other names are used unchanged.
std::wstring MouseKeyPopup::ButtonKey() const
{
    if (!m_button)
        return L"";
    std::wstring name = m_button->GetName().GetData();
    const size_t markLength = wcslen(kMarkPrefix);
    if (name.compare(0, markLength, kMarkPrefix) == 0)
        name = kButtonNamePrefix + name.substr(markLength);
    return name;
}

KeyBinding* MouseKeyPopup::FindBinding()
{
    if (!m_config || m_config->keyMaps.empty())
        return nullptr;
    // The mask limits the profile to 0..3 and the remainder fits it to the maps present: with
    // three maps, profile 3 uses map 0.
    KeyBindingMap& map = m_config->keyMaps[static_cast<size_t>(m_config->curporfile & 3) % m_config->keyMaps.size()];
    // Looked up with find, so an unknown button gives null and adds no entry to the map.
    const auto it = map.find(ButtonKey());
    return it == map.end() ? nullptr : &it->second;
}

// The result points into the store, so it must be used before groups or macros are added or
// removed.
MacroRecord* MouseKeyPopup::FindMacro(const std::wstring& groupGuid, const std::wstring& macroGuid)
{
    if (!m_store || groupGuid.empty() || macroGuid.empty())
        return nullptr;
    for (MacroGroup& group : m_store->m_groups)
        if (group.guid == groupGuid)
            for (MacroRecord& macro : group.macros)
                if (macro.guid == macroGuid)
                    return &macro;
    return nullptr;
}

CListUI* MouseKeyPopup::ListForTab(int tab) const
{
    if (!m_pm || tab < 0 || tab >= kTabCount || !kTabLists[tab])
        return nullptr;
    return dynamic_cast<CListUI*>(m_pm->FindControl(kTabLists[tab]));
}

void MouseKeyPopup::SelectTabForCode(int code)
{
    const int tab = PopupTabForCode(code);
    SelectOptionByIndex(*m_pm, kTabGroup, tab);
    if (m_tabs)
        m_tabs->SelectItem(tab);
}

// Handles three ranges of codes: keyboard keys show a name on the recorder, macros fill the two
// macro lists, and the rest select a row in a function list.
void MouseKeyPopup::SelectListForCode(int code, const std::wstring& groupGuid, const std::wstring& macroGuid)
{
    ClearOtherFunctionLists(code);
    if (code >= kFirstKeyboardCode) {
        // Reverses the 256 + usage that ApplyRecordedKey stores: 260 gives usage 4. The scan code
        // and then the key name are derived from it, so the stored text is not needed.
        m_recordedUsage = (code - 256) & 0xFF;
        m_recordedScanCode = static_cast<int>(HidUsageToScanCode(static_cast<uint32_t>(m_recordedUsage)));
        m_recordedKeyName = ScanCodeKeyName(static_cast<uint32_t>(m_recordedScanCode)).c_str();
        ShowRecordedName();
        return;
    }
    if (!IsMacroCode(code)) {
        ReselectForCode(code);
        return;
    }
    m_openGroup = m_openMacro = -1;
    if (m_store) {
        // Stops at the first group with the guid, even when the macro is not in it; m_openMacro
        // then stays -1.
        for (size_t g = 0; g < m_store->m_groups.size() && m_openGroup < 0; ++g) {
            if (m_store->m_groups[g].guid != groupGuid)
                continue;
            m_openGroup = static_cast<int>(g);
            const auto& macros = m_store->m_groups[g].macros;
            for (size_t m = 0; m < macros.size(); ++m)
                if (macros[m].guid == macroGuid) {
                    m_openMacro = static_cast<int>(m);
                    break;
                }
        }
    }
    if (m_openGroup < 0)
        return;   // a macro that is gone: the lists stay unselected
    const MacroGroup& group = m_store->m_groups[static_cast<size_t>(m_openGroup)];
    SetText(m_pm, L"btn_MouseKey_MacroGroupVal", group.name);
    FillGroupList();
    // The row is selected after the fill, since filling rebuilds the rows.
    if (auto* groups = dynamic_cast<CListUI*>(m_pm->FindControl(L"macrogrp_list_layout")))
        groups->SelectItem(m_openGroup, false);
    FillMacroList(m_openGroup);
    if (m_openMacro >= 0) {
        SetText(m_pm, L"btn_MouseKey_MacroVal", group.macros[static_cast<size_t>(m_openMacro)].name);
        if (auto* macros = dynamic_cast<CListUI*>(m_pm->FindControl(L"macro_list_layout")))
            macros->SelectItem(m_openMacro, false);
    }
}

void MouseKeyPopup::ReselectForCode(int code)
{
    ClearOtherFunctionLists(code);
    CListUI* list = ListForTab(PopupTabForCode(code));
    if (!list || !m_config)
        return;
    // Matched by item name and not by position, so rows can be reordered in the layout without
    // changing the codes.
    const std::wstring itemName = m_config->GetFunctionListText(code);
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemAt(i)->GetName() == itemName.c_str()) {
            list->SelectItem(i, false);
            return;
        }
    list->SelectItem(-1, false, false);   // a function the list does not offer
}

void MouseKeyPopup::ClearOtherFunctionLists(int code)
{
    // Only the list of the button's function shows a choice: what another
    // button or an earlier choice left in the others is not this button's.
    const CListUI* own = ListForTab(PopupTabForCode(code));
    for (int tab = 0; tab < kTabCount; ++tab)
        if (CListUI* list = ListForTab(tab); list && list != own)
            list->SelectItem(-1, false, false);
}

void MouseKeyPopup::ClearMacroSelection()
{
    SetText(m_pm, L"btn_MouseKey_MacroGroupVal", L"");
    SetText(m_pm, L"btn_MouseKey_MacroVal", L"");
    // With no group selected, a click on the macro button does nothing until a group is picked
    // again.
    if (auto* groups = m_pm ? dynamic_cast<CListUI*>(m_pm->FindControl(L"macrogrp_list_layout")) : nullptr)
        groups->SelectItem(-1, false);
}

namespace {

void FillList(CListUI* list, const wchar_t* itemName, const std::vector<std::wstring>& texts, CControlUI* sizeOf)
{
    // Read before RemoveAll, which discards the selection. Only the index is kept: row 4 of five
    // is dropped when three rows return, while row 2 is selected again.
    const int keep = list->GetCurSel();
    list->RemoveAll();
    for (const std::wstring& text : texts) {
        auto* item = new CListLabelElementUI;
        item->SetName(itemName);
        item->SetText(text.c_str());
        if (sizeOf) {
            item->SetFixedWidth(sizeOf->GetWidth());
            item->SetFixedHeight(sizeOf->GetHeight());
        }
        list->Add(item);
    }
    if (keep >= 0 && keep < list->GetCount())
        list->SelectItem(keep, false, false);
}

} // namespace

// Rows follow the order of m_groups one to one. The handlers use the row index as the group index,
// so sorting or filtering here would bind the wrong macro.
void MouseKeyPopup::FillGroupList()
{
    auto* list = dynamic_cast<CListUI*>(m_pm->FindControl(L"macrogrp_list_layout"));
    if (!list || !m_store)
        return;
    std::vector<std::wstring> names;
    for (const MacroGroup& group : m_store->m_groups)
        names.push_back(group.name);
    FillList(list, kGroupItem, names, m_pm->FindControl(L"btn_MouseKey_MacroGroupVal"));
}

void MouseKeyPopup::FillMacroList(int group)
{
    auto* list = dynamic_cast<CListUI*>(m_pm->FindControl(L"macro_list_layout"));
    if (!list || !m_store || group < 0 || group >= static_cast<int>(m_store->m_groups.size()))
        return;
    std::vector<std::wstring> names;
    for (const MacroRecord& macro : m_store->m_groups[static_cast<size_t>(group)].macros)
        names.push_back(macro.name);
    FillList(list, kMacroItem, names, m_pm->FindControl(L"btn_MouseKey_MacroVal"));
}
