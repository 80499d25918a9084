/*
 * Runs the version window: button clicks are routed by control name to methods that read version
 * files, download, or start other programs. DownloadVersion reads the local version file for the
 * installed version and the server address, then fetches the description into the folder;
 * ShowVersions later reads that file for the latest version. The two steps share only m_folder and
 * the version members, where "0" stands for a value not read yet. The window object owns itself
 * and is deleted with its last message.
 */
#include "shell/SoftVersion.h"

#include "shell/AppExit.h"
#include "shell/HttpDownload.h"
#include "shell/InternetCheck.h"
#include "shell/ModalBoxHook.h"
#include "shell/NamedHandlers.h"
#include "shell/SettingRules.h"
#include "shell/ShellOpen.h"
#include "shell/VersionFiles.h"

#include <algorithm>
#include <cwctype>

namespace {

constexpr wchar_t kCaption[] = L"提示框";
constexpr wchar_t kDefaultTestDownload[] = L"https://www.example.com/index.html";
constexpr wchar_t kNotRead[] = L"0";       // a version no file gave yet
constexpr wchar_t kUnknownShown[] = L"—";  // what the window shows for it

// Sizes of what the window downloads.
constexpr long long kMaxDescriptionBytes = 64 * 1024;
constexpr long long kMaxTestDownloadBytes = 64LL << 20;

// A folder of that name does not count as a file.
bool FileExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The length check comes first, so that stepping back from the end cannot leave the text.
// "Manual.PDF" with ".pdf" compares only the last four characters and matches.
bool EndsWithNoCase(const std::wstring& text, const std::wstring& end)
{
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<ptrdiff_t>(end.size()),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

}  // namespace

// Cuts the path at its last backslash: "C:\App\Mouse.exe" gives "C:\App". Callers add their own
// separator.
CDuiString GetModuleFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    const size_t slash = folder.rfind(L'\\');
    if (slash != std::wstring::npos)
        folder.resize(slash);
    return folder.c_str();
}

SoftVersion::SoftVersion() : m_folder(GetModuleFolder().str()), m_testDownloadAddress(kDefaultTestDownload) {}

SoftVersion* SoftVersion::Make(HWND owner)
{
    auto* window = new SoftVersion();
    if (!window->Create(owner, L"透明窗口演示", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572)) {
        // A creation that fails partway can already have run OnFinalMessage, which deletes the
        // object; a plain delete could then free it twice.
        DeleteIfAlive(window);
        return nullptr;
    }
    window->CenterWindow();
    return window;
}

const wchar_t* SoftVersion::BuildVersion()
{
    // The empty wide literal makes the joined literal wide, so the macro has to be a string
    // literal itself. The returned pointer stays valid for the whole run.
    return L"" MOUSE_BUILD_VERSION;
}

void SoftVersion::OnCreated()
{
    ShowVersionValues();
}

// Only the display replaces "0": before any file is read the labels show the build's version and a
// dash, while the members keep "0".
void SoftVersion::ShowVersionValues()
{
    const CDuiString installed = m_curVersion == kNotRead ? CDuiString(BuildVersion()) : m_curVersion;
    const CDuiString latest = m_maxVersion == kNotRead ? CDuiString(kUnknownShown) : m_maxVersion;
    if (CControlUI* label = m_pm.FindControl(L"lab_CurVersion"))
        label->SetText(installed);
    if (CControlUI* label = m_pm.FindControl(L"lab_MaxVersion"))
        label->SetText(latest);
}

// The base class finishes first, as no member may be touched after the delete. This requires an
// object made with new, as in Make.
void SoftVersion::OnFinalMessage(HWND hWnd)
{
    WindowImplBase::OnFinalMessage(hWnd);
    delete this;
}

void SoftVersion::OnClick(TNotifyUI& msg)
{
    // A new button needs its layout name and its method in this table.
    static const NamedHandler<SoftVersion> kClicks[] = {
        {L"closebtn", &SoftVersion::CloseWindow},         {L"btn_Online", &SoftVersion::CheckOnline},
        {L"btn_DownVersion", &SoftVersion::DownloadVersion}, {L"btn_IndexVersion", &SoftVersion::ShowVersions},
        {L"btn_StartUpdata", &SoftVersion::StartUpgrade}, {L"btn_TempBtn", &SoftVersion::TestDownload},
        {L"btn_OpenPdf", &SoftVersion::OpenDocument},
    };
    if (msg.pSender)
        CallNamedHandler(*this, kClicks, msg.pSender->GetName());
}

