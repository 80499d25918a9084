// The page's apply runs: one run at a time, changes made meanwhile kept and
// written when it ends, files saved on the window's thread.
#include "mouse/page/MousePage.h"

#include "base/IniFile.h"
#include "support/ProtocolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class PageApplyTest : public SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_root = fs::current_path() / "test_tmp" / (std::string("page_") + info->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "MouseA");
        fs::copy("res/MouseSkev/MouseA/Config", m_root / "MouseA" / "Config", fs::copy_options::recursive);
        page.m_deviceFolder = (m_root / "MouseA").wstring().c_str();
        page.m_config.ReadDeviceFeature(page.m_deviceFolder.GetData());
        ASSERT_TRUE(page.m_config.LoadJson(page.m_deviceFolder.GetData()));
        for (int n = 0; n < 4; ++n)
            page.m_config.profileSyncIds[n] = static_cast<uint16_t>(200 + n);
        page.m_linkType = &linkType;
        mouse.SetSyncId(0, 1);   // the device holds something else
    }
    void TearDown() override
    {
        EXPECT_TRUE(page.WaitForApplyIdle(20000));
        SimulatedDeviceTest::TearDown();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    size_t Count(int command, int argument = -1) const
    {
        size_t n = 0;
        for (const auto& r : mouse.SetReports())
            n += r[3] == command && (argument < 0 || r[5] == argument);
        return n;
    }
    int DeviceStage0Register() const
    {
        const auto table = mouse.Object(6, 0);
        return table[2] | table[3] << 8;
    }
    std::wstring FeatureIni() const
    {
        return page.m_deviceFolder.GetData() + std::wstring(L"/Config/DeviceFeature.ini");
    }
    int FileSyncId(int profile) const
    {
        return IniFile(FeatureIni()).Number(L"RANDOM", L"Profile" + std::to_wstring(profile));
    }

    int linkType = 1;
    MousePage page;
    fs::path m_root;
};

} // namespace

TEST_F(PageApplyTest, ADpiChangeMadeDuringAFullRunReachesTheDevice)
{
    page.m_forceWrite = 1;
    page.StartApply(1);
    ASSERT_TRUE(page.ApplyRunning());
    EXPECT_EQ(page.m_busy.load(), 1);

    // the user drags the DPI slider while the profile is written
    for (int gear : {5, 9, 12}) {
        page.m_config.adv[0].slots[0].gearIndex = gear;
        page.OnApplySettings(6, 0, true);
    }
    ASSERT_TRUE(page.WaitForApplyIdle(20000));

    EXPECT_EQ(DeviceStage0Register(), page.m_config.feature.gearRegister.at(12));
    EXPECT_EQ(Count(6), 2u) << "one write by the full run, one for the coalesced drags";
    EXPECT_EQ(mouse.SyncId(0), page.m_config.profileSyncIds[0]);
    EXPECT_EQ(FileSyncId(0), page.m_config.profileSyncIds[0]);
    EXPECT_EQ(page.m_busy.load(), 0);
    EXPECT_EQ(page.m_forceWrite, 0);
}

TEST_F(PageApplyTest, ARequestWhileBusyKeepsTheRunningKindAndItsFlags)
{
    page.m_applyGroup = 6;
    page.StartApply(0);
    ASSERT_TRUE(page.ApplyRunning());
    page.m_keysOnly = 1;   // a bound macro changed meanwhile
    page.StartApply(1);
    EXPECT_EQ(page.m_fullApply, 0) << "the running run stays partial";
    ASSERT_TRUE(page.WaitForApplyIdle(20000));
    EXPECT_GE(Count(4), 1u) << "the keys-only run followed";
    EXPECT_EQ(page.m_keysOnly, 0);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(FileSyncId(n), page.m_config.profileSyncIds[n]) << n;
}

TEST_F(PageApplyTest, ThePageOwnUpdatesNeverClearARunsHold)
{
    page.m_applyGroup = 9;
    page.StartApply(0);
    ASSERT_TRUE(page.ApplyRunning());
    page.SelectDpiSlot(2);
    page.SelectProfile(0);
    page.SelectLedMode(1);
    page.SelectReportRate(1);
    EXPECT_EQ(page.m_busy.load(), 1);
    EXPECT_FALSE(page.ReloadDevice()) << "a reload waits for the run";
    ASSERT_TRUE(page.WaitForApplyIdle(20000));
    EXPECT_EQ(page.m_busy.load(), 0);
    EXPECT_GE(Count(0x81), 1u) << "the deferred reload read the status";
}

TEST_F(PageApplyTest, EveryRunSavesTheConfigurationWhole)
{
    page.m_config.adv[1].firevalue = 77;
    page.m_applyGroup = 7;
    page.StartApply(0);
    ASSERT_TRUE(page.WaitForApplyIdle(20000));
    MouseConfig saved;
    ASSERT_TRUE(saved.LoadJson(page.m_deviceFolder.GetData()));
    EXPECT_EQ(saved.adv[1].firevalue, 77);
    for (const auto& entry : fs::directory_iterator(m_root / "MouseA" / "Config"))
        EXPECT_EQ(entry.path().extension().string().find("tmp"), std::string::npos) << entry.path();
}

// A failed run forgets the profile's id. When DeviceFeature.ini does not take
// the cleared id (another program holds it), the page says so once, keeps the
// id forgotten, also through a reload of the device, and writes the file again
// until it holds the clear.
TEST_F(PageApplyTest, AClearedIdTheFileRefusesIsToldAndWrittenAgain)
{
    std::vector<std::wstring> notices;
    page.m_helper.showNotice = [&](HWND, const CDuiString&, const CDuiString& text, const CDuiString&) {
        notices.emplace_back(text.GetData());
    };
    ASSERT_TRUE(IniFile(FeatureIni()).WriteNumber(L"RANDOM", L"Profile0", 200));
    mouse.SetSyncId(0, 200);   // device, file and page agree
    HANDLE held = CreateFileW(FeatureIni().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    for (int run = 0; run < 2; ++run) {   // a second failure is not told again
        mouse.FailNextWrites(1);
        page.m_applyGroup = 6;
        page.StartApply(0);
        ASSERT_TRUE(page.WaitForApplyIdle(20000));
        EXPECT_EQ(page.m_config.profileSyncIds[0], 0);
        EXPECT_EQ(FileSyncId(0), 200) << "the file is held";
    }
    // (the chip's DPI table, in the same file, tells its own failed save)
    const auto idNotices = [&] {
        return std::count(notices.begin(), notices.end(), std::wstring(page.m_helper.idSaveErrText.GetData()));
    };
    EXPECT_EQ(idNotices(), 1);

    page.ReloadDevice();
    ASSERT_TRUE(page.WaitForApplyIdle(20000));
    EXPECT_NE(page.m_config.profileSyncIds[0], 200) << "the reload took the file's stale id";

    CloseHandle(held);
    page.ReloadDevice();   // the next load writes what is owed
    ASSERT_TRUE(page.WaitForApplyIdle(20000));
    EXPECT_NE(FileSyncId(0), 200);
    EXPECT_EQ(FileSyncId(0), page.m_config.profileSyncIds[0]);
    EXPECT_EQ(idNotices(), 1);
}
