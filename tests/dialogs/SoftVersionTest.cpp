// The version window against a real HTTP server on the loopback interface.
#include "shell/SoftVersion.h"

#include "shell/AppExit.h"
#include "shell/ModalBoxHook.h"
#include "shell/ShellOpen.h"

#include "LoopbackHttpServer.h"
#include "support/TempFolder.h"
#include "support/PumpMessages.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Drives the version window through its controls while a loopback HTTP server plays the update
// server and a temporary folder plays the program's folder. SetUp hooks message boxes and
// application exit, so a box's text lands in boxes and an exit request only raises exits. The
// tests write local version files that point at the server, click buttons by name, then compare
// labels, collected boxes and files on disk. TearDown takes the hooks off before it destroys the
// window.
class SoftVersionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is made, because duilib loads layouts and images from this path.
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
        // Answering IDOK at once keeps a modal box from blocking a test that has no user to close
        // it. The title check here covers each box the hook receives.
        SetModalBoxHook([this](const ModalBoxRequest& request) {
            boxes.push_back(request.message);
            EXPECT_EQ(request.title, L"提示框");
            return IDOK;
        });
        SetApplicationExitHandler([this] { ++exits; });
        window = SoftVersion::Make(nullptr);
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown,
        // which then finds hwnd null.
        ASSERT_NE(window, nullptr);
        hwnd = window->GetHWND();
        window->m_folder = folder.Folder();
        std::filesystem::create_directories(folder.Root() / L"Version");
    }
    void TearDown() override
    {
        // The box and exit hooks capture the fixture, and one test's shell handler captures a
        // local vector that is gone by now, so all three are cleared before messages are pumped
        // again.
        SetModalBoxHook(nullptr);
        SetApplicationExitHandler(nullptr);
        SetShellOpenHandler(nullptr);
        // A test may already have closed the window, as the upgrader test does, so the handle is
        // looked up before it is used.
        if (SoftVersion::FromHandle(hwnd))
            DestroyWindow(hwnd);
        PumpMessagesUntil([&] { return SoftVersion::FromHandle(hwnd) == nullptr; }, std::chrono::milliseconds(2000));
    }
    void Click(const wchar_t* name) { EXPECT_TRUE(UITestDriver(window->m_pm).Click(name)) << name; }
    std::wstring Label() { return window->m_pm.FindControl(L"lab_IndexVersion")->GetText().str(); }
    // Fixes the installed version at 1.0.0. The address is narrowed one character at a time and
    // put into the JSON unescaped, so it has to be ASCII without quotes or backslashes.
    void WriteLocalVersion(const std::wstring& address)
    {
        folder.Write(L"Version\\LocalVersion.json",
                          "{\"LocalVersion\":{\"CurVersion\":\"1.0.0\",\"SeverCenterURL\":\"" +
                              std::string(address.begin(), address.end()) + "\"}}");
    }
    bool Exists(const std::wstring& name) { return std::filesystem::exists(folder.Root() / name); }
    uintmax_t Size(const std::wstring& name) { return std::filesystem::file_size(folder.Root() / name); }

    TempFolder folder;
    LoopbackHttpServer server;
    // Valid only while the window exists; TearDown works from hwnd and does not touch this
    // pointer.
    SoftVersion* window = nullptr;
    HWND hwnd = nullptr;
    std::vector<std::wstring> boxes;
    int exits = 0;
};

}  // namespace

TEST_F(SoftVersionTest, VersionsBeforeAndAfterTheDownload)
{
    // No version file exists yet, so the check raises one box and both versions are shown as 0.
    Click(L"btn_IndexVersion");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"文件不存在"}));
    EXPECT_EQ(Label(), L"当前版本0，最新版本：0");

    boxes.clear();
    server.Serve("/SeverVersion.json", "{\"SeverVersion\":{\"MaxVersion\":\"1.0.1\"}}");
    WriteLocalVersion(server.Address("/SeverVersion.json"));
    // The download has to come before the check, which reads the description from the folder:
    // 1.0.0 comes from the local file, 1.0.1 from the downloaded one.
    Click(L"btn_DownVersion");
    EXPECT_TRUE(boxes.empty());
    Click(L"btn_IndexVersion");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Label(), L"当前版本1.0.0，最新版本：1.0.1");
}

// The window opens with this build's version as the installed one; the
// versions the files give replace it once they are read.
TEST_F(SoftVersionTest, OpensWithTheVersionOfThisBuild)
{
    auto shown = [this](const wchar_t* name) { return window->m_pm.FindControl(name)->GetText().str(); };
    // Without this, an empty build version would match an empty label.
    ASSERT_STRNE(SoftVersion::BuildVersion(), L"");
    EXPECT_EQ(shown(L"lab_CurVersion"), SoftVersion::BuildVersion());
    EXPECT_EQ(shown(L"lab_MaxVersion"), L"—");

    server.Serve("/SeverVersion.json", "{\"SeverVersion\":{\"MaxVersion\":\"1.0.1\"}}");
    const std::wstring address = server.Address("/SeverVersion.json");
    folder.Write(L"Version\\LocalVersion.json", "{\"LocalVersion\":{\"CurVersion\":\"0.9.7\",\"SeverCenterURL\":\"" +
                                                    std::string(address.begin(), address.end()) + "\"}}");
    Click(L"btn_DownVersion");
    // The download click already reads the local file, so the installed version changes before the
    // check button is pressed.
    EXPECT_EQ(shown(L"lab_CurVersion"), L"0.9.7");
    Click(L"btn_IndexVersion");
    EXPECT_EQ(shown(L"lab_MaxVersion"), L"1.0.1");
}

