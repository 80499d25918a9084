// The more-menu: export, import and reset of the whole configuration, the
// files they check before anything is replaced, and the road to the mouse.
#include "PageWindowFixture.h"

#include "support/DiskRoomGuard.h"
#include "base/IniFile.h"
#include "device/DeviceCommands.h"
#include "support/FakeShellEnv.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads in binary mode, so comparisons see the exact bytes. A file that cannot be opened gives an
// empty string.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The unnamed stream closes at the end of the statement, so the file is complete before the page
// reads it. Existing contents are replaced.
void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The three texts differ so that a test can tell which action reported the failure.
const wchar_t kImportErr[] = L"The file could not be imported.";
const wchar_t kExportErr[] = L"The configuration could not be exported.";
const wchar_t kResetErr[] = L"The default configuration could not be restored.";

} // namespace

// Replaces the file dialogs and the notices, so that the menu actions run without a user. Answers
// are put into env beforehand, and the notices and the writes to the mouse are read afterwards.
class PageFilesTest : public PageWindowTest {
protected:
    void SetUp() override
    {
        PageWindowTest::SetUp();
        // Installed before the page opens, so the shell calls of the page meet the prepared
        // answers from the start.
        guard = std::make_unique<ShellEnvGuard>(env);
        page.m_langTexts.push_back({L"Error", L"Error"});
        page.m_langTexts.push_back({L"ImportErr", kImportErr});
        page.m_langTexts.push_back({L"ExportErr", kExportErr});
        page.m_langTexts.push_back({L"ResetErr", kResetErr});
        FillMacroStore();
        OpenPage();
        page.m_deviceName = L"Mouse A";
        // Checks the owner and the title of each notice as it comes, then keeps its text. The
        // tests therefore compare texts alone.
        page.m_helper.showNotice = [this](HWND owner, const CDuiString& title, const CDuiString& text,
                                          const CDuiString&) {
            EXPECT_EQ(owner, host->GetHWND());
            EXPECT_EQ(title, CDuiString(L"Error"));
            notices.push_back(text.GetData());
        };
        ASSERT_TRUE(host->Settle());
        // Clears what opening the page wrote, so that Sent() reports the writes of the test
        // itself.
        mouse.ClearLog();
    }
    void TearDown() override
    {
        // Takes the replacement away before the base class closes the window, and while env, which
        // it refers to, still exists.
        guard.reset();
        PageWindowTest::TearDown();
    }
    fs::path ConfigFile() const { return fs::path(DeviceFolder()) / "Config" / "MouseConfig.json"; }
    fs::path FeatureIni() const { return fs::path(DeviceFolder()) / "Config" / "DeviceFeature.ini"; }
    // Reads the ids of the four profiles, Profile0 to Profile3, from the file at each call. Two
    // results can thus be compared as before and after.
    std::vector<int> FileIds() const
    {
        std::vector<int> ids;
        for (int n = 0; n < 4; ++n)
            ids.push_back(IniFile(FeatureIni().wstring()).Number(L"RANDOM", L"Profile" + std::to_wstring(n)));
        return ids;
    }
    // Chooses an item of the more-menu as the user does.
    void Choose(const wchar_t* item)
    {
        ASSERT_TRUE(ui->Click(L"btn_Mouse_More"));
        // The pointer is checked before it is used below, because the menu window deletes itself
        // when it closes.
        ASSERT_TRUE(CMenuWnd::IsAlive(page.m_moreMenu));
        {
            // Gone before the menu window deletes itself.
            UITestDriver menu(*page.m_moreMenu->GetManager());
            ASSERT_TRUE(menu.Click(item));
        }
        // Runs the chosen action and the writes it starts to their end, so a test can check the
        // results right after this call.
        ASSERT_TRUE(host->Settle());
    }
    // An exchange file of the current configuration under `name`.
    json Exchange(const std::wstring& name) const
    {
        json doc = json::parse(Read(ConfigFile()));
        doc["MouseName"] = json::array();
        for (wchar_t unit : name)
            doc["MouseName"].push_back(static_cast<int>(unit));
        return doc;
    }

    // The notices shown since the last call.
    std::vector<std::wstring> TakeNotices() { return std::exchange(notices, {}); }

    FakeShellEnv env;
    std::unique_ptr<ShellEnvGuard> guard;
    std::vector<std::wstring> notices;
};

