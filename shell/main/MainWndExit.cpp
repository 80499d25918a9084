// How the application ends (also with the session), hides to the
// notification area, and hands over to the companion updater.
#include "shell/main/MainWnd.h"

#include "base/WindowMessages.h"

#include "shell/BridgeProcess.h"
#include "shell/ShellEnv.h"
#include "shell/UpdateLauncher.h"
#include "shell/UpdateQuery.h"

// An apply run that is under way saves the configuration it wrote when it
// ends; it is waited for (bounded) so that the saved file holds its outcome.
// Every save runs on this thread and writes a whole new file.
void CQENMainWnd::SaveConfigWhenIdle(DWORD boundMs)
{
    MouseStopKeyRecording();
    MouseWaitForApplyIdle(boundMs);
    MouseSaveConfig();
}

void CQENMainWnd::ExitApp()
{
    // The wait above handles messages: a second request meanwhile is the same exit.
    if (m_exiting)
        return;
    m_exiting = true;
    SaveConfigWhenIdle(kApplyWaitBoundMs);
    m_trayIcon.DeleteTrayIcon();
    m_fonts.RemoveAll();
    AdoptBridgeProcess();  // a start still under way ends first
    KillBridgeProcesses(BridgeProgramPath(Env().ProgramFolder()));
    ::PostQuitMessage(0);
}

void CQENMainWnd::HideToTray()
{
    SaveConfigWhenIdle(kApplyWaitBoundMs);
    m_hidden = 1;
    ShowWindow(false, false);
}

LRESULT CQENMainWnd::OnCheckUpdate(WPARAM wParam, LPARAM, bool&)
{
    if ((wParam == 1 || CheckForUpdate(Env().ProgramFolder())) && !LaunchAutoUpdate())
        ShowMsgBox(m_hWnd, OthersText(L"Msg_Title").c_str(), OthersText(L"Set_UpdateErr").c_str(), nullptr,
                   OthersText(L"Msg_OK").c_str());
    return 0;
}

// The session ends (log-off, shut-down, restart). Before the program agrees,
// the change made last reaches the mouse and the configuration file: a
// request still in the queue starts its run, the run ends and the file is
// written, within the time the system gives a program to answer. Once the
// session really ends the program exits as from its menu; when the end is
// called off it goes on.
LRESULT CQENMainWnd::OnQueryEndSessionMsg(WPARAM, LPARAM, bool& handled)
{
    FinishForSessionEnd();
    handled = true;
    return TRUE;
}

LRESULT CQENMainWnd::OnEndSessionMsg(WPARAM wParam, LPARAM, bool& handled)
{
    if (wParam) {
        FinishForSessionEnd();
        ExitApp();
    }
    handled = true;
    return 0;
}

void CQENMainWnd::FinishForSessionEnd()
{
    MSG msg;
    while (::PeekMessageW(&msg, m_hWnd, WM_ApplySettings, WM_ApplySettings, PM_REMOVE))
        ::DispatchMessageW(&msg);
    SaveConfigWhenIdle(kSessionEndWaitMs);
}