TEST_F(SoftVersionTest, AFailedDownloadIsReportedAndKeepsTheEarlierDescription)
{
    // No later step writes 0.9, so finding it at the end shows that the failed downloads left this
    // file alone.
    folder.Write(L"SeverVersion.json", "{\"SeverVersion\":{\"MaxVersion\":\"0.9\"}}");
    const std::wstring addresses[] = {
        server.Address("/nothing-here.json"),        // 404
        L"http://update.example.com/SeverVersion.json",  // not secure, not local
        L"0",                                       // no local version file's address
    };
    for (const std::wstring& address : addresses) {
        boxes.clear();
        WriteLocalVersion(address);
        Click(L"btn_DownVersion");
        EXPECT_EQ(boxes, (std::vector<std::wstring>{L"下载失败"})) << std::string(address.begin(), address.end());
        EXPECT_FALSE(Exists(L"SeverVersion.json.part"));
    }
    EXPECT_EQ(server.Requests(), 1);  // the refused addresses were never asked
    Click(L"btn_IndexVersion");
    EXPECT_EQ(Label(), L"当前版本1.0.0，最新版本：0.9");
}

TEST_F(SoftVersionTest, DownloadToFolderWritesExactlyWhatCame)
{
    std::string body(1300, '\0');
    // The factor 7 has no common divisor with 256, so all byte values occur, zero and line ends
    // included: byte 0 is 0, byte 37 is 259 - 256 = 3. A text-mode write or a cut at the first
    // zero would show.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7);
    server.Serve("/files/data.bin", body);
    // The result is the given folder plus the last part of the address, here data.bin; an empty
    // string means failure.
    const std::wstring target = window->DownloadToFolder(server.Address("/files/data.bin"), folder.Path(L"123\\"));
    EXPECT_EQ(target, folder.Path(L"123\\data.bin"));
    ASSERT_TRUE(Exists(L"123\\data.bin"));
    EXPECT_EQ(Size(L"123\\data.bin"), 1300u);
    {
        std::ifstream in(folder.Root() / L"123" / L"data.bin", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);
    }

    // A missing file, or a name that is not a plain file name, leaves nothing.
    EXPECT_EQ(window->DownloadToFolder(server.Address("/files/gone.bin"), folder.Path(L"123\\")), L"");
    EXPECT_FALSE(Exists(L"123\\gone.bin"));
    EXPECT_FALSE(Exists(L"123\\gone.bin.part"));
    // A backslash does not separate URL parts, so the text after the last slash is a name that
    // would climb out of the 123 folder if it were joined to it.
    EXPECT_EQ(window->DownloadToFolder(server.Address("/files/..\\..\\evil.bin"), folder.Path(L"123\\")), L"");
    EXPECT_FALSE(Exists(L"evil.bin"));

    boxes.clear();
    window->m_testDownloadAddress = server.Address("/files/data.bin");
    TNotifyUI click;  // the button is hidden in the layout: its notification still works
    click.sType = L"click";
    click.pSender = window->m_pm.FindControl(L"btn_TempBtn");
    window->OnClick(click);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SoftVersionTest, MissingUpgraderKeepsTheProgramRunning)
{
    Click(L"btn_StartUpdata");
    EXPECT_EQ(boxes, (std::vector<std::wstring>{L"找不到 Upgrade.exe"}));
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(SoftVersionTest, StartedUpgraderTakesTheExitRoad)
{
    const std::wstring standIn = GetModuleFolder().str() + L"\\upgrade_standin.exe";
    ASSERT_TRUE(CopyFileW(standIn.c_str(), folder.Path(L"Upgrade.exe").c_str(), FALSE));
    Click(L"btn_StartUpdata");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(PumpMessagesUntil([&] { return Exists(L"upgraded.txt") && !IsWindow(hwnd); }));
}

TEST_F(SoftVersionTest, InternetCheckAnswers)
{
    Click(L"btn_Online");
    // The answer depends on the machine's network, so either text passes; the fatal check on the
    // count protects the index below.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0] == L"有网" || boxes[0] == L"无网") << std::string(boxes[0].begin(), boxes[0].end());
}

TEST_F(SoftVersionTest, TheDocumentButtonOpensOnlyAPdfBesideTheProgramOrASecureAddress)
{
    std::vector<std::wstring> opened;
    // Records the target and reports success, so nothing is really opened.
    SetShellOpenHandler([&](const ShellOpenRequest& request) {
        opened.push_back(request.target);
        return true;
    });
    CControlUI* button = window->m_pm.FindControl(L"btn_OpenPdf");
    // The rows share one folder and run in order: UserManual.pdf is refused while it is missing
    // and opened once the second row has created it.
    struct Case {
        const wchar_t* text;
        bool createFile;
        std::wstring opens;  // empty: nothing
    } cases[] = {
        {L"UserManual.pdf", false, L""},
        {L"UserManual.pdf", true, folder.Path(L"UserManual.pdf")},
        {L"https://www.example.com/manual.pdf", false, L"https://www.example.com/manual.pdf"},
        {L"http://www.example.com/manual.pdf", false, L""},
        {L"cmd.exe", true, L""},
        {L"..\\outside.pdf", false, L""},
        {L"", false, L""},
    };
    for (const Case& c : cases) {
        opened.clear();
        // cmd.exe is created too, so its refusal rests on the name and not on a missing file.
        if (c.createFile)
            folder.Write(c.text, "%PDF-1.4");
        // The button's text is the document to open, so changing the text selects the case.
        button->SetText(c.text);
        Click(L"btn_OpenPdf");
        EXPECT_EQ(opened, c.opens.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.opens}) << c.text;
    }
}
