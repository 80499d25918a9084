// Apply runs: the claim of the page, the worker thread, the changes asked
// for while a run is under way, and what the page takes over when it ends.
#include "mouse/page/MousePage.h"

#include "base/IniFile.h"
#include "base/WindowMessages.h"
#include "device/BridgeState.h"
#include "device/DeviceCommands.h"
#include "shell/WindowMask.h"

#include <algorithm>

namespace {

// Messages of the page's own message-only window (not the main window's).
constexpr UINT kRunFinished = WM_APP + 1;   // the worker ended its run
constexpr UINT kRunKick = WM_APP + 2;       // start the waiting changes now
// After a run whose writes did not all arrive, the device's status is asked
// again soon (once until a run succeeds), so that its changes are written as
// soon as it answers rather than at the next status tick.
constexpr UINT_PTR kSoonRetryTimer = 1;
constexpr UINT kSoonRetryMs = 3000;
constexpr wchar_t kRunWindowClass[] = L"MousePageApplyRuns";

// While this is true, runs leave the status timer alone: StopStatusTimer does not kill it and
// EndRun does not arm it.
bool BridgeOn()
{
    return g_BridgeConnected.load() != 0;
}

} // namespace

// Can be called again at any time; an existing window is kept. BeginRun depends on the result,
// since without the window a worker could not report its end.
bool MousePage::EnsureRunWindow()
{
    if (m_runWindow)
        return true;
    // The static makes registration happen once per process. A failure is remembered too: the atom
    // stays 0 and later calls return false.
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RunWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kRunWindowClass;
        return RegisterClassW(&wc);
    }();
    if (!atom)
        return false;
    m_runWindow = CreateWindowExW(0, kRunWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    // Set only after creation, so messages sent while the window is being created find no page and
    // go to DefWindowProcW.
    if (m_runWindow)
        SetWindowLongPtrW(m_runWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return m_runWindow != nullptr;
}

// Brings the workers' results back to the thread that owns the window, which is why most of the
// apply state needs no lock.
LRESULT CALLBACK MousePage::RunWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* page = reinterpret_cast<MousePage*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (page && message == kRunFinished) {
        page->OnRunFinished();
        return 0;
    }
    if (page && message == kDeviceStatusAnswer) {
        page->OnDeviceStatus(UnpackDeviceStatus(lParam));
        return 0;
    }
    if (page && message == kConfigSaveDone) {
        page->OnConfigSaveDone();
        return 0;
    }
    if (page && message == WM_TIMER && wParam == kSoonRetryTimer) {
        // Windows timers repeat, so this one is stopped at its first tick.
        KillTimer(hwnd, kSoonRetryTimer);
        // A run started in the meantime already carries the unwritten changes, so the status is
        // asked only when none is active.
        if (page->m_hwnd && page->HasUnwrittenChanges() && !page->m_runActive)
            SendMessageW(page->m_hwnd, WM_RefreshDeviceStatus, 0, 0);
        return 0;
    }
    if (page && message == kRunKick) {
        // The empty request is enough, because LaunchOrQueue merges m_pending into it. A kick that
        // arrives after the changes have started finds nothing pending and does nothing.
        if (!page->m_runActive && !page->m_pending.Empty())
            page->LaunchOrQueue(ApplyRequest());
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Turns the page's flags into one request and clears those it took. From then on the request alone
// carries these changes, so the caller must launch or queue it; a change made later raises its
// flag again for the next request.
ApplyRequest MousePage::TakeRequest(bool full)
{
    ApplyRequest r;
    r.full = full;
    if (full) {
        r.force = m_forceWrite != 0;
        r.keysOnly = m_keysOnly != 0;
        r.profileChange = m_profileChangePending != 0;
        r.adoptProfile = m_adoptDeviceProfile != 0;
        m_forceWrite = m_keysOnly = m_profileChangePending = m_adoptDeviceProfile = 0;
        return r;
    }
    const int group = static_cast<int>(ApplySettingsGroup(static_cast<WPARAM>(m_applyGroup)));
    // Groups are bits, so group 3 gives 1 << 3 = 8. A number of 32 or more has no bit in the mask
    // and is left out, as such a shift would be undefined.
    if (group < 32)
        r.groups = 1u << group;
    // One bit per button: with button 4 selected, keys is 16. A selection outside the buttons adds
    // no key.
    if ((group == kGroupKeys || group == kGroupKeysBank1) && m_selectedKey >= 0 && m_selectedKey < kMouseButtonCount)
        r.keys = 1u << m_selectedKey;
    if (group == kGroupKeys && m_fireValueChanged) {
        r.fire = true;
        m_fireValueChanged = 0;
    }
    if (group == kGroupPower) {
        const struct { int* flag; PowerItem item; } items[] = {
            {&m_sleepTimeDirty, kPowerSleep}, {&m_pdTimeDirty, kPowerDownTime},
            {&m_sensorOptionsDirty, kPowerSensor}, {&m_lodDirty, kPowerLiftOff}};
        // Only the items marked dirty are requested, and several changes can go together in one
        // request.
        for (const auto& entry : items) {
            if (*entry.flag)
                r.power |= entry.item;
            *entry.flag = 0;
        }
    }
    if (group == kGroupMotionWake) {
        // Requested whether or not the dirty flag was set, unlike the power items above.
        r.power |= kPowerMoveWake;
        m_moveWakeDirty = 0;
    }
    return r;
}

// Clearing m_timerArmed is what lets EndRun start the timer again after the last run.
void MousePage::StopStatusTimer()
{
    if (!BridgeOn() && m_hwnd) {
        KillTimer(m_hwnd, kStatusTimerId);
        m_timerArmed = 0;
    }
}

// The flags are consumed even when the run cannot start at once; the request then waits in
// m_pending.
void MousePage::StartApply(int full)
{
    StopStatusTimer();
    LaunchOrQueue(TakeRequest(full != 0));
}

// Does nothing during a run: what is unwritten then goes with the next BeginRun. Otherwise the
// changes are moved out of m_unwritten before the launch, and if the launch is refused they wait
// in m_pending, so they are not lost.
void MousePage::RetryUnwrittenChanges()
{
    if (m_unwritten.Empty() || m_runActive)
        return;
    StopStatusTimer();
    const ApplyRequest again = m_unwritten;
    m_unwritten = ApplyRequest();
    LaunchOrQueue(again);
}

// The gate for new runs. It starts the request only when no run is active, no device is loading
// and m_busy is free. In the other cases the request waits in m_pending, a single slot that
// suffices because earlier waiting changes were merged first.
void MousePage::LaunchOrQueue(ApplyRequest request)
{
    if (!m_pending.Empty()) {   // changes that waited go with this one
        request.Merge(m_pending);
        m_pending = ApplyRequest();
    }
    if (m_runActive) {
        m_pending = request;
        // The worker reads this flag through the callback given to RunApply.
        m_changesWaiting = true;
        return;
    }
    if (DeviceLoading()) {
        m_pending = request;   // started when the device is loaded
        m_changesWaiting = true;
        return;
    }
    int expected = 0;
    // Claims the page in one step, only if m_busy is 0. The claim is held until EndRun clears it.
    if (!m_busy.compare_exchange_strong(expected, 1)) {
        // The page is setting its own controls: start as soon as it is done.
        m_pending = request;
        m_changesWaiting = true;
        // Posted rather than called, so that the code now setting the controls can return and
        // release m_busy first. If the page is still busy at the kick, another one is posted from
        // here.
        if (EnsureRunWindow())
            PostMessageW(m_runWindow, kRunKick, 0, 0);
        return;
    }
    BeginRun(request);
}

// Gathers what the worker needs at the moment of the start. The configuration is copied, so edits
// made during the run do not change what is being written. The device settings are not part of the
// job; the worker uses the page's own m_device.
ApplyJob MousePage::MakeJob(const ApplyRequest& request)
{
    ApplyJob job;
    job.request = request;
    job.config = m_config;
    // The profile shown on the page decides, not the number stored in the record.
    job.config.curporfile = std::clamp(m_curProfile, 0, kProfileCount - 1);
    if (m_macroStore)
        job.store.m_groups = m_macroStore->m_groups;
    job.linkType = m_linkType ? *m_linkType : 1;
    job.bridge = BridgeOn();
    std::copy(std::begin(m_deviceSyncIds), std::end(m_deviceSyncIds), std::begin(job.bridgeSyncIds));
    job.profileFromDevice = m_profileFromDevice != 0;
    job.selectedKey = m_selectedKey;
    return job;
}

// Entered with the page already claimed, either by LaunchOrQueue or by EndRun, which keeps the
// claim between two runs. The callers have emptied m_pending beforehand.
void MousePage::BeginRun(const ApplyRequest& request)
{
    m_busy = 1;
    m_runActive = true;
    m_changesWaiting = false;
    // What failed before goes with every run: a run that renews the id has
    // written it.
    ApplyRequest run = request;
    run.Merge(m_unwritten);
    m_unwritten = ApplyRequest();
    m_fullApply = run.full ? 1 : 0;
    EnableMoreButton(false);   // no import or reset under a run
    m_job = MakeJob(run);
    // Needs the finished job, and must be stored in m_device before the thread starts using it.
    m_writeTimes = ApplyWriteTimes(m_job);
    m_device.writeTimes = m_writeTimes;
    ShowApplyProgress(m_fullApply, 1);
    if (EnsureRunWindow())
        m_runThread = CreateThread(nullptr, 0, MouseApplyThread, this, 0, nullptr);
    if (!m_runThread) {
        // Covers both a missing window and a failed thread start. The request is kept for the next
        // run, and the outcome is reset because EndRun would otherwise judge this run by the
        // previous one's result.
        m_unwritten.Merge(run);   // nothing was written
        m_outcome = ApplyOutcome();
        EndRun();
    }
}

// Runs on the worker thread. It writes m_outcome and posts its end as the last step; the page
// reads the outcome only after joining the thread.
DWORD WINAPI MousePage::MouseApplyThread(LPVOID param)
{
    auto* page = static_cast<MousePage*>(param);
    page->m_outcome = RunApply(page->m_job, page->m_device, [page] { return page->m_changesWaiting.load(); });
    PostMessageW(page->m_runWindow, kRunFinished, 0, 0);
    return 0;
}

// Joins the thread before touching its outcome. TakeOutcome must precede EndRun: it puts failed
// changes into m_unwritten, and a waiting run started by EndRun picks them up from there.
void MousePage::OnRunFinished()
{
    if (!m_runThread)
        return;
    WaitForSingleObject(m_runThread, INFINITE);
    CloseHandle(m_runThread);
    m_runThread = nullptr;
    TakeOutcome(m_outcome);
    EndRun();
}

void MousePage::TakeOutcome(const ApplyOutcome& outcome)
{
    // Comes first, so that a zero written for an old owed clear is replaced if this run brings a
    // new id for the same profile.
    RetryIdClears();
    const int p = outcome.profile;
    if (outcome.idsRead)
        std::copy(std::begin(outcome.deviceSyncIds), std::end(outcome.deviceSyncIds), std::begin(m_deviceSyncIds));
    if (outcome.profileFromDeviceUsed)
        m_profileFromDevice = 0;
    if (outcome.profileAdopted)
        SelectProfile(p);
    // Values read from the device go into both the record and the controls. One outside its range
    // is skipped, since these numbers serve as indexes.
    if (outcome.readBack) {
        if (outcome.ledMode >= 0 && outcome.ledMode < kLedModeCount) {
            m_curLedMode = outcome.ledMode;
            m_config.led[p][0].curselmode = outcome.ledMode;
            SelectLedMode(outcome.ledMode);
        }
        if (outcome.dpiStage >= 0 && outcome.dpiStage < kDpiSlotCount) {
            m_config.adv[p].cruseldpi = outcome.dpiStage;
            SelectDpiSlot(outcome.dpiStage);
        }
        if (outcome.rateOption >= 0 && outcome.rateOption < kReportRateOptions) {
            m_config.adv[p].rateusbvalue = outcome.rateOption;
            SelectReportRate(outcome.rateOption);
        }
    }
    if (outcome.bridgeRefresh) {
        SelectLedMode(m_curLedMode);
        SelectDpiSlot(m_config.adv[p].cruseldpi);
        RefreshKeyTexts();
        if (m_selectedKeyButton)
            OpenKeyPopup();
        SelectProfile(p);
    }
    // New ids are stored before a failure clears them, so a run that renewed its id and still
    // failed leaves 0 for its profile.
    RenewSyncIdsInFiles(outcome);
    if (outcome.failed) {
        // The job's request already includes what earlier runs left unwritten, so those changes
        // are kept as well.
        m_unwritten.Merge(m_job.request);
        ForgetSyncIds(outcome);
    }
    SaveConfigInBackground();
}

// The record takes the id even when the file does not. With no device folder there is no file to
// write, which counts as success.
bool MousePage::StoreSyncId(int profile, uint16_t id)
{
    m_config.profileSyncIds[profile] = id;
    if (m_deviceFolder.IsEmpty())
        return true;
    if (!IniFile(FeatureIniPath()).WriteNumber(L"RANDOM", L"Profile" + std::to_wstring(profile), id))
        return false;
    // Any successful write replaces the old id, so the owed clear is settled: for profile 2, bit 4
    // is removed. An entry that reaches 0 is erased by RetryIdClears.
    if (const auto owed = m_idClearsOwed.find(m_deviceFolder.GetData()); owed != m_idClearsOwed.end())
        owed->second &= ~(1u << profile);   // the file holds this profile's id now
    return true;
}

void MousePage::RenewSyncIdsInFiles(const ApplyOutcome& outcome)
{
    if (!outcome.renewed)
        return;
    // A new id of 0 means that the profile got none, and its stored id stays.
    for (int n = 0; n < kProfileSyncIdCount; ++n)
        if (outcome.newIds[n] != 0)
            StoreSyncId(n, outcome.newIds[n]);
}

// After a failed run the device may hold part of the profile, and even the
// stored id: the stored id becomes 0, "none yet", so that the next full run,
// also after a restart, writes the whole profile. A keys-only run concerned
// the keys of every profile. A clear the file does not take is owed: told
// once, and written again until it is there (RetryIdClears).
void MousePage::ForgetSyncIds(const ApplyOutcome& outcome)
{
    // Looked up before the loop, because StoreSyncId can remove owed bits. The error is shown only
    // if no folder owed a clear before.
    const bool owedBefore = std::any_of(m_idClearsOwed.begin(), m_idClearsOwed.end(),
                                        [](const auto& entry) { return entry.second != 0; });
    unsigned owed = 0;
    // Failed writes are collected as bits: profiles 0 and 2 give 1 + 4 = 5.
    for (int n = 0; n < kProfileCount; ++n)
        if ((m_job.request.keysOnly || n == outcome.profile) && !StoreSyncId(n, 0))
            owed |= 1u << n;
    if (!owed)
        return;
    m_idClearsOwed[m_deviceFolder.GetData()] |= owed;
    if (!owedBefore)
        m_helper.ShowError(m_hwnd, m_helper.idSaveErrText);
}

// Goes through all folders with owed clears, not just the current device's. Each profile is
// settled by itself: from 5, a successful write for profile 0 leaves 4 and the entry stays.
void MousePage::RetryIdClears()
{
    for (auto it = m_idClearsOwed.begin(); it != m_idClearsOwed.end();) {
        const IniFile feature(it->first + L"/Config/DeviceFeature.ini");
        for (int n = 0; n < kProfileCount; ++n)
            if ((it->second & (1u << n)) && feature.WriteNumber(L"RANDOM", L"Profile" + std::to_wstring(n), 0))
                it->second &= ~(1u << n);
        it = it->second ? std::next(it) : m_idClearsOwed.erase(it);
    }
}

// The file still holds the old id in this case, so a configuration just read from it would bring
// back an id that was meant to be forgotten.
void MousePage::KeepOwedIdClears()
{
    const auto owed = m_idClearsOwed.find(m_deviceFolder.GetData());
    if (owed == m_idClearsOwed.end())
        return;
    for (int n = 0; n < kProfileCount; ++n)
        if (owed->second & (1u << n))
            m_config.profileSyncIds[n] = 0;
}

// Ends the display of a run, then either starts the waiting changes or releases the page.
// Everything after the early return is left to the last run of such a chain.
void MousePage::EndRun()
{
    const int p = std::clamp(m_curProfile, 0, kProfileCount - 1);
    m_ledRefreshing = 1;
    SelectComboItem(L"btn_MouseLed_LedMode", m_config.led[p][0].curselmode);
    m_ledRefreshing = 0;
    // Must come before ShowWriteFailure, because it hides the same controls and clears
    // m_failureShown.
    ShowApplyProgress(0, 0);
    if (m_outcome.failed) {
        ShowWriteFailure();
        // The early retry counts as used only if the timer was really set. After that, further
        // failures wait for the regular status tick until a run succeeds.
        if (!m_soonRetryUsed && m_runWindow && SetTimer(m_runWindow, kSoonRetryTimer, kSoonRetryMs, nullptr))
            m_soonRetryUsed = true;
    } else {
        m_soonRetryUsed = false;
    }
    m_runActive = false;
    // m_busy stays 1 from one run to the next, so nothing can claim the page in between. The slot
    // is emptied before the start so that the same changes do not run twice.
    if (!m_pending.Empty()) {
        const ApplyRequest next = m_pending;
        m_pending = ApplyRequest();
        BeginRun(next);
        return;
    }
    m_busy = 0;
    EnableMoreButton(true);
    // The reload comes after m_busy is released, as it is refused while a run holds the page. The
    // flag is cleared first, so that a new refusal can set it again.
    if (m_reloadDeferred) {
        m_reloadDeferred = false;
        ReloadDevice();
    }
    if (!BridgeOn() && !m_timerArmed && m_hwnd) {
        m_timerArmed = 1;
        SetTimer(m_hwnd, kStatusTimerId, kStatusTimerMs, nullptr);
    }
}

// Must run on the window's thread and pump its messages: the end of a run and the device's answer
// arrive as messages, and without dispatching them the loop would not end.
bool MousePage::WaitForApplyIdle(DWORD boundMs)
{
    const DWORD start = GetTickCount();
    while (m_runActive || !m_pending.Empty() || DeviceLoading()) {
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is
        // 0x20, or 32 ms.
        const DWORD spent = GetTickCount() - start;
        if (spent >= boundMs)
            return false;
        if (!m_runActive && !DeviceLoading()) {   // waiting changes: start them now
            LaunchOrQueue(ApplyRequest());
            if (!m_runActive)
                return false;   // the page is busy with its own controls
            continue;
        }
        // Wakes for a message as well as for the thread's end. The handle is read anew in each
        // round, since a dispatched message may have closed it or started another run.
        if (m_runThread)
            MsgWaitForMultipleObjects(1, &m_runThread, FALSE, boundMs - spent, QS_ALLINPUT);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, boundMs - spent, QS_ALLINPUT);
        MSG msg;
        // The queue is emptied completely, because the wait above returns only for input that is
        // new since the last look.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    WaitForConfigSave();  // the run's save, written on the worker
    return true;
}

// Switches between no progress, the small progress of a settings run and the full-window display
// of a full run. Each call also ends the failure notice, which shares gif_vertical and text_apply
// with the progress.
void MousePage::ShowApplyProgress(int full, int show)
{
    auto set = [this](const wchar_t* name, bool visible) {
        if (CControlUI* c = FindCtl(name))
            c->SetVisible(visible);
    };
    m_failureShown = false;
    if (!show) {
        for (const wchar_t* name : {L"gif_vertical", L"apply_progress", L"ring", L"text_apply", L"tranWnd"})
            set(name, false);
        return;
    }
    // Set each time, as ShowWriteFailure leaves its own text in this control.
    if (CControlUI* text = FindCtl(L"text_apply"))
        text->SetText(L"Mouse_Applying");
    set(L"gif_vertical", true);
    set(L"apply_progress", !full);
    if (full) {
        if (CControlUI* c = FindCtl(L"tranWnd_setting"); c && c->IsVisible())
            c->SetVisible(false);
        if (m_pm)
            PlaceWindowMask(*m_pm, MaskReach::WholeWindow);
        for (const wchar_t* name : {L"tranWnd", L"ring", L"text_apply"})
            set(name, true);
    } else {
        set(L"ring", false);
        set(L"text_apply", false);
    }
}

// Where the progress was: the run's changes did not all reach the device;
// they go with the next run.
void MousePage::ShowWriteFailure()
{
    if (CControlUI* text = FindCtl(L"text_apply")) {
        text->SetText(L"Mouse_NotWritten");
        text->SetVisible(true);
    }
    if (CControlUI* panel = FindCtl(L"gif_vertical"))
        panel->SetVisible(true);
    // Set even if the controls are missing, so the state does not depend on the skin.
    m_failureShown = true;
}

void MousePage::DismissWriteFailure()
{
    // The guard protects a running progress: it uses the same two controls, and ShowApplyProgress
    // has cleared the flag by then.
    if (!m_failureShown)
        return;
    m_failureShown = false;
    for (const wchar_t* name : {L"gif_vertical", L"text_apply"})
        if (CControlUI* c = FindCtl(name))
            c->SetVisible(false);
}

// BeginRun disables the button, and EndRun enables it only when no waiting run follows.
void MousePage::EnableMoreButton(bool enabled)
{
    if (CControlUI* more = FindCtl(L"btn_Mouse_More"))
        more->SetEnabled(enabled);
}
