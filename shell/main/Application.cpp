#include "shell/main/Application.h"

#include "shell/AppExit.h"
#include "shell/Startup.h"
#include "shell/main/MainWnd.h"

#include <cwchar>
#include <iterator>


int RunApplication(HINSTANCE instance, PCWSTR cmdLine, const ApplicationOptions& options)
{
    const std::wstring folder = ProgramFolder();
    StartupConfig config = ReadStartupConfig(folder);
    if (!options.skinFolder.empty())
        config.resPath = options.skinFolder;
    wcsncpy(g_MutexName, config.instanceName.c_str(), std::size(g_MutexName) - 1);

    HANDLE mutex = nullptr;
    if (ClaimSingleInstance(g_MutexName, &mutex) == InstanceState::AnotherRuns) {
        RaiseRunningInstance(g_MutexName);
        return 0;
    }
    // The first instance keeps its mutex until the process ends.

    g_ResPath = L"./" + config.resPath;
    CPaintManagerUI::SetInstance(instance);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + config.resPath.c_str()).GetData());
    SetCurrentDirectoryW(folder.c_str());

    auto* window = new CQENMainWnd(cmdLine ? cmdLine : L"");
    window->m_bridgeLink = options.bridgeLink;
    if (!window->Create(nullptr, g_MutexName, kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight))
        return 0;  // a window that failed has released its object
    window->CenterWindow();
    // Every road out of the program (tray menu, boxes, dialogs) ends it as
    // the main window does.
    SetApplicationExitHandler([window] { window->ExitApp(); });
    CPaintManagerUI::MessageLoop();
    SetApplicationExitHandler(nullptr);
    return 0;
}
