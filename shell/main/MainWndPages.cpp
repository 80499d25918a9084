// Every call the main window makes into the mouse page and the macro page.
// The main window never touches a page anywhere else.
#include "shell/main/MainWnd.h"

#include "base/WindowMessages.h"
#include "device/BridgeState.h"
#include "device/HidMailbox.h"
#include "macro/page/PopMacroSetWnd.h"
#include "shell/NavigationRules.h"

#include <algorithm>

namespace {

// Joins the mouse page and the macro page to each other and to the window, and gives the window's
// handlers small calls to read and drive them. PagesInit lends the mouse page the macro page's
// store and the window's link type by address, so both sides see the same data. RouteNotifyToPage
// sends a notification to one page or to neither. The configuration is read on the window's
// thread, so a reader on another thread gets its bindings through a registered message that
// AnswerBindingsQuery fills in.
constexpr int kMacroTabPage = 1;            // "tab_main" page of the macro page
// When the time runs out, CurrentBindings gives the reader empty bindings instead of blocking it
// further.
constexpr DWORD kBindingsAnswerMs = 2000;   // a reader waits this long for the window

// The message a reader sends to have the bindings built on the window's thread.
const UINT kBindingsQuery = ::RegisterWindowMessageW(L"MouseConfiguratorReaderBindings");

// The step editor of this window (by owner and title, never desktop-wide).
BOOL CALLBACK DestroyStepEditor(HWND hwnd, LPARAM owner)
{
    wchar_t title[64] = {};
    ::GetWindowTextW(hwnd, title, 64);
    // Both tests are needed: the owner rules out editors of other windows, and the title rules out
    // other windows that this one owns.
    if (::GetWindow(hwnd, GW_OWNER) == reinterpret_cast<HWND>(owner) && wcscmp(title, kStepEditorWindowName) == 0)
        ::DestroyWindow(hwnd);
    // TRUE keeps the enumeration going, so a match does not end the search.
    return TRUE;
}

}  // namespace

// ---------------------------------------------------------------------------
// Both pages
// ---------------------------------------------------------------------------

void CQENMainWnd::PagesSetSkinRoot(const std::wstring& resPath)
{
    m_mousePage.m_skinRoot = resPath.c_str();
    m_macroPage.m_resPath = resPath.c_str();
}

// Loads the files of the macro page before those of the mouse page, the same order in which
// PagesInit starts them.
void CQENMainWnd::PagesPreloadFiles()
{
    m_macroPage.PreloadFiles();
    m_mousePage.PreloadFiles();
}

void CQENMainWnd::PagesInit()
{
    // Set before Init, so the macro page can already ask for the shown form of a binding while it
    // starts. The callback captures this window and must not be called after the window is gone.
    m_macroPage.m_shownBinding = [this](const BindKeyEntry& entry) { return m_mousePage.ShownBindKeyEntry(entry); };
    m_macroPage.Init(&m_pm, m_hWnd);
    // The mouse page borrows these two addresses and does not own them. A later change of
    // m_linkType reaches the page without another call.
    m_mousePage.m_macroStore = &m_macroPage.m_store;
    m_mousePage.m_linkType = &m_linkType;
    m_mousePage.Init(&m_pm, m_hWnd);
}

// The texts and the language index are stored before ApplyLanguageTexts runs on each page; calling
// it earlier would apply the previous language.
void CQENMainWnd::HandTextsToPages(int languageIndex, const LanguageFile& texts)
{
    m_macroPage.m_langIndex = languageIndex;
    m_macroPage.m_langTexts = texts.macro;
    m_macroPage.m_popupTexts = texts.macroPopUI;
    m_macroPage.ApplyLanguageTexts();
    m_mousePage.m_langTexts = texts.mouse;
    m_mousePage.ApplyLanguageTexts();
    // The bound buttons of the selected macro read in the new language.
    if (m_macroPage.m_curMacro >= 0)
        m_macroPage.FillBindingsPanel();
}