TEST_F(PageFilesTest, ExportWritesTheNameAndChangesNothingElse)
{
    const fs::path out = m_root / "Mine.Mouse.Config";
    const std::string before = Read(ConfigFile());
    const auto ids = FileIds();
    env.saveAnswers = {out.wstring()};
    Choose(L"Export");
    ASSERT_TRUE(fs::exists(out));
    const json exported = json::parse(Read(out));
    EXPECT_EQ(exported["MouseName"], json({77, 111, 117, 115, 101, 32, 65}));
    EXPECT_EQ(exported["mouseconfig"], json::parse(before)["mouseconfig"]);
    // A capital M sorts before a small m in byte order, so the name comes ahead of the
    // configuration.
    EXPECT_LT(Read(out).find("\"MouseName\""), Read(out).find("\"mouseconfig\"")) << "keys in byte order";
    EXPECT_EQ(Read(ConfigFile()), before);
    EXPECT_EQ(FileIds(), ids);
    EXPECT_TRUE(Sent().empty()) << "nothing is written to the mouse";
    EXPECT_TRUE(TakeNotices().empty());

    // Cancelled: nothing; a source that is not a configuration: the notice.
    env.saveAnswers = {};
    Choose(L"Export");
    EXPECT_TRUE(TakeNotices().empty());
    // Cuts the source off in the middle of a list. The export has to parse it before it creates
    // the target, as no file may be left behind.
    Write(ConfigFile(), "{\"mouseconfig\": [1, 2");
    env.saveAnswers = {(m_root / "Broken.Mouse.Config").wstring()};
    Choose(L"Export");
    EXPECT_FALSE(fs::exists(m_root / "Broken.Mouse.Config"));
    EXPECT_EQ(TakeNotices(), std::vector<std::wstring>{kExportErr});
}

TEST_F(PageFilesTest, AnImportReplacesTheConfigurationAndReachesTheMouse)
{
    json doc = Exchange(L"MOUSE A");   // the name is compared without regard to case
    const int gear = GearWithText(page.m_config.feature, L"1600");
    ASSERT_GT(gear, 0);
    // This is a reference into the document, so the two assignments change what is written to the
    // file below. The second entry is the gear that is read back as gearIndex.
    auto& stage0 = doc["mouseconfig"]["mouseadv"][0]["ctrl_MouseAdv_Dpi0"];
    stage0[0] = 1;
    stage0[1] = gear;
    // The first entry belongs to profile 0, the second to profile 1 and so on, so the code is
    // looked for in keyMaps[0] later.
    doc["mouseconfig"]["mousekey"]["btn_MouseKey_Click3"][0] = 36;
    const fs::path file = m_root / "Shared.Mouse.Config";
    Write(file, doc.dump(4));
    const auto before = FileIds();
    // Gives the mouse the ids the page already has. What is found on the mouse afterwards then
    // comes from the import and not from a difference that existed before it.
    for (int n = 0; n < 3; ++n)
        mouse.SetSyncId(n, static_cast<uint16_t>(page.m_config.profileSyncIds[n]));
    env.openAnswers = {file.wstring()};

    Choose(L"Import");

    EXPECT_TRUE(TakeNotices().empty());
    // Read from disk into a separate object, to tell a replaced file from a page that merely shows
    // the new values.
    MouseConfig saved;
    ASSERT_TRUE(saved.LoadJson(DeviceFolder()));
    EXPECT_EQ(saved.adv[0].slots[0].gearIndex, gear) << "the imported file is the device's configuration";
    EXPECT_EQ(page.m_config.adv[0].slots[0].gearIndex, gear);
    EXPECT_EQ(page.m_config.keyMaps[0].at(L"btn_MouseKey_Click3").code, 36);
    const auto after = FileIds();
    // All four profiles get new ids, and the page has to hold the same ones as the file. An old id
    // would let a profile with new contents pass for the one written earlier.
    for (int n = 0; n < 4; ++n) {
        EXPECT_NE(after[n], before[n]) << n;
        EXPECT_EQ(after[n], page.m_config.profileSyncIds[n]) << n;
    }
    const auto table = mouse.Object(kCmdDpiStages, 0);
    // Stage 0 is in bytes 2 and 3, low byte first.
    EXPECT_EQ(table[2] | table[3] << 8, page.m_config.feature.gearRegister.at(gear)) << "the stage reached the mouse";
    EXPECT_EQ(mouse.SyncId(0), page.m_config.profileSyncIds[0]);
    // K_MAP counts from one and the mouse's key table from zero, hence the subtraction. The
    // brackets around the array keep the comma of its type from splitting the macro's arguments.
    EXPECT_NE(mouse.KeyEncoding(0, page.m_config.K_MAP[3] - 1), (std::array<uint8_t, 4>{}));
}

