// The main window object: construction, the steps once its window exists,
// the start-up sequence of "windowinit", the key and lighting maps, and the end.
#include "shell/main/MainWnd.h"

#include "base/BackgroundWork.h"
#include "base/IniFile.h"
#include "base/WindowMessages.h"
#include "device/BridgeLink.h"
#include "device/HidBackend.h"
#include "shell/BridgeProcess.h"
#include "shell/LayoutPaintManager.h"
#include "shell/SettingWnd.h"
#include "shell/ShellEnv.h"
#include "shell/Startup.h"
#include "shell/VerticalLayoutEx.h"
#include "shell/main/ConnectionRules.h"

#include <objbase.h>
#include <ole2.h>
#include <chrono>
#include <thread>

namespace {

constexpr const wchar_t* kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr int kKeyMapEntries = 20;
constexpr int kLedMapEntries = 14;

}  // namespace

// Unlike a plain object, this starts reading files on workers at once, so that
// the window's creation finds them read instead of waiting for the disk.
CQENMainWnd::CQENMainWnd(std::wstring cmdLine) : m_cmdLine(std::move(cmdLine))
{
    // The language file is read while the window is being made.
    m_language.PreloadLanguage(IniFile(Env().ProgramFolder() + L"\\res\\Set.ini").Number(L"Set", L"Language"));
    // So are the extra fonts, which the window thread waits for before the
    // language (and with it the fonts of the controls) is applied.
    m_fontsInstalled = RunInBackground([this, list = Env().ProgramFolder() + L"\\res\\Language\\ExFont.json"] {
        m_fonts.InstallExtraFonts(list);
    });
    // And the pages' start-up files, which "windowinit" takes.
    PagesPreloadFiles();
}

CQENMainWnd::~CQENMainWnd()
{
    if (m_fontsInstalled.valid())
        m_fontsInstalled.wait();  // the worker writes into m_fonts
    // m_fonts then removes the fonts the constructor installed, should a
    // window whose creation failed never have reached the exit.
}

LPCTSTR CQENMainWnd::WindowClassName() const
{
    return g_MutexName;
}

CControlUI* CQENMainWnd::CreateControl(LPCTSTR pstrClass)
{
    if (pstrClass && wcscmp(pstrClass, L"VerticalLayoutEx") == 0)
        return new CVerticalLayoutExUI();
    return nullptr;
}

LPCTSTR CQENMainWnd::QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType)
{
    return m_language.QueryControlText(lpstrId, lpstrType);
}

void CQENMainWnd::OnCreated()
{
    WatchDeviceChanges();  // first: no device may come or go unseen while they are looked for
    // On a thread of its own: opening a device may wait on the device, and the
    // shared worker's jobs would wait behind it.
    m_deviceTableRead = std::async(std::launch::async, &FindDev::ReadAndOpenDeviceTable, Env().ProgramFolder());
    m_pm.PrefetchImages();  // decoded while the start-up goes on
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | WS_MINIMIZEBOX);
    // The window's icon (resource 107) is its class's, from the creation on.
    StartBridgeProcess();

    m_setIniPath = Env().ProgramFolder() + L"\\res\\Set.ini";
    const IniFile settings(m_setIniPath);
    m_language.m_langIndex = m_language.m_curLangIndex = settings.Number(L"Set", L"Language");
    if (m_fontsInstalled.valid())
        m_fontsInstalled.get();  // the extra fonts, installed since the window object was made
    m_language.Attach(m_hWnd, &m_pm, this);
    m_language.ApplyLanguage(m_language.m_langIndex);
    if (CControlUI* redPoint = m_pm.FindControl(L"mainwnd_red_point"))
        redPoint->SetVisible(false);
    if (settings.Number(L"Set", L"AutomaticallyOpenEn") == 0) {
        const std::wstring softName = settings.Text(L"Set", L"SoftName");
        if (!softName.empty())
            Env().DeleteRegistryValue(HKEY_CURRENT_USER, kRunKey, softName);
    }
}

