// The dialogs the main window opens: the settings window, the close dialog
// and the version window.
#include "shell/main/MainWnd.h"

void CQENMainWnd::OpenSettingWindow() {}

void CQENMainWnd::OnCloseButtonClick() {}

void CQENMainWnd::OpenVersionWindow() {}