TEST_F(PageFilesTest, AFileThatIsNotAWholeConfigurationForThisMouseChangesNothing)
{
    const json good = Exchange(L"Mouse A");
    const std::string goodText = good.dump(4);
    // Works on a copy, so each row has one defect of its own and does not inherit those of the
    // rows before it.
    auto with = [&](const std::function<void(json&)>& change) {
        json doc = good;
        change(doc);
        return doc.dump(4);
    };
    // The rows go from bytes that do not parse, through a wrong name, to single defects deep in
    // the configuration. Erasing index 2 leaves two profiles, and erasing index 13 leaves thirteen
    // modes. The last two rows are about size and depth: over a million characters of padding, and
    // 200000 nested lists.
    const struct { const char* what; std::string bytes; } corpus[] = {
        {"empty", ""},
        {"truncated", goodText.substr(0, goodText.size() / 2)},
        {"not an object", "[1, 2, 3]"},
        {"another mouse", Exchange(L"Mouse B").dump(4)},
        {"no name", with([](json& d) { d.erase("MouseName"); })},
        {"name of texts", with([](json& d) { d["MouseName"] = {"M", "o"}; })},
        // Numbers that no int holds, after the whole name: none ends it.
        {"name unit -1e300", with([](json& d) { d["MouseName"].push_back(-1e300); })},
        {"name unit 1e300", with([](json& d) { d["MouseName"].push_back(1e300); })},
        {"no configuration", with([](json& d) { d.erase("mouseconfig"); })},
        {"two profiles", with([](json& d) { d["mouseconfig"]["mouseadv"].erase(2); })},
        {"13 lighting modes", with([](json& d) { d["mouseconfig"]["mouseled"][1].erase(13); })},
        {"a button missing", with([](json& d) { d["mouseconfig"]["mousekey"].erase("btn_MouseKey_Click0"); })},
        {"codes as texts", with([](json& d) { d["mouseconfig"]["mousekey"]["btn_MouseKey_Click0"] = {"a", "b", "c", "d"}; })},
        {"three key maps", with([](json& d) { d["mouseconfig"]["mousekey"]["btn_MouseKey_Click1"] = {1, 1, 1}; })},
        {"a stage as text", with([](json& d) { d["mouseconfig"]["mouseadv"][0]["ctrl_MouseAdv_Dpi0"] = "fast"; })},
        {"a short colour list", with([](json& d) { d["mouseconfig"]["mouseled"][0][0].erase("ctrl_MouseLed_Col6"); })},
        {"a macro link of numbers", with([](json& d) { d["mouseconfig"]["mousekeyMacro"]["btn_MouseKey_Click2"][0] = 7; })},
        {"no main section", with([](json& d) { d["mouseconfig"].erase("mousemain"); })},
        {"huge", with([](json& d) { d["padding"] = std::string(1100000, 'x'); })},
        {"deeply nested", std::string(200000, '[') + std::string(200000, ']')},
    };
    // Taken once for all rows. Since no row may change anything, a change made by one would show
    // up in the rows after it as well.
    const std::string before = Read(ConfigFile());
    const auto ids = FileIds();
    for (const auto& c : corpus) {
        const fs::path file = m_root / "Bad.Mouse.Config";
        Write(file, c.bytes);
        env.openAnswers = {file.wstring()};
        Choose(L"Import");
        EXPECT_EQ(Read(ConfigFile()), before) << c.what;
        // One notice for each refused file, with the text of the import.
        EXPECT_EQ(TakeNotices(), std::vector<std::wstring>{kImportErr}) << c.what;
        EXPECT_EQ(FileIds(), ids) << c.what;
        EXPECT_TRUE(Sent().empty()) << c.what;
        // A refused file must not leave a half-finished copy beside the configuration either.
        EXPECT_FALSE(fs::exists(ConfigFile().wstring() + L".tmp")) << c.what;
    }
    env.openAnswers = {};   // cancelled: no notice either
    Choose(L"Import");
    EXPECT_TRUE(TakeNotices().empty());
    EXPECT_EQ(Read(ConfigFile()), before);
}