void CQENMainWnd::OnWindowInit()
{
    m_homeLayout.m_resFolder = g_ResPath;
    PagesSetSkinRoot(g_ResPath);
    PaintManagerLayoutWindow home(m_pm);
    std::vector<std::wstring> names;
    m_homeLayout.LoadHomeLayout(names, home);
    PagesInit();
    AdoptBridgeProcess();

    m_dispatcher = CreateThread(nullptr, 0, &InputEventDispatcherThread, static_cast<InputEventHost*>(this), 0,
                                nullptr);
    // With no bridge of ours running, the link could neither send nor take
    // anything; its sockets would only hold threads.
    if (BridgeProcessTrusted())
        StartBridgeListener(m_hWnd, m_bridgeLink);
    SetBridgeSender(m_hWnd);

    m_hidden = m_cmdLine == L"-silent" ? 1 : 0;
    InitDeviceDiscovery();
    MouseSetAdoptDeviceProfile();
    SelectActiveDevice(true);
    SelectDevice(kWiredRecord, L"ClickDevice");
    m_pm.PrefetchImages();  // those of the device's page
    m_bleLibRegistered = EnsureBleLibRegistered(Env().ProgramFolder());
    if (g_UsbLinkState == 0 && m_bridgeRegStarted == 0)
        StartBridgeRegistration();
    if (g_BridgeConnected == 0)
        ::SendMessageW(m_hWnd, WM_RefreshDeviceStatus, 0, 1);

    if (auto* tab = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(L"tab_main")))
        tab->SelectItem(0);
    if (auto* nav = dynamic_cast<COptionUI*>(m_pm.FindControl(L"btn_Null")))
        nav->Selected(true, true);
    ::PostMessageW(m_hWnd, WM_SilentStart, 0, 0);
    // A start that goes to the tray is hidden from here on: a connection
    // refresh before the window hides shows no box either.
    m_hidden = SilentStartAgreed() ? 1 : 0;
    if (CControlUI* nav = m_pm.FindControl(L"btn_Null")) {
        const bool onlyOne = MouseOnlyOnePage();
        if (onlyOne)
            MouseOpenOnlyOnePage();
        nav->SetVisible(!onlyOne);
    }
    StartReaderThreads();
    ApplyAutoStart();
    ReadSkinFolders();
    ReadCloseChoice();
    ::SetTimer(m_hWnd, kAfterPaintTimer, 0, nullptr);
}

// One step a tick, so that the window answers in between.
void CQENMainWnd::RunAfterPaintStep()
{
    static constexpr void (CQENMainWnd::*kSteps[kAfterPaintSteps])() = {
        &CQENMainWnd::InitializeCom,
        &CQENMainWnd::ShowPendingBox,
        &CQENMainWnd::MakeDpiNotice,
    };
    if (m_afterPaintStep < kAfterPaintSteps)
        (this->*kSteps[m_afterPaintStep++])();
    if (m_afterPaintStep >= kAfterPaintSteps)
        ::KillTimer(m_hWnd, kAfterPaintTimer);
}

// COM and OLE for the window thread (the system's file dialogs and shell
// calls need them), set up once the window has painted: under Wine the set-up
// loads and starts the COM runtime, which the first screen does not need.
// Nothing on this thread uses COM before. A thread that cannot have COM ends
// the program, as it did before the window existed.
void CQENMainWnd::InitializeCom()
{
    if (m_comInitialized)
        return;
    if (FAILED(::CoInitialize(nullptr))) {
        ExitApp();
        return;
    }
    ::OleInitialize(nullptr);
    m_comInitialized = true;
}

void CQENMainWnd::ShowPendingBox()
{
    std::function<void()> show = std::move(m_pendingBox);
    m_pendingBox = nullptr;
    if (show)
        show();
}

void CQENMainWnd::HoldBox(std::function<void()> show)
{
    if (m_afterPaintStep > 0)
        show();
    else
        m_pendingBox = std::move(show);
}

// The DPI notice is made after the first paint, not with the window: its
// window and layout would only delay the first screen.
void CQENMainWnd::MakeDpiNotice()
{
    PopPush();  // made now, so that the first change of stage shows it at once
}

CPopPush* CQENMainWnd::PopPush()
{
    if (!m_popPush) {
        m_popPush = CPopPush::CreateNotice();
        if (m_popPush)
            m_popPush->SetDpiSliderMax(MouseDpiGearCount());
    }
    return m_popPush;
}

// Start with Windows as the settings file says: the Run value is written anew
// (it follows the program when it moved) or removed. The settings window owns
// the value; a window-less one does the writing.
void CQENMainWnd::ApplyAutoStart()
{
    const IniFile settings(m_setIniPath);
    Setting setting;
    setting.m_autoOpen = settings.Number(L"Set", L"AutomaticallyOpenEn");
    setting.m_autoHide = settings.Number(L"Set", L"AutomaticallyHideEn");
    setting.SetAutoStart(setting.m_autoOpen != 0, settings.Text(L"Set", L"SoftName"));
}

