// How the application ends, hides to the notification area, and hands over to
// the companion updater.
#include "shell/main/MainWnd.h"

#include "shell/BridgeProcess.h"
#include "shell/ShellEnv.h"
#include "shell/UpdateLauncher.h"
#include "shell/UpdateQuery.h"

// An apply run that is under way saves the configuration it wrote when it
// ends; it is waited for (bounded) so that the saved file holds its outcome.
// Every save runs on this thread and writes a whole new file.
void CQENMainWnd::SaveConfigWhenIdle()
{
    MouseStopKeyRecording();
    MouseWaitForApplyIdle(kApplyWaitBoundMs);
    MouseSaveConfig();
}

void CQENMainWnd::ExitApp()
{
    // The wait above handles messages: a second request meanwhile is the same exit.
    if (m_exiting)
        return;
    m_exiting = true;
    SaveConfigWhenIdle();
    m_trayIcon.DeleteTrayIcon();
    m_fonts.RemoveAll();
    AdoptBridgeProcess();  // a start still under way ends first
    KillBridgeProcesses(BridgeProgramPath(Env().ProgramFolder()));
    ::PostQuitMessage(0);
}

void CQENMainWnd::HideToTray()
{
    SaveConfigWhenIdle();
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
