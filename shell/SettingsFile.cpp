#include "shell/SettingsFile.h"

#include "shell/Startup.h"

std::wstring SettingsFilePath()
{
    return ProgramFolder() + L"\\res\\Set.ini";
}