void CQENMainWnd::RouteNotifyToPage(TNotifyUI& msg)
{
    const auto* macroTab = dynamic_cast<COptionUI*>(m_pm.FindControl(L"btn_Mac"));
    // A notification built from a window message has no sender and gets an empty name. The routing
    // also receives a separate flag, which tells a missing sender from a control without a name.
    const std::wstring sender = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    // Only a "MyMenuClick" carries a text pointer in wParam. Other types may hold a plain number
    // there, as "WM_RecordKey" does, and reading that as text would go to a meaningless address.
    const wchar_t* item = msg.sType == L"MyMenuClick" && msg.wParam ? reinterpret_cast<const wchar_t*>(msg.wParam)
                                                                    : L"";
    switch (RouteNotification(macroTab && macroTab->IsSelected(), sender, msg.pSender != nullptr,
                              msg.sType.GetData(), item)) {
    case PageRoute::MousePage:
        m_mousePage.Notify(msg);
        break;
    case PageRoute::MacroPage:
        m_macroPage.Notify(msg);
        break;
    case PageRoute::None:
        break;
    }
}

// Must run on the window's own thread: the enumeration covers the calling thread's windows, and
// DestroyWindow works only on the thread that created the window.
void CQENMainWnd::ClosePopupsOfDevice()
{
    // The step editor is modal and owned by this window: its loop ends with it.
    ::EnumThreadWindows(::GetCurrentThreadId(), DestroyStepEditor, reinterpret_cast<LPARAM>(m_hWnd));
}

// Can be called from any thread. The window's thread builds the answer directly, while another
// thread sends the query and waits. No window, a failed send and a timeout all give empty
// bindings, so an empty result does not prove that nothing is bound.
ReaderBindings CQENMainWnd::CurrentBindings()
{
    // The configuration belongs to the window's thread: a reader asks it.
    if (::GetWindowThreadProcessId(m_hWnd, nullptr) == ::GetCurrentThreadId())
        return BuildBindings();
    ReaderBindings bindings;
    DWORD_PTR answered = 0;
    if (!m_hWnd || !::SendMessageTimeoutW(m_hWnd, kBindingsQuery, 0, reinterpret_cast<LPARAM>(&bindings),
                                          SMTO_NORMAL, kBindingsAnswerMs, &answered))
        return {};
    return bindings;
}

// Copies the current profile into a plain record for readers. Entries whose name gives no button
// number are left out. The DPI flags keep the order of the slots: on, off, on becomes 1, 0, 1.
ReaderBindings CQENMainWnd::BuildBindings()
{
    ReaderBindings bindings;
    const MouseConfig& config = m_mousePage.m_config;
    const int p = std::clamp(m_mousePage.m_curProfile, 0, kProfileCount - 1);
    // The clamp bounds the profile by kProfileCount, but keyMaps can hold fewer maps, so its own
    // size is checked too. Without a map the function codes are left unset and the DPI slots are
    // still reported.
    if (static_cast<size_t>(p) < config.keyMaps.size())
        for (const auto& [name, binding] : config.keyMaps[static_cast<size_t>(p)])
            if (const int n = MouseConfig::ButtonNumber(name); n >= 0)
                bindings.functionCodes[n] = binding.code;
    for (const DpiSlot& slot : config.adv[p].slots)
        bindings.dpiSlotEnabled.push_back(slot.enabled ? 1 : 0);
    return bindings;
}

// True means the message was the query and needs no further handling, even if nothing was filled
// in.
bool CQENMainWnd::AnswerBindingsQuery(UINT uMsg, LPARAM lParam)
{
    // Registration gives 0 when it fails. Without the second test, an ordinary message numbered 0
    // would then be taken for the query.
    if (uMsg != kBindingsQuery || kBindingsQuery == 0)
        return false;
    // InSendMessage holds while a message sent from another thread is being handled, so its sender
    // is still waiting and the record exists. A posted copy fails the test and its address is not
    // written to.
    if (auto* bindings = reinterpret_cast<ReaderBindings*>(lParam); bindings && ::InSendMessage())
        *bindings = BuildBindings();
    return true;
}

