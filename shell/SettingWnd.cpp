/*
 * Opens the settings window, fills it from the settings file and provides the steps the event
 * handlers share for saving a value and telling the main window. After Make has created the
 * window, windowinit leads to LoadSettings, which finds the main window, reads the file and then
 * shows the values with m_loading set. However the window closes, TellMainClosed reports it and
 * OnFinalMessage deletes the object, which must therefore come from new and not be used
 * afterwards.
 */
#include "shell/SettingWnd.h"

#include "shell/AutoStart.h"
#include "shell/MsgWnd.h"
#include "shell/SettingRules.h"
#include "shell/SettingsFile.h"
#include "base/WindowMessages.h"

#include "device/DeviceCommands.h"
#include "device/HidMailbox.h"


namespace {

CDuiString Decimal(int value)
{
    CDuiString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

bool Setting::Make(Setting* setting, HWND owner)
{
    constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    if (!setting->Create(owner, L"setting", kStyle, 0)) {
        // A Create that fails may already have run OnFinalMessage, which deletes the object, so a
        // plain delete here could free it twice.
        DeleteIfAlive(setting);
        return false;
    }
    setting->CenterWindow();
    return true;
}

int Setting::SetAutoStart(bool enable, const std::wstring& name)
{
    // m_autoHide is taken as it stands at the call, so callers change it first.
    return SetAutoStartValue(enable, name, m_autoHide != 0);
}

void Setting::OnCreated()
{
    CResourceManager* texts = CResourceManager::GetInstance();
    // The earlier query is kept before this window takes its place, and the texts are reloaded
    // only after that, so that they are asked for through QueryControlText.
    m_previousTextQuery = texts->GetTextQueryInterface();
    texts->SetTextQueryInterface(this);
    texts->ReloadText();
}

LPCTSTR Setting::QueryControlText(LPCTSTR lpstrId, LPCTSTR)
{
    return lpstrId ? FindLanguageText(m_texts, lpstrId, true) : nullptr;
}

// The owner hears once that the window goes, however it is closed.
void Setting::TellMainClosed()
{
    // The close button, WM_CLOSE and OnFinalMessage all come here, often one after another, and
    // the flag lets only the first through. If the window goes before LoadSettings has set
    // m_mainWnd, the owner is looked up instead.
    if (m_closedTold)
        return;
    m_closedTold = true;
    ::PostMessageW(m_mainWnd ? m_mainWnd : ::GetWindow(m_hWnd, GW_OWNER), WM_SettingClosed, 0, 0);
}

LRESULT Setting::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, bool& bHandled)
{
    if (uMsg == WM_CLOSE)
        TellMainClosed();
    // WM_CLOSE is only observed; left unhandled, it goes on to the normal processing that closes
    // the window.
    bHandled = false;
    return 0;
}

void Setting::OnFinalMessage(HWND hWnd)
{
    WindowImplBase::OnFinalMessage(hWnd);
    TellMainClosed();
    // The text queries must not reach a deleted window.
    CResourceManager* texts = CResourceManager::GetInstance();
    // Put back only if this window's query is still the one in place; otherwise a query set later
    // by someone else would be overwritten.
    if (texts->GetTextQueryInterface() == this)
        texts->SetTextQueryInterface(m_previousTextQuery);
    // Must stay last, as no member may be touched after it.
    delete this;
}

// ---- Opening ---------------------------------------------------------------

void Setting::LoadSettings()
{
    // Comes first because SendToMain depends on it.
    m_mainWnd = ::GetWindow(m_hWnd, GW_OWNER);
    UpdateChipRows();
    if (m_setIniPath.empty())
        m_setIniPath = CPaintManagerUI::GetInstancePath().str() + L"res\\Set.ini";
    ReadSettingsFile();
    if (CControlUI* redPoint = Find(L"setting_red_point"))
        redPoint->SetVisible(m_updateAvailable != 0);
    // Covers the calls that tick options, whose selectchanged notifications OnSelectChanged then
    // ignores.
    m_loading = 1;
    ShowSettings();
    TakeChargeCount();
    m_loading = 0;
    SelectCloseOptions();
}

void Setting::UpdateChipRows()
{
    // For chip 3 the straight line row is shown and the other two are hidden; chip 6 shows all
    // three and sets the captions "1mm" and "2mm"; chip 5 changes nothing.
    const ChipRows rows = ChipRowsFor(m_chip);
    const struct {
        const wchar_t* name;
        RowState state;
    } rowStates[] = {
        {L"StraightLine_Ver", rows.straightLine}, {L"RippleCtrl_Ver", rows.ripple}, {L"LODHeight_Ver", rows.liftOff}};
    for (const auto& row : rowStates) {
        CControlUI* control = Find(row.name);
        if (control && row.state != RowState::Unchanged)
            control->SetVisible(row.state == RowState::Shown);
    }
    if (CControlUI* low = Find(L"LODHeight1"); low && rows.liftOffLow)
        low->SetText(rows.liftOffLow);
    if (CControlUI* high = Find(L"LODHeight2"); high && rows.liftOffHigh)
        high->SetText(rows.liftOffHigh);
}

void Setting::ReadSettingsFile()
{
    const SettingsFile file(m_setIniPath);
    // Turns any number but 0 into 1, so a stored 2 reads as on. The settings read without it keep
    // the number from the file.
    auto flag = [&](const wchar_t* key) { return file.ReadInt(L"Set", key) != 0 ? 1 : 0; };
    m_dpiPopEn = flag(L"DpiPopEn");
    m_autoOpen = flag(L"AutomaticallyOpenEn");
    m_autoHide = flag(L"AutomaticallyHideEn");
    m_lightMode = file.ReadInt(L"Set", L"OverallLightControlEn");
    m_langIndex = file.ReadInt(L"Set", L"Language");
    m_savePower = file.ReadInt(L"Set", L"SavePowerSelect");
    m_sleepTime = file.ReadInt(L"Set", L"SleepTime");
    m_pdTime = file.ReadInt(L"Set", L"PDTime");
    m_straightLine = file.ReadInt(L"Set", L"StraightLineCorrectEn");
    m_ripple = file.ReadInt(L"Set", L"RippleCtrlEn");
    m_lodHeight = file.ReadInt(L"Set", L"LODHeight");
}

void Setting::ShowSettings()
{
    if (auto* languages = dynamic_cast<CComboUI*>(Find(L"btn_language"))) {
        // The file holds an index but the list items are named by code, so the index is translated
        // before the search. If no item matches, the selection stays as it is.
        const std::wstring code = LanguageIndexToCode(m_langIndex);
        for (int i = 0; i < languages->GetCount(); ++i) {
            if (languages->GetItemAt(i)->GetName().str() == code) {
                languages->SelectItem(i, false, false);  // the language in use: nothing to tell
                break;
            }
        }
    }
    SelectOption(L"opt_automaticallyOpen", m_autoOpen != 0);
    // With automatic start off the hide box is greyed, yet still ticked by its stored value below.
    if (CControlUI* autoHide = Find(L"opt_automaticallyHide"); autoHide && !m_autoOpen)
        autoHide->SetEnabled(false);
    SelectOption(L"opt_automaticallyHide", m_autoHide != 0);
    SelectOption(L"opt_dpipopck", m_dpiPopEn != 0);
    SelectOption(L"intell_save_power", m_savePower != 0);
    // Also limits both fields to the range of their sliders. The limited values are not written to
    // the file here.
    ShowTimes();
    SelectOption(L"StraightLineCorrection", m_straightLine != 0);
    if (m_ripple != 0)
        SelectOption(L"RippleControlEn", true);
    if (CStdPtrArray* liftOff = m_pm.GetOptionGroup(L"LODHeight")) {
        // Only 1 selects the second option; any other stored number, such as 0 or 7, selects the
        // first, while m_lodHeight keeps what was read.
        if (auto* option = static_cast<COptionUI*>(liftOff->GetAt(m_lodHeight == 1 ? 1 : 0)))
            option->Selected(true);
    }
}

// The charge count is the answer the mailbox holds; nothing is read from the
// device here. The mailbox is shared with the apply worker: it is touched only
// under the exchange lock, and its header only while no apply runs (a bridge
// answer is filed by the header of the read that asked for it).
void Setting::TakeChargeCount()
{
    {
        // The lock is held for this inner block only and is released before the label is updated.
        // PageBusy, and so the opener's two callbacks, runs while it is held.
        HidExchangeGuard exchange(HidExchangeLock());
        m_chargeCount = g_HidMailbox.chargeCount;
        if (!PageBusy()) {
            g_HidMailbox.command = kCmdSettings;
            g_HidMailbox.subCommand = kSettingChargeCount;
        }
    }
    m_chargeText = Decimal(m_chargeCount);
    if (CControlUI* label = Find(L"ChargeCntLabel"))
        label->SetText(m_chargeText);
}

void Setting::SelectCloseOptions()
{
    // m_loading is 0 again by now, but OnSelectChanged handles none of these three names, so
    // nothing is saved or sent.
    if (COptionUI* minimize = FindOption(L"Minimize"))
        minimize->Selected(m_closeChoice == 0, false);
    if (COptionUI* exit = FindOption(L"Exit"))
        exit->Selected(m_closeChoice != 0, false);
    if (COptionUI* remind = FindOption(L"RemindAgain"))
        remind->Selected(m_remind != 0, false);
}

// ---- Helpers ---------------------------------------------------------------

COptionUI* Setting::FindOption(LPCTSTR name) const
{
    // Null if the control is missing or is not an option, so each caller tests the result.
    return dynamic_cast<COptionUI*>(Find(name));
}

void Setting::SelectOption(LPCTSTR name, bool selected)
{
    if (COptionUI* option = FindOption(name))
        option->Selected(selected);
}

void Setting::WriteSetting(const wchar_t* key, int value)
{
    WriteSettings({{key, value}});
}

void Setting::WriteSettings(std::initializer_list<std::pair<const wchar_t*, int>> values)
{
    bool written = true;
    // The write stands to the left of && so that it is tried for every value even after one has
    // failed. With the first failing and the second succeeding, written ends as false.
    for (const auto& [key, value] : values)
        written = WriteSettingAtOnce(m_setIniPath, L"Set", key, value) && written;
    // Two failures in a row bring up one notice; a success in between clears the flag, and the
    // next failure tells again.
    const bool toldAlready = m_saveFailing;
    // Marked before the notice: a write made while the notice is up must not tell again.
    m_saveFailing = !written;
    if (!written && !toldAlready)
        ShowMsgBox(m_hWnd, Text(L"Msg_Title", L"Notice").c_str(),
                   Text(L"Set_SaveErr", L"The settings could not be saved.").c_str(), nullptr,
                   Text(L"Msg_OK", L"OK").c_str());
}

std::wstring Setting::Text(const wchar_t* id, const wchar_t* fallback) const
{
    const wchar_t* text = FindLanguageText(m_texts, id, true);
    // An empty text counts as missing, so the fallback is used for it too.
    return text && *text ? text : fallback;
}

// Puts the window at the top of the z-order and releases it again.
void Setting::RaiseAndRelease()
{
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool Setting::PageBusy() const
{
    // Each callback is tested first because calling an empty std::function throws. With neither
    // given, the page counts as not busy.
    return (m_pageBusy && m_pageBusy()) || (m_pageProfilePending && m_pageProfilePending());
}

// Waits until the main window has handled the message, which OnItemSelect needs for the pointer it
// passes.
void Setting::SendToMain(UINT message, WPARAM wParam, LPARAM lParam)
{
    ::SendMessageW(m_mainWnd, message, wParam, lParam);
}
