// Exit and hiding.
#include "shell/main/MainWnd.h"

void CQENMainWnd::ExitApp()
{
    MouseSaveConfig();
    Close();
}

void CQENMainWnd::HideToTray()
{
    MouseSaveConfig();
    m_hidden = 1;
    ShowWindow(false, false);
}
