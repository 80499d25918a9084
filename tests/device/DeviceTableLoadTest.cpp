// Loading the device table from res\Home\Icons\Ndevice.zip of a program
// folder: extraction, the table, the probe and the error log.
#include "TestArchive.h"

#include "device/FindDev.h"
#include "device/ZipArchive.h"
#include "support/SimulatedMouse.h"

namespace fs = std::filesystem;

namespace {

// Shared by the settings file that SetUp writes and the test archives, so that their entries can
// be extracted. Tests also search the log for it, as it must not be written there.
constexpr char kPassword[] = "KqWmzrTbHlAvEnPsd";

// Both records have the same Vid and folder and differ in Pid, isUSB and name, so a plugged 0xA7E1
// may connect record 0 only.
const std::string kTable = R"({"NDevice":[
    {"DevType":1,"Vid":"3A7C","Pid":"A7E1","isUSB":1,"DevName":"Wired","DevFolder":"MouseA"},
    {"DevType":1,"Vid":"3A7C","Pid":"A7E2","isUSB":0,"DevName":"Receiver","DevFolder":"MouseA"}]})";

// Each test gets a program folder holding just the settings file. The archive and the log are left
// to the test, because their absence is a case of its own.
class DeviceTableLoad : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        WriteTestFile(folder_ / "res" / "Home" / "DeviceTable.ini",
                      std::string("[Package]\r\nPassword=") + kPassword + "\r\n");
    }
    fs::path Icons() const { return folder_ / "res" / "Home" / "Icons"; }
    fs::path Log() const { return folder_ / "res" / "file_error.txt"; }
    void Load() { finder.LoadDeviceTable(folder_.wstring()); }
    // The wired mouse of kTable's record 0.
    void PlugWired()
    {
        // The ids equal the hexadecimal texts of record 0, and the product string equals its
        // DevName.
        SimulatedMouse::LinkDesc wired;
        wired.vendorId = 0x3A7C;
        wired.productId = 0xA7E1;
        wired.product = L"Wired";
        mouse.Plug(SimulatedMouse::Link::Wired, wired);
    }

    // The order matters: installed refers to mouse, so mouse has to be constructed before it and
    // destroyed after it.
    SimulatedMouse mouse;
    SimulatedMouse::Installation installed{mouse};
    FindDev finder;
};

