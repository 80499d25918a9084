// The panel's events: list and macro choices, the key recorder, and the
// guard that keeps one left click bound.
#include "mouse/page/MouseKeyPopup.h"

#include "base/Trace.h"
#include "base/WindowMessages.h"
#include "base/KeyCodeTables.h"
#include "device/DeviceSettings.h"
#include "macro/MacroStore.h"
#include "mouse/page/PageDecisions.h"
#include "mouse/page/PageOptionHelpers.h"
#include "shell/MsgWnd.h"

#include <shellapi.h>
#include <algorithm>

namespace {

// These control names are also defined in MouseKeyPopup.cpp, local to each source file; a renamed
// control has to be changed in both.
constexpr wchar_t kTabGroup[] = L"PopMouseKey";
constexpr wchar_t kGroupItem[] = L"mac_grp_list_items";
constexpr wchar_t kMacroItem[] = L"mac_list_items";
constexpr wchar_t kRecordOption[] = L"SetRecordKey";
constexpr wchar_t kRecordPrompt[] = L"Key_PressKey";

bool IsMacroCode(int code)
{
    return code >= kFirstMacroCode && code < kFirstKeyboardCode;
}

CListUI* ListNamed(CPaintManagerUI* pm, const wchar_t* name)
{
    return pm ? dynamic_cast<CListUI*>(pm->FindControl(name)) : nullptr;
}

} // namespace

void MouseKeyPopup::OnKeyPopupClick(TNotifyUI& msg)
{
    // A click counts as a new user action, so the last-left-click notice may appear again.
    m_warnArmed = 1;
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name == L"PopSoftKB") {
        StartOnScreenKeyboard();
    } else if (name == L"BtnRecordConfirm") {
        // The hook goes first, because applying the key can open a modal message box and keys
        // pressed there must not be recorded.
        StopRecording();
        if (ApplyRecordedKey())
            PostResult();
    } else if (name == L"btn_MouseKey_MacroGroupVal") {
        FillGroupList();
        if (CListUI* list = ListNamed(m_pm, L"macrogrp_list_layout"))
            list->SetVisible(true);
    } else if (name == L"btn_MouseKey_MacroVal") {
        CListUI* groups = ListNamed(m_pm, L"macrogrp_list_layout");
        // Macros are listed per group, so there is nothing to open until a group is selected.
        if (!groups || groups->GetCurSel() < 0)
            return;
        FillMacroList(groups->GetCurSel());
        if (CListUI* list = ListNamed(m_pm, L"macro_list_layout"))
            list->SetVisible(true);
    }
}

// Only remembers and shows the key; a later key replaces it. The binding changes when
// BtnRecordConfirm is clicked.
void MouseKeyPopup::OnRecordKey(TNotifyUI& msg)
{
    m_recordedScanCode = static_cast<int>(msg.wParam);
    m_recordedUsage = ScanCodeToHidUsage(static_cast<uint32_t>(msg.wParam)) & 0xFF;
    m_recordedKeyName = ScanCodeKeyName(static_cast<uint32_t>(msg.wParam)).c_str();
    ShowRecordedName();
}

void MouseKeyPopup::OnItemClick(TNotifyUI& msg)
{
    if (!msg.pSender)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (name == kGroupItem) {
        CListUI* groups = ListNamed(m_pm, L"macrogrp_list_layout");
        const int g = groups ? groups->GetCurSel() : -1;
        if (m_store && g >= 0 && g < static_cast<int>(m_store->m_groups.size()))
            if (CControlUI* c = m_pm->FindControl(L"btn_MouseKey_MacroGroupVal"))
                c->SetText(m_store->m_groups[static_cast<size_t>(g)].name.c_str());
        if (groups)
            groups->SetVisible(false);
        // The selected row belonged to the previous group. Kept, the same index would name a
        // different macro in the new one.
        if (CListUI* macros = ListNamed(m_pm, L"macro_list_layout"))
            macros->SelectItem(-1, false);
        if (CControlUI* c = m_pm->FindControl(L"btn_MouseKey_MacroVal"))
            c->SetText(L"");
        return;
    }
    // Reached by macro rows as well as function rows; ApplySelection tells them apart by the
    // selected tab.
    if (ApplySelection())
        PostResult();
}

// Tests a choice as soon as its row is selected, so a forbidden one is undone before a click can
// apply it. Nothing is written here.
void MouseKeyPopup::OnItemSelect(TNotifyUI& msg)
{
    if (!m_ready || m_reverting || !msg.pSender)
        return;
    if (msg.pSender->GetName() == L"macrogrp_list_layout" || msg.pSender->GetName() == L"macro_list_layout")
        return;   // a group or macro is only looked at, not yet chosen
    auto* list = dynamic_cast<CListUI*>(msg.pSender);
    const int sel = list ? list->GetCurSel() : -1;
    const int tab = GetSelectedOptionIndex(*m_pm, kTabGroup);
    // No selected row gives -1, which the guard treats like any code other than the left click.
    const int code = sel >= 0 ? CodeOfItemName(list->GetItemAt(sel)->GetName().GetData(), tab) : -1;
    if (code != kLeftClickCode)
        GuardAllows(code);
}