// The new folder is set before the layout is loaded, and the tree is filled only after that. The
// first entry is then selected; an empty tree is left without a selection.
void CQENMainWnd::PagesReloadSkin(const std::wstring& resPath)
{
    PagesSetSkinRoot(resPath);
    m_macroPage.LoadLayout();
    m_macroPage.BuildGroupTree();
    if (m_macroPage.m_tree && m_macroPage.m_tree->GetCount() > 0)
        m_macroPage.m_tree->SelectItem(0, false, false);
}

// ---------------------------------------------------------------------------
// Mouse page
// ---------------------------------------------------------------------------

void CQENMainWnd::MouseSetAdoptDeviceProfile()
{
    m_mousePage.m_adoptDeviceProfile = 1;
}

bool CQENMainWnd::MouseAdoptDeviceProfile()
{
    return m_mousePage.m_adoptDeviceProfile != 0;
}

// The change from 0 to 1 is one atomic step, so of several callers only one gets true. That caller
// must call MouseReleaseBusy when done; a caller that got false must not, since the release does
// not check who holds the claim.
bool CQENMainWnd::MouseTryClaimBusy()
{
    int idle = 0;
    return m_mousePage.m_busy.compare_exchange_strong(idle, 1);
}

void CQENMainWnd::MouseReleaseBusy()
{
    m_mousePage.m_busy = 0;
}

bool CQENMainWnd::MouseBusy()
{
    return m_mousePage.m_busy != 0;
}

bool CQENMainWnd::MouseDeviceLoading()
{
    return m_mousePage.DeviceLoading();
}

bool CQENMainWnd::MouseKeysOnly()
{
    return m_mousePage.m_keysOnly != 0;
}

bool CQENMainWnd::MouseTimerArmed()
{
    return m_mousePage.m_timerArmed != 0;
}

void CQENMainWnd::SetMouseTimerArmed(bool armed)
{
    m_mousePage.m_timerArmed = armed ? 1 : 0;
}

void CQENMainWnd::MouseSelectDevice(const std::wstring& folder, const std::wstring& name)
{
    m_mousePage.m_deviceFolder = folder.c_str();
    m_mousePage.m_deviceName = name.c_str();
}

std::wstring CQENMainWnd::MouseDeviceFolder()
{
    return m_mousePage.m_deviceFolder.GetData();
}

void CQENMainWnd::MouseApplyPositionLayouts(const std::wstring& folder)
{
    m_mousePage.ApplyPositionLayouts(folder.c_str());
}

void CQENMainWnd::MouseSetSkipStatusRead()
{
    m_mousePage.m_skipStatusRead = 1;
}

// The comparison comes before m_lastChip is overwritten. With 3 remembered, reading 5 marks a
// change and reading 5 again clears the mark. The device folder must already be set by
// MouseSelectDevice, because the features are read from it.
void CQENMainWnd::MouseOnChipRead(int chip)
{
    m_mousePage.m_chipChanged = chip != m_mousePage.m_lastChip ? 1 : 0;
    m_mousePage.m_lastChip = chip;
    m_mousePage.m_config.chip = chip;
    m_mousePage.m_config.ReadDeviceFeature(m_mousePage.m_deviceFolder.GetData());
    m_mousePage.ShowSensorOptions();
}

void CQENMainWnd::MouseOnOffline()
{
    // -1 stands for no chip known, so the next chip read counts as changed even when the same
    // device returns.
    m_mousePage.m_lastChip = -1;
}

void CQENMainWnd::MouseRefreshDpiPage()
{
    m_mousePage.RefreshDpiPage();
}

int CQENMainWnd::MouseDpiGearCount()
{
    return m_mousePage.m_config.feature.DPI_GEAR_NUM;
}

bool CQENMainWnd::MouseOnlyOnePage()
{
    return m_mousePage.m_onlyOnePage != 0;
}

void CQENMainWnd::MouseOpenOnlyOnePage()
{
    MousePage& page = m_mousePage;
    page.m_keyPopup.OpenKeyPopup(page.m_selectedKeyButton, &page.m_config, page.m_macroStore, &m_pm, m_hWnd,
                                 page.m_textTip, page.m_textOnlyOneKey, page.m_textOk, page.m_textCancel, 0);
}