TEST_F(DeviceTableLoad, ExtractsEveryEntryReadsTheTableAndProbesIt)
{
    // The entry in img needs its subfolder created, and the one that begins with a parent step has
    // to end up inside Icons as b.png.
    WriteTestZip(Icons() / "Ndevice.zip", {{"img/a.png", "png", kPassword},
                                           {"Ndevice.json", kTable, kPassword},
                                           {"..\\b.png", "b", kPassword, 0}});
    // A filled log shows the difference between writing over the start and truncating: its size
    // must still be 200 afterwards.
    WriteTestFile(Log(), std::string(200, '#'));
    // Load itself probes for devices, so the mouse has to be plugged in before it.
    PlugWired();

    Load();
    ASSERT_EQ(finder.devices.size(), 2u);
    EXPECT_EQ(finder[0].isUSB, 1);
    EXPECT_EQ(finder[0].connected, 1);
    EXPECT_EQ(finder[1].connected, 0);
    EXPECT_EQ(finder[1].Pid, std::vector<int32_t>{0xA7E2});
    EXPECT_EQ(ReadTestFile(Icons() / "img" / "a.png"), "png");
    EXPECT_EQ(ReadTestFile(Icons() / "b.png"), "b");
    EXPECT_EQ(g_ZipLastError, kZipOk);

    // The log is written from its start, one line per entry, and not cut.
    const std::string log = ReadTestFile(Log());
    size_t lines = 0;
    // at moves one past each match, so the next search does not find the same line again.
    for (size_t at = 0; (at = log.find("[2.1]ERROR:GetLastError:", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 3u);
    // rfind with position 0 can match at the start only, which makes this a prefix check.
    EXPECT_EQ(log.rfind("[2.1]ERROR:GetLastError:", 0), 0u);
    EXPECT_EQ(log.size(), 200u);
    // The [2.2] line belongs to an entry that fails to extract, as in
    // TableIsTakenOnlyFromAVerifiedExtraction.
    EXPECT_EQ(log.find("[2.2]"), std::string::npos);
    EXPECT_EQ(log.find(kPassword), std::string::npos);
}

TEST_F(DeviceTableLoad, ADamagedElementKeepsTheRecordsBeforeIt)
{
    WriteTestZip(Icons() / "Ndevice.zip", {{"Ndevice.json", R"({"NDevice":[
        {"DevType":1,"Vid":"3A7C","Pid":"A7E1","isUSB":1,"DevName":"Wired","DevFolder":"MouseA"},
        {"DevType":1,"Width":"wide"}]})", kPassword}});
    PlugWired();

    Load();
    ASSERT_EQ(finder.devices.size(), 1u);
    EXPECT_EQ(finder[0].DevFolder, L"MouseA");
    // The shortened table is still probed.
    EXPECT_EQ(finder[0].connected, 1);
}

// The receiver stays record 1 when record 0 is refused, and the refused
// record opens no device, not even its own.
TEST_F(DeviceTableLoad, ARefusedRecordMovesNoOtherIntoItsPlace)
{
    WriteTestZip(Icons() / "Ndevice.zip", {{"Ndevice.json", R"({"NDevice":[
        {"DevType":1,"Vid":"3A7C","Pid":"A7E1","isUSB":1,"DevName":"Wired","DevFolder":"..\\Set"},
        {"DevType":1,"Vid":"3A7C","Pid":"A7E2","isUSB":0,"DevName":"Receiver","DevFolder":"MouseA"}]})", kPassword}});
    // The plugged mouse has the very ids the refused record names, so connected staying 0 below
    // shows that the record no longer matches.
    PlugWired();

    Load();
    ASSERT_EQ(finder.devices.size(), 2u);
    EXPECT_EQ(finder[0].isUSB, 1);
    EXPECT_EQ(finder[0].DevFolder, L"");
    EXPECT_EQ(finder[0].connected, 0);
    EXPECT_EQ(finder[1].isUSB, 0);
    EXPECT_EQ(finder[1].DevFolder, L"MouseA");
}

TEST_F(DeviceTableLoad, MissingArchiveLogsAndLeavesTheTableEmpty)
{
    // The log has to exist beforehand, since loading does not create it (see the next test).
    WriteTestFile(Log(), "");
    Load();
    EXPECT_TRUE(finder.devices.empty());
    EXPECT_EQ(ReadTestFile(Log()).rfind("[1] ERROR:65536", 0), 0u);
}

TEST_F(DeviceTableLoad, WithoutTheLogFileNothingIsLogged)
{
    // There is no archive either, so there is an error to report, and still no file appears.
    Load();
    EXPECT_FALSE(fs::exists(Log()));
}

TEST_F(DeviceTableLoad, TableIsTakenOnlyFromAVerifiedExtraction)
{
    // A copy left by an earlier run, and an archive under another password.
    WriteTestFile(Icons() / "Ndevice.json", kTable);
    // Only the table's entry has the other password. x.png can be extracted, which shows that one
    // failed entry does not stop the rest.
    WriteTestZip(Icons() / "Ndevice.zip", {{"Ndevice.json", kTable, "OtherPasswordXYZW"}, {"x.png", "x", kPassword}});
    WriteTestFile(Log(), "");
    Load();
    EXPECT_TRUE(finder.devices.empty());
    // The old copy is gone as well, so a failed extraction cannot fall back on a table from an
    // earlier run.
    EXPECT_FALSE(fs::exists(Icons() / "Ndevice.json"));
    EXPECT_NE(ReadTestFile(Log()).find("[2.2] ERROR:zrt:4096"), std::string::npos);
    EXPECT_EQ(ReadTestFile(Log()).find(kPassword), std::string::npos);
    EXPECT_EQ(ReadTestFile(Icons() / "x.png"), "x");
}

TEST_F(DeviceTableLoad, ShippedTableListsTheWiredMouseAndItsReceiver)
{
    // The archive and its password setting as the build ships them.
    fs::create_directories(Icons());
    // The source path is relative, so the test has to run from the directory that contains res.
    fs::copy_file(fs::path("res") / "Home" / "Icons" / "Ndevice.zip", Icons() / "Ndevice.zip");
    // SetUp has already written this file, and copy_file without an overwrite option fails when
    // the target exists.
    fs::remove(folder_ / "res" / "Home" / "DeviceTable.ini");
    fs::copy_file(fs::path("res") / "Home" / "DeviceTable.ini", folder_ / "res" / "Home" / "DeviceTable.ini");
    Load();
    ASSERT_EQ(finder.devices.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const DeviceRecord& r = finder[i];
        EXPECT_EQ(r.DevType, 1);
        EXPECT_EQ(r.DevFolder, L"MouseA");
        EXPECT_EQ(r.isUSB, i == 0 ? 1 : 0);
        EXPECT_EQ(r.DevCmpStr, 1);
        ASSERT_EQ(r.Vid.size(), 1u);
        ASSERT_EQ(r.Pid.size(), 1u);
        // Image names are relative to Icons, so the archive must bring the pictures along with the
        // table.
        EXPECT_TRUE(fs::exists(Icons() / fs::path(r.NormalImage)));
        EXPECT_TRUE(fs::exists(Icons() / fs::path(r.HotImage)));
        EXPECT_TRUE(fs::exists(Icons() / fs::path(r.PushedImage)));
    }
    // Same vendor, different product: the Pid is what separates the mouse from its receiver.
    EXPECT_EQ(finder[0].Vid, finder[1].Vid);
    EXPECT_NE(finder[0].Pid, finder[1].Pid);
}

} // namespace