TEST_F(PageFilesTest, ResetRestoresTheFactoryConfiguration)
{
    // The reset treats the current profile apart from the others, so a profile other than 0 is
    // chosen to tell the two apart.
    ASSERT_TRUE(ui->SelectItem(L"btn_Mouse_SelProfile", 1));
    ASSERT_TRUE(host->Settle());
    MacroRecord& macro = store.m_groups[0].macros[0];
    // Binds key 3 of profile 1 to a macro by the ids of the macro and its group. Saving then
    // counts the binding, and the count of 1 must fall back to 0 with the factory bindings.
    Binding(3, 1) = {4, 120, L"", macro.guid, store.m_groups[0].guid};
    page.SaveConfigAndMacros();
    ASSERT_EQ(macro.bindKeys, 1);
    ASSERT_TRUE(host->Settle());
    const IniFile set(SetIniPath());
    // The Reset section holds the values to go back to, and Set those in use. The sleep time
    // starts at 33 so that the 5 can be seen to arrive, while PDTime is given a 12 that must not
    // be copied.
    set.WriteText(L"Reset", L"LODHeight", L"1");
    set.WriteText(L"Reset", L"SleepTime", L"5");
    set.WriteText(L"Reset", L"PDTime", L"12");
    set.WriteText(L"Set", L"SleepTime", L"33");
    const IniFile feature(FeatureIni().wstring());
    // Three profiles get the same mark, so that the removal of one of them shows.
    for (const wchar_t* key : {L"0", L"1", L"2"})
        feature.WriteText(L"MacUsed", key, L"1");
    const auto ids = FileIds();
    // The save above may have told the host already, so the count starts again for the reset.
    host->bindingsChanged = 0;
    mouse.ClearLog();

    Choose(L"Reset");

    EXPECT_TRUE(TakeNotices().empty());
    const fs::path factory = fs::path(DeviceFolder()) / "Config" / "ResetMouseConfig.json";
    EXPECT_EQ(Read(ConfigFile()).empty(), false);
    MouseConfig expected;
    expected.ReadDeviceFeature(DeviceFolder());
    // Builds the expected result from the factory file by itself, apart from the page. The
    // features of the device are read first, as the page's configuration has them too.
    ASSERT_TRUE(expected.FromJson(json::parse(Read(factory))));
    EXPECT_EQ(page.m_config.keyMaps[1].at(L"btn_MouseKey_Click3").code,
              expected.keyMaps[1].at(L"btn_MouseKey_Click3").code);
    EXPECT_EQ(macro.bindKeys, 0) << "the macro follows the factory bindings";
    EXPECT_EQ(host->bindingsChanged, 1);
    // A missing key reads as empty text. Profile 1 was the current one when the reset was chosen.
    EXPECT_EQ(feature.Text(L"MacUsed", L"1"), L"") << "the current profile's key goes";
    EXPECT_EQ(feature.Text(L"MacUsed", L"0"), L"1");
    EXPECT_EQ(feature.Text(L"MacUsed", L"2"), L"1");
    EXPECT_EQ(set.Number(L"Set", L"LODHeight"), 1);
    EXPECT_EQ(set.Number(L"Set", L"SleepTime"), 5);
    EXPECT_NE(set.Number(L"Set", L"PDTime"), 12) << "the power-down time is the settings window's";
    EXPECT_EQ(page.m_config.power.SleepTime, 5);
    const auto after = FileIds();
    // New ids for all four profiles, as after an import, because the contents of each may have
    // changed.
    for (int n = 0; n < 4; ++n)
        EXPECT_NE(after[n], ids[n]) << n;
    EXPECT_FALSE(Sent().empty());
    // The profile chosen before the reset does not stay: the page moves to the one the factory
    // file names.
    EXPECT_EQ(page.m_curProfile, expected.curporfile) << "the factory's profile";
    EXPECT_EQ(mouse.SyncId(page.m_curProfile), page.m_config.profileSyncIds[page.m_curProfile])
        << "the profile was written whole";
}