// Resolving comes first, so the key texts are drawn from the resolved bindings.
void CQENMainWnd::MouseResolveAndRefreshKeys()
{
    m_mousePage.ResolveMacroBindings();
    m_mousePage.RefreshKeyTexts();
}

void CQENMainWnd::MouseRefreshSelectedKey()
{
    const std::wstring name = MouseConfig::ButtonName(m_mousePage.m_selectedKey);
    auto* key = dynamic_cast<COptionUI*>(m_pm.FindControl(name.c_str()));
    if (!key)
        return;
    const DWORD colour = m_mousePage.m_keyTextColour;
    key->SetSelectedTextColor(colour);
    key->SetHotTextColor(colour);
    key->SetPushedTextColor(colour);
    // An option ignores a call that asks for the state it already has, so it is switched off and
    // on again to make the selection take effect anew.
    key->Selected(false, true);
    key->Selected(true, true);
}

void CQENMainWnd::MouseSetMacroValuesEnabled(bool enabled)
{
    for (const wchar_t* name : {L"btn_MouseKey_MacroGroupVal", L"btn_MouseKey_MacroVal"}) {
        if (CControlUI* c = m_pm.FindControl(name))
            c->SetEnabled(enabled);
    }
}

void CQENMainWnd::MouseReselectDpiOption()
{
    CStdPtrArray* options = m_pm.GetOptionGroup(L"MouseDPIOption");
    const int p = std::clamp(m_mousePage.m_curProfile, 0, kProfileCount - 1);
    const int slot = m_mousePage.m_config.adv[p].cruseldpi;
    // Without the option group, or with a stored slot beyond its options, nothing is touched.
    if (!options || slot < 0 || slot >= options->GetSize())
        return;
    auto* option = static_cast<COptionUI*>(options->GetAt(slot));
    // Raised for these calls alone. A return added before the flag is lowered would leave the page
    // believing that a selection is still under way.
    m_mousePage.m_selectingOption = 1;
    option->SetSelectedTextColor(option->GetSelectedTextColor());
    option->Selected(false, true);
    option->Selected(true, true);
    m_mousePage.m_selectingOption = 0;
}

int CQENMainWnd::MouseReportRateOption()
{
    // An index outside the profiles is drawn to the nearest one: -1 reads profile 0.
    const int p = std::clamp(m_mousePage.m_curProfile, 0, kProfileCount - 1);
    return m_mousePage.m_config.adv[p].rateusbvalue;
}

void CQENMainWnd::MouseStartFullApply()
{
    m_mousePage.StartApply(1);
}

void CQENMainWnd::MouseReloadDevice()
{
    m_mousePage.ReloadDevice();
}

void CQENMainWnd::MouseDismissWriteFailure()
{
    m_mousePage.DismissWriteFailure();
}

void CQENMainWnd::MouseSaveConfig()
{
    m_mousePage.SaveConfig();
}

void CQENMainWnd::MouseStopKeyRecording()
{
    m_mousePage.StopKeyRecording();
}

void CQENMainWnd::MouseStopKeyRecordingWithoutPanel()
{
    m_mousePage.StopKeyRecordingWithoutPanel();
}

void CQENMainWnd::MouseRetryUnwrittenChanges()
{
    m_mousePage.RetryUnwrittenChanges();
}

bool CQENMainWnd::MouseWaitForApplyIdle(DWORD boundMs)
{
    return m_mousePage.WaitForApplyIdle(boundMs);
}

// ---------------------------------------------------------------------------
// Macro page
// ---------------------------------------------------------------------------

void CQENMainWnd::MacroStopRecording()
{
    // StopRecording is called only during a recording, whereas MacroForceStopRecording passes its
    // call on without asking.
    if (m_macroPage.IsRecording())
        m_macroPage.StopRecording(0);
}

void CQENMainWnd::MacroForceStopRecording()
{
    m_macroPage.ForceStopRecording();
}

bool CQENMainWnd::MacroRecording()
{
    return m_macroPage.IsRecording();
}

bool CQENMainWnd::MacroTabShown()
{
    const auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"tab_main"));
    return tab && tab->GetCurSel() == kMacroTabPage;
}