void MouseKeyPopup::OnSelectChanged(TNotifyUI& msg)
{
    const bool recorder = msg.pSender && msg.pSender->GetName() == kRecordOption;
    if (!recorder && m_keyHook)
        StopRecording();
    // Merely changing tabs is tested too, with -1 as the code. Skipping this during a revert keeps
    // the tab change made by Revert from starting another revert.
    if (!recorder && m_warnArmed && !m_reverting)
        GuardAllows(-1);
    if (recorder) {
        auto* option = dynamic_cast<COptionUI*>(msg.pSender);
        if (option && option->IsSelected())
            StartRecording();
        else
            StopRecording();
    }
    m_warnArmed = 1;
}

void MouseKeyPopup::OnDropDown(TNotifyUI&)
{
    Trace("dropdown\n");
}

// False means that the controls have been put back and the user told, so the caller must return
// without writing.
bool MouseKeyPopup::GuardAllows(int newCode)
{
    if (!m_config || newCode == kLeftClickCode)
        return true;
    if (CanRebind(m_config->CurrentKeyMap(), ButtonKey()))
        return true;
    Revert();
    // Set after Revert, because the tab change in there can reach OnSelectChanged, which arms the
    // notice again.
    m_warnArmed = 0;   // until the user acts again
    ShowModalMsgBox(m_mainWnd, m_textTip, m_textOnlyOneKey, 0, m_textOk, m_textCancel);
    return false;
}

// Tries the new code in the binding itself, since the slot check reads the whole configuration.
// The binding must therefore belong to the current key map, as the one from FindBinding does.
bool MouseKeyPopup::MacroSlotAllows(KeyBinding& binding, int newCode)
{
    const int map = m_config->curporfile & 3;
    const uint32_t before = ButtonsWithoutMacroSlot(*m_config, map);
    const int oldCode = binding.code;
    binding.code = newCode;
    const uint32_t after = ButtonsWithoutMacroSlot(*m_config, map);
    // Restored before the decision, so a refusal leaves the binding unchanged and WriteBinding
    // still sees the old code when it adjusts the counters.
    binding.code = oldCode;
    // Only newly affected buttons count. With before 0b0010 and after 0b0110, bit 2 is new and the
    // choice is refused; a button that already lacked a slot does not block it.
    if ((after & ~before) == 0)
        return true;
    Revert();
    ShowModalMsgBox(m_mainWnd, m_textTip, m_textSharedMacroSlot, 0, m_textOk, m_textCancel);
    return false;
}

// Puts back the controls only, as no binding has been written when a choice is refused. m_openCode
// is the code found at opening or the last one written.
void MouseKeyPopup::Revert()
{
    m_reverting = true;
    ClearMacroSelection();
    SelectTabForCode(m_openCode);
    ReselectForCode(m_openCode);
    m_reverting = false;
}

bool MouseKeyPopup::ApplySelection()
{
    if (!m_pm || !m_config)
        return false;
    const int tab = GetSelectedOptionIndex(*m_pm, kTabGroup);
    if (tab == kTabMacro) {
        CListUI* groups = ListNamed(m_pm, L"macrogrp_list_layout");
        CListUI* macros = ListNamed(m_pm, L"macro_list_layout");
        const int g = groups ? groups->GetCurSel() : -1;
        const int m = macros ? macros->GetCurSel() : -1;
        if (macros)
            macros->SetVisible(false);
        if (!m_store || g < 0 || m < 0 || g >= static_cast<int>(m_store->m_groups.size()))
            return false;
        const MacroGroup& group = m_store->m_groups[static_cast<size_t>(g)];
        if (m >= static_cast<int>(group.macros.size()))
            return false;
        const MacroRecord& macro = group.macros[static_cast<size_t>(m)];
        if (CControlUI* c = m_pm->FindControl(L"btn_MouseKey_MacroVal"))
            c->SetText(macro.name.c_str());
        // Every macro binding gets the same code; the two guids tell which macro is meant.
        return WriteBinding(kFirstMacroCode, L"M:" + macro.name, group.guid, macro.guid);
    }
    CListUI* list = ListForTab(tab);
    const int sel = list ? list->GetCurSel() : -1;
    if (sel < 0)
        return false;   // nothing chosen: the binding stays
    const int code = CodeOfItemName(list->GetItemAt(sel)->GetName().GetData(), tab);
    if (code < 0)
        return false;
    ClearMacroSelection();
    return WriteBinding(code, m_config->GetFunctionText(code), L"", L"");
}