void SoftVersion::Tell(const wchar_t* text)
{
    ShowPlainMessageBox(m_hWnd, text, kCaption, MB_OK);
}

void SoftVersion::CloseWindow()
{
    Close(0);
}

bool SoftVersion::OnEscapeKey()
{
    CloseWindow();
    return true;
}

void SoftVersion::CheckOnline()
{
    Tell(InternetLooksConnected() ? L"有网" : L"无网");
}

void SoftVersion::ReadLocalVersion(const std::wstring& path)
{
    // The reader works on std::wstring, so the members are copied out and back. Starting from the
    // current values keeps whatever the reader leaves unchanged.
    std::wstring cur = m_curVersion.str(), url = m_serverUrl.str();
    ReadLocalVersionFile(path, cur, url);
    m_curVersion = cur.c_str();
    m_serverUrl = url.c_str();
}

void SoftVersion::ReadServerVersion(const std::wstring& path)
{
    std::wstring latest = m_maxVersion.str();
    ReadServerVersionFile(path, latest);
    m_maxVersion = latest.c_str();
}

// The description is fetched into the folder; a refused address or a failed
// transfer is reported and leaves an earlier description in place.
void SoftVersion::DownloadVersion()
{
    // Must precede the download, because this file supplies m_serverUrl, which starts as "0".
    ReadLocalVersion(m_folder + L"\\Version\\LocalVersion.json");
    ShowVersionValues();
    DownloadLimits limits;
    limits.maxBytes = kMaxDescriptionBytes;
    if (DownloadToFile(m_serverUrl.str(), m_folder + L"\\SeverVersion.json", limits) != DownloadResult::Done)
        Tell(L"下载失败");
}

// A missing description is reported, but the labels are still refreshed from the values already
// held.
void SoftVersion::ShowVersions()
{
    const std::wstring path = m_folder + L"\\SeverVersion.json";
    if (FileExists(path))
        ReadServerVersion(path);
    else
        Tell(L"文件不存在");
    if (CControlUI* label = m_pm.FindControl(L"lab_IndexVersion"))
        label->SetText(VersionLabelText(m_curVersion.str(), m_maxVersion.str()).c_str());
    ShowVersionValues();
}

// The upgrader replaces the program's files: the program ends through its
// usual exit steps once the upgrader runs.
void SoftVersion::StartUpgrade()
{
    // On failure both the window and the program stay open, so the user can go on working.
    if (!ShellOpen(nullptr, m_folder + L"\\Upgrade.exe", SW_SHOWNORMAL)) {
        Tell(L"找不到 Upgrade.exe");
        return;
    }
    Close(0);
    RequestApplicationExit();
}

// An address that yields no file name is turned down before a folder is made or anything is
// fetched.
std::wstring SoftVersion::DownloadToFolder(const std::wstring& address, const std::wstring& folder)
{
    const std::wstring name = PlainFileNameOfAddress(address);
    if (name.empty())
        return {};
    // The result is ignored because the call also fails when the folder exists; if it could not be
    // made, the download has nowhere to write and fails. Only the last folder level is created.
    CreateDirectoryW(folder.c_str(), nullptr);
    DownloadLimits limits;
    limits.timeoutMs = 60000;
    limits.maxBytes = kMaxTestDownloadBytes;
    // Joined without a separator, hence the backslash required at the end of folder: "C:\App\123\"
    // and "index.html" give "C:\App\123\index.html".
    const std::wstring target = folder + name;
    return DownloadToFile(address, target, limits) == DownloadResult::Done ? target : std::wstring();
}

void SoftVersion::TestDownload()
{
    if (DownloadToFolder(m_testDownloadAddress, m_folder + L"\\123\\").empty())
        Tell(L"下载失败");
}

// The button names a document beside the program (a PDF file) or a secure web
// address; nothing else is opened.
void SoftVersion::OpenDocument()
{
    CControlUI* button = m_pm.FindControl(L"btn_OpenPdf");
    if (!button)
        return;
    const std::wstring text = button->GetText().str();
    if (IsSecureWebAddress(text)) {
        ShellOpen(m_hWnd, text, SW_SHOW);
        return;
    }
    const std::wstring path = m_folder + L"\\" + text;
    // The text must come back unchanged from PlainFileNameOfAddress, end in .pdf in either case
    // and name an existing file; otherwise the click does nothing.
    if (!text.empty() && text == PlainFileNameOfAddress(text) && EndsWithNoCase(text, L".pdf") && FileExists(path))
        ShellOpen(m_hWnd, path, SW_SHOW);
}