// OnLButtonDownMsg takes true as a request to write the macros to the device, not merely as a
// handled click.
bool CQENMainWnd::MacroOnMainLeftButtonDown(CControlUI* control, POINT pt)
{
    return m_macroPage.OnMainLeftButtonDown(control, pt);
}

bool CQENMainWnd::MacroOnMainLeftButtonUp(CControlUI* control)
{
    return m_macroPage.OnMainLeftButtonUp(control);
}

void CQENMainWnd::MacroOnMainRightButtonUp(POINT pt)
{
    m_macroPage.OnMainRightButtonUp(pt);
}

void CQENMainWnd::MacroOnInputLanguageChange()
{
    // While another tab is shown, the change of input language is not passed on.
    if (MacroTabShown())
        m_macroPage.OnInputLanguageChange();
}

void CQENMainWnd::MacroOnRecordingKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    m_macroPage.OnRecordingKey(message, wParam, lParam);
}

// --- dialogs ---

int CQENMainWnd::MouseChip()
{
    return m_mousePage.m_config.chip;
}

bool CQENMainWnd::MouseProfileChangePending()
{
    return m_mousePage.m_profileChangePending != 0;
}

// --- nav: navigation, window-system messages and bridge replies ---

void CQENMainWnd::MouseSaveConfigAndMacros()
{
    m_mousePage.SaveConfigAndMacros();
}

// Only lowers the mark; nothing is saved or sent.
void CQENMainWnd::MacroClearBindingsChanged()
{
    m_macroPage.m_bindingsDirty = 0;
}

bool CQENMainWnd::MouseHasSelectedKey()
{
    return m_mousePage.m_selectedKeyButton != nullptr;
}

void CQENMainWnd::MouseRestoreKeyHighlight(const CDuiString& name)
{
    m_mousePage.RestoreKeyHighlight(name);
}

// Reads the configuration's own profile, not the page's current one. A profile or slot out of
// range gives 0 and is not clamped: with four slots, slot 4 gives 0.
int CQENMainWnd::MouseDpiGearOfSlot(int slot)
{
    const MouseConfig& config = m_mousePage.m_config;
    if (config.curporfile < 0 || config.curporfile >= kProfileCount)
        return 0;
    const std::vector<DpiSlot>& slots = config.adv[config.curporfile].slots;
    return slot >= 0 && static_cast<size_t>(slot) < slots.size() ? slots[static_cast<size_t>(slot)].gearIndex : 0;
}

// Gathers the page's state and the shared mailbox into one target, so that ApplyBridgeReadAnswer
// needs no access to the page itself.
BridgeAnswerResult CQENMainWnd::MouseStoreBridgeAnswer(const std::wstring& data, int command)
{
    MousePage& page = m_mousePage;
    BridgeAnswerTarget target{page.m_config, page.m_curProfile, page.m_deviceSyncIds, page.m_curLedMode,
                              g_HidMailbox};
    return ApplyBridgeReadAnswer(data, command, target);
}

// --- mouse page II ---

LRESULT CQENMainWnd::OnPopColorOk(WPARAM wParam, LPARAM lParam, bool& handled)
{
    // Goes straight to the mouse page, so the selected tab plays no part. Any other wParam is
    // dropped, yet still counts as handled.
    if (wParam == 1) {
        TNotifyUI msg;
        msg.sType = L"popcolor_ok";
        msg.wParam = wParam;
        msg.lParam = lParam;
        m_mousePage.Notify(msg);
    }
    handled = true;
    return 0;
}

LRESULT CQENMainWnd::OnMacroBindingsChanged(WPARAM, LPARAM, bool&)
{
    MacroStore& store = m_macroPage.m_store;
    // Saved even when no macro is selected; the reselection and the new step list need both a
    // group and a macro.
    store.SaveMacroConfig();
    if (m_macroPage.m_curGroup != -1 && m_macroPage.m_curMacro != -1) {
        store.SelectMacro(m_macroPage.m_curGroup, m_macroPage.m_curMacro);
        m_macroPage.RefreshStepList();
    }
    return 0;
}