bool MouseKeyPopup::ApplyRecordedKey()
{
    // Usage 0 or an empty name means that no usable key is held, and the binding stays.
    if (m_recordedUsage <= 0 || m_recordedKeyName.IsEmpty())
        return false;
    // The usage is 1 to 255 here, so the code lies between 257 and 511; usage 4 is stored as 260.
    return WriteBinding(256 + m_recordedUsage, m_recordedKeyName.GetData(), L"", L"");
}

bool MouseKeyPopup::WriteBinding(int code, const std::wstring& text, const std::wstring& groupGuid,
                                 const std::wstring& macroGuid)
{
    KeyBinding* binding = FindBinding();
    if (!binding)
        return false;
    // Both checks come before the first change, so a refusal leaves counters and binding as they
    // were. If the first refuses, the second is not run and shows no second notice.
    if (!GuardAllows(code) || !MacroSlotAllows(*binding, code))
        return false;
    // Choosing the macro already bound leaves its counter alone. Going from macro A, used once, to
    // unused B makes the counters 0 and 1.
    const bool sameMacro = IsMacroCode(binding->code) && binding->grpGuid == groupGuid && binding->macGuid == macroGuid;
    if (!sameMacro) {
        // Must precede the assignments below, because the old macro is found by the guids still in
        // the binding. The counter stops at 0.
        if (MacroRecord* old = IsMacroCode(binding->code) ? FindMacro(binding->grpGuid, binding->macGuid) : nullptr)
            old->bindKeys = std::max(old->bindKeys - 1, 0);
        if (MacroRecord* chosen = IsMacroCode(code) ? FindMacro(groupGuid, macroGuid) : nullptr)
            ++chosen->bindKeys;
    }
    binding->code = code;
    binding->text = text;
    binding->grpGuid = groupGuid;
    binding->macGuid = macroGuid;
    // From now on a refused choice returns to this function.
    m_openCode = code;
    ClearOtherFunctionLists(code);
    return true;
}

namespace {

HHOOK InstallRecorderHook()
{
    // Thread id 0 hooks the whole desktop. Windows calls the procedure on the installing thread,
    // which must keep its message loop running. Null means that the installation failed.
    return SetWindowsHookExW(WH_KEYBOARD_LL, RecordKeyHookProc, GetModuleHandleW(nullptr), 0);
}

void RemoveRecorderHook(HHOOK hook)
{
    UnhookWindowsHookEx(hook);
}

} // namespace

KeyHookPlatform g_KeyHookPlatform = {InstallRecorderHook, RemoveRecorderHook};

void MouseKeyPopup::StartRecording()
{
    // A second hook would overwrite the only handle to the first, which could then no longer be
    // removed.
    if (m_keyHook)
        return;
    // Set before the installation, as the first key can arrive right after it.
    g_RecordKeyHookHwnd = m_mainWnd;
    m_keyHook = g_KeyHookPlatform.install();
}

void MouseKeyPopup::StopRecording()
{
    if (m_keyHook) {
        g_KeyHookPlatform.remove(m_keyHook);
        m_keyHook = nullptr;
    }
    // Done even without a hook, so that a failed installation does not leave the option checked.
    if (auto* option = m_pm ? dynamic_cast<COptionUI*>(m_pm->FindControl(kRecordOption)) : nullptr)
        option->Selected(false, false);
}

void MouseKeyPopup::ShowRecordedName()
{
    CControlUI* c = m_pm ? m_pm->FindControl(kRecordOption) : nullptr;
    if (!c)
        return;
    // Until a key is recorded the recorder asks for one in the user's language.
    const bool none = m_recordedKeyName.IsEmpty();
    // The prompt is a resource key to be looked up, while a key name is shown literally, so the
    // flag follows which of the two is set.
    c->SetResourceText(none);
    c->SetText(none ? kRecordPrompt : m_recordedKeyName.GetData());
}

void MouseKeyPopup::StartOnScreenKeyboard()
{
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the needed size when the buffer is too small;
    // neither leaves a usable path.
    if (length == 0 || length >= MAX_PATH)
        return;
    const std::wstring path = std::wstring(system) + L"\\osk.exe";
    using DisableFn = BOOL(WINAPI*)(PVOID*);
    using RevertFn = BOOL(WINAPI*)(PVOID);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    // On 64-bit Windows a 32-bit process is redirected from System32 to SysWOW64. Redirection is
    // turned off so that the system's own osk.exe is started.
    auto disable = reinterpret_cast<DisableFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64DisableWow64FsRedirection")));
    auto revert = reinterpret_cast<RevertFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64RevertWow64FsRedirection")));
    PVOID old = nullptr;
    const bool disabled = disable && disable(&old);
    ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Undone only if it was turned off, with the value received then. It applies to the whole
    // thread, so leaving it off would affect later file access and DLL loading.
    if (disabled && revert)
        revert(old);
}

void MouseKeyPopup::PostResult()
{
    // Posted, so the current notification finishes before the main window reacts. Callers do this
    // only after the binding has been written.
    PostMessageW(m_mainWnd, WM_PopSetValue, 1, 1);
}
