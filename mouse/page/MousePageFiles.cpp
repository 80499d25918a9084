// Export and import of a mouse's configuration as a *.Mouse.Config file,
// with the file dialogs of the shell's seam.
#include "mouse/page/PageOptionHelpers.h"

#include "base/JsonGuard.h"
#include "base/Trace.h"
#include "macro/MacroJson.h"
#include "mouse/page/ConfigExchange.h"
#include "shell/MsgWnd.h"
#include "shell/ShellEnv.h"

namespace {

// Filter of both dialogs: its text, then its pattern.
constexpr wchar_t kFilter[] = L"Config Flie(*.Mouse.Config)\0*.Mouse.Config\0";
constexpr wchar_t kDefaultExtension[] = L"Config";

bool ReadDocument(const std::wstring& path, nlohmann::json& doc, std::string& why)
{
    std::string bytes;
    if (!ReadSmallFile(path, kMaxConfigFileBytes, bytes)) {
        why = "cannot be read or is too large";
        return false;
    }
    return ParseJsonGuarded(bytes, doc, why);
}

} // namespace

void MousePageHelper::ShowError(HWND owner, const CDuiString& text) const
{
    if (showNotice)
        showNotice(owner, errorTitle, text, okText);
    else
        ShowMsgBox(owner, errorTitle, text, nullptr, okText);
}

bool MousePageHelper::ExportMouseConfig(HWND owner, const CDuiString& deviceName, const CDuiString& sourcePath)
{
    std::wstring target;
    if (!Env().ChooseSaveFile(owner, kFilter, kDefaultExtension, target) || target.empty())
        return false;
    nlohmann::json source, exported;
    std::string why;
    if (!ReadDocument(sourcePath.GetData(), source, why) ||
        !MakeExportDocument(source, deviceName.GetData(), exported)) {
        Trace("export: the configuration file " + (why.empty() ? std::string("is not a configuration") : why) + "\n");
        ShowError(owner, exportErrText);
        return false;
    }
    if (!WriteFileWhole(target, MacroFileText(exported))) {
        ShowError(owner, exportErrText);
        return false;
    }
    return true;
}

bool MousePageHelper::ImportMouseConfig(HWND owner, const CDuiString& deviceName, const CDuiString& destPath)
{
    std::wstring chosen;
    if (!Env().ChooseOpenFile(owner, kFilter, chosen) || chosen.empty())
        return false;
    std::string bytes, why;
    nlohmann::json doc;
    std::wstring name;
    bool ok = ReadSmallFile(chosen, kMaxConfigFileBytes, bytes) && ParseJsonGuarded(bytes, doc, why);
    ok = ok && ReadExchangeName(doc, name) && SameDeviceName(name, deviceName.GetData());
    // The file must be a whole configuration before it may replace the
    // device's: the reader would take a damaged one only in part.
    ok = ok && IsWholeConfiguration(doc, why);
    ok = ok && WriteFileWhole(destPath.GetData(), bytes);
    if (!ok) {
        if (!why.empty())
            Trace("import refused: " + why + "\n");
        ShowError(owner, importErrText);
    }
    return ok;
}