TEST_F(PageFilesTest, AResetWithoutItsFactoryFileChangesNothing)
{
    // Without this file there is nothing to go back to. The reset has to notice that before it
    // changes the configuration, the ids or the mouse.
    fs::remove(fs::path(DeviceFolder()) / "Config" / "ResetMouseConfig.json");
    const std::string before = Read(ConfigFile());
    const auto ids = FileIds();
    Choose(L"Reset");
    EXPECT_EQ(TakeNotices(), std::vector<std::wstring>{kResetErr});
    EXPECT_EQ(Read(ConfigFile()), before);
    EXPECT_EQ(FileIds(), ids);
    EXPECT_TRUE(Sent().empty());
}

// A reset whose settings cannot be written to Set.ini (its temporary file
// cannot be made) restores the configuration, leaves Set.ini as it was and
// tells the user.
TEST_F(PageFilesTest, AResetWhoseSettingsCannotBeWrittenIsTold)
{
    const IniFile set(SetIniPath());
    // The two sleep times differ, so a write that got through would change the bytes compared
    // below.
    set.WriteText(L"Reset", L"SleepTime", L"5");
    set.WriteText(L"Set", L"SleepTime", L"33");
    const std::wstring path = SetIniPath();
    const std::string before = Read(path);
    // A directory under the temporary name keeps a file of that name from being created, so the
    // write fails before Set.ini itself is touched.
    fs::create_directory(path + L".tmp");
    Choose(L"Reset");
    // Removed before the checks, so a failed check does not leave the directory behind.
    fs::remove(path + L".tmp");
    EXPECT_EQ(TakeNotices(), std::vector<std::wstring>{page.m_helper.setSaveErrText.GetData()});
    EXPECT_EQ(Read(path), before);
    EXPECT_FALSE(Sent().empty()) << "the reset itself went on";
}

TEST_F(PageFilesTest, ImportAndResetWaitForNoRun)
{
    const fs::path file = m_root / "Shared.Mouse.Config";
    Write(file, Exchange(L"Mouse A").dump(4));
    page.m_forceWrite = 1;
    // Leaves a run under way for the whole loop: nothing settles the window before the last line
    // of the test.
    page.StartApply(1);
    ASSERT_TRUE(page.ApplyRunning());
    EXPECT_FALSE(ui->Click(L"btn_Mouse_More")) << "the menu is not offered under a run";
    const std::string before = Read(ConfigFile());
    for (const wchar_t* item : {L"Import", L"Reset"}) {
        // The answer is ready to be taken. If it is still in the list after the message, no dialog
        // was opened.
        env.openAnswers = {file.wstring()};
        MenuCmd command = {};
        wcscpy(command.szName, item);
        TNotifyUI msg;
        msg.sType = L"MyMenuClick";
        // Sends the command as the menu would, past the disabled button, so that the page's own
        // check is tested too. The message carries a pointer to the command, which therefore has
        // to live until Notify returns.
        msg.lParam = reinterpret_cast<LPARAM>(&command);
        page.Notify(msg);
        EXPECT_EQ(env.openAnswers.size(), 1u) << "no file was asked for";
        EXPECT_EQ(Read(ConfigFile()), before);
    }
    // Lets the run finish before the fixture is taken down.
    ASSERT_TRUE(host->Settle());
}

// A configuration file that cannot be written: the user is told once, the
// change stays with the page (a reload of the device does not bring back the
// older file) and the next save writes it.
TEST_F(PageFilesTest, AFailedSaveIsToldAndTheChangeWaitsForTheNextSave)
{
    const std::string before = Read(ConfigFile());
    // The file starts with profile 0, so the 2 chosen below shows whether a save got through.
    ASSERT_EQ(json::parse(before)["mouseconfig"]["mousemain"]["curporfile"], 0);
    {
        // Leaves no room on the disk until the end of this block, so that saves fail.
        DiskRoomGuard full(0);
        ASSERT_TRUE(ui->SelectItem(L"btn_Mouse_SelProfile", 2));
        ASSERT_TRUE(host->Settle());
        EXPECT_EQ(Read(ConfigFile()), before);
        EXPECT_EQ(TakeNotices(), std::vector<std::wstring>{page.m_helper.configSaveErrText.GetData()});

        page.SaveConfig();  // still failing: told once only
        EXPECT_TRUE(TakeNotices().empty());
        // A reload normally takes the configuration from the file, which still says 0. The page
        // has to prefer the change it could not save.
        ASSERT_TRUE(page.ReloadDevice());
        ASSERT_TRUE(host->Settle());
        EXPECT_EQ(page.m_config.curporfile, 2) << "the page keeps what it could not save";
        EXPECT_EQ(Read(ConfigFile()), before);
    }
    // There is room again, and no control was touched since: the waiting 2 itself is written.
    page.SaveConfig();
    EXPECT_EQ(json::parse(Read(ConfigFile()))["mouseconfig"]["mousemain"]["curporfile"], 2);
    EXPECT_TRUE(TakeNotices().empty());
}