void CQENMainWnd::ReadSkinFolders()
{
    wchar_t dir[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, dir);
    m_curDir = dir;
    m_featureIniPath = m_curDir + L"\\res\\MouseSkev\\MouseA\\Config\\DeviceFeature.ini";
    const IniFile feature(m_featureIniPath);
    m_preResPath1 = feature.Text(L"Config", L"PreResPath1");
    m_preResPath2 = feature.Text(L"Config", L"PreResPath2");
    const size_t slash = g_ResPath.find(L'/');
    const std::wstring current = slash == std::wstring::npos ? g_ResPath : g_ResPath.substr(slash + 1);
    if (!m_preResPath2.empty() && current == m_preResPath2) {
        if (auto* skin = dynamic_cast<COptionUI*>(m_pm.FindControl(L"ChangeSkin")))
            skin->Selected(true, true);
    }
}

void CQENMainWnd::ReadCloseChoice()
{
    const IniFile settings(m_setIniPath);
    m_closeOption = settings.Number(L"CloseConfig", L"CloseOption");
    m_remind = settings.Number(L"CloseConfig", L"Remind");
}

// --- Key and lighting maps ------------------------------------------------------

void CQENMainWnd::LoadKeyLedMaps(const std::wstring& deviceFolder)
{
    const IniFile feature(deviceFolder + L"/Config/DeviceFeature.ini");
    std::map<int, int> keys, leds;
    for (int n = 1; n <= kKeyMapEntries; ++n)
        keys.emplace(feature.Number(L"KEYMAP", (L"K" + std::to_wstring(n) + L"_MAP").c_str()), n - 1);
    for (int n = 0; n < kLedMapEntries; ++n)
        leds[n] = feature.Number(L"LEDMAP", (L"LED" + std::to_wstring(n) + L"_MAP").c_str());
    std::lock_guard<std::mutex> hold(m_keyMapLock);
    m_keyMap = std::move(keys);
    m_ledMap = std::move(leds);
}

bool CQENMainWnd::LookupKeyMap(int32_t key, int32_t* button)
{
    std::lock_guard<std::mutex> hold(m_keyMapLock);
    const auto it = m_keyMap.find(key);
    if (it == m_keyMap.end())
        return false;
    if (button)
        *button = it->second;
    return true;
}

int CQENMainWnd::LedModeForCode(int code)
{
    std::lock_guard<std::mutex> hold(m_keyMapLock);
    for (const auto& [mode, value] : m_ledMap) {
        if (value == code)
            return mode;
    }
    return 0;
}

void CQENMainWnd::ReaderEnded(int32_t deviceIndex)
{
    std::lock_guard<std::mutex> hold(m_readerLock);
    m_readers.erase(deviceIndex);
}

// --- Language -------------------------------------------------------------------

void CQENMainWnd::RecreateTrayIcon(const std::wstring& tip)
{
    m_trayIcon.CreateTrayIcon(m_hWnd, kTrayIconResource, tip.c_str());
}

std::wstring CQENMainWnd::MouseText(const wchar_t* id) const
{
    const wchar_t* text = FindLanguageText(m_language.Texts().mouse, id, false);
    return text ? text : L"";
}

std::wstring CQENMainWnd::OthersText(const wchar_t* id) const
{
    const wchar_t* text = FindLanguageText(m_language.Texts().othersUI, id, false);
    return text ? text : L"";
}

// --- The end --------------------------------------------------------------------

void CQENMainWnd::StopWorkers()
{
    // The dispatcher ends when its queue is stopped; the readers when their
    // records are closed.
    m_events.Stop();
    WaitForDeviceExchanges();  // none may go on to the records closed below
    if (m_dispatcher) {
        WaitForSingleObject(m_dispatcher, 5000);
        CloseHandle(m_dispatcher);
        m_dispatcher = nullptr;
    }
    StopBridgeLink();
    for (DeviceRecord& record : m_findDev.devices) {
        std::atomic_ref<int32_t>(record.connected).store(0);
        for (HANDLE* handle : {&record.readHandle, &record.writeHandle}) {
            const HANDLE h = std::atomic_ref<HANDLE>(*handle).exchange(nullptr);
            if (h && h != INVALID_HANDLE_VALUE)
                HidBackend().Close(h);
        }
    }
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> hold(m_readerLock);
            if (m_readers.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void CQENMainWnd::OnFinalMessage(HWND hWnd)
{
    if (m_msgWnd)
        m_msgWnd->WatchFromOwner(nullptr);  // a box outliving the window must not clear a freed slot
    KillTimer(hWnd, kStatusTimer);
    m_trayIcon.DeleteTrayIcon();
    StopWorkers();
    AdoptBridgeProcess();
    if (m_bridgeProcess) {
        CloseHandle(m_bridgeProcess);
        m_bridgeProcess = nullptr;
    }
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}