// A change that could not be saved stays its own device's: a switch to
// another device and back writes it into its own file, never the other
// device's configuration, and a save of the other device does not forget it.
TEST_F(PageFilesTest, AnUnsavedChangeStaysWithItsOwnDevice)
{
    const fs::path other = m_root / "MouseB";
    fs::create_directories(other);
    // Both devices start from the same configuration, with profile 0. A different number in either
    // file can then be traced to one change.
    fs::copy(fs::path(DeviceFolder()) / "Config", other / "Config", fs::copy_options::recursive);
    const fs::path otherFile = other / "Config" / "MouseConfig.json";
    auto profileIn = [](const fs::path& file) {
        return json::parse(Read(file))["mouseconfig"]["mousemain"]["curporfile"].get<int>();
    };
    // The folder has to be set before the reload, which reads the device it names. A failed ASSERT
    // leaves this lambda and not the test.
    auto switchTo = [&](const std::wstring& folder) {
        page.m_deviceFolder = folder.c_str();
        ASSERT_TRUE(page.ReloadDevice());
        ASSERT_TRUE(host->Settle());
    };
    ASSERT_EQ(profileIn(ConfigFile()), 0);
    {
        DiskRoomGuard full(0);
        ASSERT_TRUE(ui->SelectItem(L"btn_Mouse_SelProfile", 2));
        ASSERT_TRUE(host->Settle());
        EXPECT_EQ(TakeNotices(), std::vector<std::wstring>{page.m_helper.configSaveErrText.GetData()});
    }
    switchTo(other.wstring());
    EXPECT_EQ(page.m_config.curporfile, 0) << "the other device shows its own file";
    // The second device takes 1 where the first has 2 waiting, so a change that ends up in the
    // wrong file is recognised by its number.
    ASSERT_TRUE(ui->SelectItem(L"btn_Mouse_SelProfile", 1));
    ASSERT_TRUE(host->Settle());
    EXPECT_EQ(profileIn(otherFile), 1) << "the other device saves its own change";
    // Saving the second device must not write to the first one's file.
    EXPECT_EQ(profileIn(ConfigFile()), 0);

    // No save is asked for here: coming back to the device is enough to have its waiting change
    // written.
    switchTo(DeviceFolder());
    EXPECT_EQ(page.m_config.curporfile, 2) << "the first device's change came back with it";
    EXPECT_EQ(profileIn(ConfigFile()), 2) << "and is written into its own file";
    EXPECT_EQ(profileIn(otherFile), 1);
    EXPECT_TRUE(TakeNotices().empty());
}

// An imported file replaces a change that could not be saved: the reload that
// follows the import does not write the pending change over it.
TEST_F(PageFilesTest, AnImportReplacesAChangeThatCouldNotBeSaved)
{
    // Made before the change, so it carries profile 0 and can be told from the 2 that waits.
    const fs::path file = m_root / "Shared.Mouse.Config";
    Write(file, Exchange(L"Mouse A").dump(4));
    ASSERT_EQ(page.m_config.curporfile, 0);
    {
        DiskRoomGuard full(0);
        ASSERT_TRUE(ui->SelectItem(L"btn_Mouse_SelProfile", 2));
        ASSERT_TRUE(host->Settle());
        EXPECT_EQ(TakeNotices(), std::vector<std::wstring>{page.m_helper.configSaveErrText.GetData()});
    }
    // The disk has room again by now, so a waiting change could be written as well. The import has
    // to discard it instead.
    env.openAnswers = {file.wstring()};
    Choose(L"Import");
    ASSERT_TRUE(host->Settle());
    EXPECT_TRUE(TakeNotices().empty());
    EXPECT_EQ(page.m_config.curporfile, 0) << "the imported configuration holds";
    // The file is checked as well as the page, since a late save of the old change would show up
    // here.
    EXPECT_EQ(json::parse(Read(ConfigFile()))["mouseconfig"]["mousemain"]["curporfile"], 0);
}
