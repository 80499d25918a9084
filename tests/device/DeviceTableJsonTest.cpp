// Ndevice.json into DeviceRecords: field conversions, defaults and the
// record-by-record error rules.
#include <gtest/gtest.h>

#include "device/DeviceTable.h"

namespace {

// The vector starts with one default record, whose DevNO is 0, so a test can tell a replaced table
// from one left alone. ok is optional and turns true only for DeviceTableRead::Whole; every other
// result counts as false.
std::vector<DeviceRecord> Parse(const std::string& text, bool* ok = nullptr)
{
    std::vector<DeviceRecord> devices(1); // a previous table of one record
    const DeviceTableRead result = ParseDeviceTable(text, devices);
    if (ok)
        *ok = result == DeviceTableRead::Whole;
    return devices;
}

TEST(DeviceTableJson, ConvertsEveryField)
{
    // The Pid text splits at its commas into five parts, and each keeps its place: the leading
    // blank and the 0x are accepted, the empty part and "zz" give 0, and "7g" gives 7. The unknown
    // key is passed over.
    const auto devices = Parse(R"({"NDevice":[{
        "DevType": 1, "Vid": "0x3A7C", "Pid": " 0x1a2B,,zz,00ff,7g", "isUSB": 1,
        "DevName": "Mouse A,,mouse a", "UITextName": "Caption", "NormalImage": "n.png",
        "HotImage": "h.png", "PushedImage": "p.png", "DevFolder": "MouseA", "DevTypeString": "Mouse",
        "Width": 120, "Height": 80.9, "DevCmpStr": 0, "DevNO": 3, "Padding": [1, 2, 3, 4, 5],
        "Unknown": {"ignored": true}}]})");
    ASSERT_EQ(devices.size(), 1u);
    const DeviceRecord& r = devices[0];
    EXPECT_EQ(r.DevType, 1);
    EXPECT_EQ(r.Vid, (std::vector<int32_t>{0x3A7C}));
    EXPECT_EQ(r.Pid, (std::vector<int32_t>{0x1A2B, 0, 0, 0xFF, 7}));
    EXPECT_EQ(r.isUSB, 1);
    EXPECT_EQ(r.DevName, (std::vector<std::wstring>{L"Mouse A", L"", L"mouse a"}));
    EXPECT_EQ(r.UITextName, L"Caption");
    EXPECT_EQ(r.NormalImage, L"n.png");
    EXPECT_EQ(r.HotImage, L"h.png");
    EXPECT_EQ(r.PushedImage, L"p.png");
    EXPECT_EQ(r.DevFolder, L"MouseA");
    EXPECT_EQ(r.DevTypeString, L"Mouse");
    EXPECT_EQ(r.Width, 120);
    // Cut, not rounded: 80.9 gives 80.
    EXPECT_EQ(r.Height, 80);
    EXPECT_EQ(r.DevCmpStr, 0);
    EXPECT_EQ(r.DevNO, 3);
    // A fifth element in the file does no harm, while an array of three fails the record (see
    // ErrorsKeepWhatTheRulesSay).
    EXPECT_EQ(std::vector<int32_t>(r.Padding, r.Padding + 4), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(r.statusValue, 255);
    EXPECT_EQ(r.connected, 0);
}

TEST(DeviceTableJson, MissingKeysKeepTheDefaults)
{
    const auto devices = Parse(R"({"NDevice":[{"DevName": ""}]})");
    ASSERT_EQ(devices.size(), 1u);
    const DeviceRecord& r = devices[0];
    // An empty string still splits into one part, whereas an absent key leaves its list empty, as
    // Vid and Pid show.
    EXPECT_EQ(r.DevName, std::vector<std::wstring>{L""}); // one empty name
    EXPECT_TRUE(r.Vid.empty());
    EXPECT_TRUE(r.Pid.empty());
    EXPECT_EQ(r.DevType, 0);
    EXPECT_EQ(r.Width, 100);
    EXPECT_EQ(r.Height, 100);
    EXPECT_EQ(r.DevCmpStr, 1);
    EXPECT_EQ(r.statusValue, 255);
    EXPECT_EQ(std::vector<int32_t>(r.Padding, r.Padding + 4), (std::vector<int32_t>{0, 0, 0, 0}));
}

// A number that no int holds was converted with undefined behaviour; it now
// leaves the field at its default, and the record is kept.
TEST(DeviceTableJson, NumbersOutOfRangeGiveTheFieldsDefault)
{
    // The values cover fractions, signed and unsigned numbers. 2147483648 is just one above the
    // largest int, and a plain cast of 18446744073709551615 would typically give -1 instead of the
    // default.
    const auto devices = Parse(R"({"NDevice":[{
        "DevType": 1e300, "isUSB": -1e300, "Width": 2147483648, "Height": 1e300,
        "DevCmpStr": -9223372036854775808, "DevNO": 18446744073709551615,
        "Padding": [1, 1e19, -2147483649, 4]},
        {"DevNO": 2, "Height": -2147483648.7}]})");
    ASSERT_EQ(devices.size(), 2u);
    const DeviceRecord& r = devices[0];
    EXPECT_EQ(r.DevType, 0);
    EXPECT_EQ(r.isUSB, 0);
    EXPECT_EQ(r.Width, 100);
    EXPECT_EQ(r.Height, 100);
    EXPECT_EQ(r.DevCmpStr, 1);
    EXPECT_EQ(r.DevNO, 0);
    // Out-of-range elements fall back to 0 one by one; their neighbours 1 and 4 stay.
    EXPECT_EQ(std::vector<int32_t>(r.Padding, r.Padding + 4), (std::vector<int32_t>{1, 0, 0, 4}));
    EXPECT_EQ(devices[1].DevNO, 2);
    // -2147483648.7 is below the smallest int but fits once cut, so the range has to be judged on
    // the cut value.
    EXPECT_EQ(devices[1].Height, INT32_MIN);   // the fraction is cut off
}

// A wrongly typed element ends the reading: the records before it stay, those after it are dropped
// even when well formed, so DevNO 3 is never left. A text that does not parse changes nothing. A
// missing NDevice key counts as a whole, empty table.
TEST(DeviceTableJson, ErrorsKeepWhatTheRulesSay)
{
    // firstNo: DevNO of the first record left (0 is the previous table's record).
    const struct { const char* text; size_t records; bool ok; int firstNo; } cases[] = {
        {R"({"NDevice":[{"DevNO":1},{"DevNO":2}]})", 2, true, 1},
        {R"({"NDevice":[]})", 0, true, 0},
        {R"({"Other":[{"DevNO":1}]})", 0, true, 0},
        {R"({"NDevice":[{"DevNO":1},{"Width":"wide"},{"DevNO":3}]})", 1, false, 1},
        {R"({"NDevice":[{"DevNO":1},{"Vid":12},{"DevNO":3}]})", 1, false, 1},
        {R"({"NDevice":[{"DevNO":1},{"Padding":[1,2,3]}]})", 1, false, 1},
        {R"({"NDevice":[{"DevNO":1},{"Padding":[1,2,"3",4]}]})", 1, false, 1},
        {R"({"NDevice":[{"DevNO":1},{"DevType":true}]})", 1, false, 1},
        {R"({"NDevice":[{"DevNO":1},42,{"DevNO":3}]})", 1, false, 1},
        {R"({"NDevice":[{"DevNO":1})", 1, false, 0}, // syntax error: the previous table stays
        {"", 1, false, 0},
    };
    for (const auto& c : cases) {
        bool ok = true;
        const auto devices = Parse(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        ASSERT_EQ(devices.size(), c.records) << c.text;
        // The rows that expect no records have no first record to look at; their firstNo is
        // unused.
        if (!devices.empty()) {
            EXPECT_EQ(devices[0].DevNO, c.firstNo) << c.text;
        }
    }
}

// Records are known by their position (record 0 the wired mouse, record 1
// the receiver): a refused record keeps its place, disarmed.
TEST(DeviceTableJson, RecordsWithAFolderThatIsNoPlainNameKeepTheirPlaceDisarmed)
{
    // One character over the limit; the list of plain names below holds one of exactly the limit,
    // so both sides of the border are checked.
    const std::string tooLong(kMaxDeviceFolderLength + 1, 'm');
    // Besides path steps, separators and drives, the list has names ending in a dot or blank,
    // which Windows drops, and reserved device names in either case, also with an extension. The
    // last one is COM with a superscript one in UTF-8, which Windows reserves like COM1.
    const std::string unsafe[] = {"..", "..\\Set", "../x", "a/b", "a\\b", "C:", "C:\\Windows", ".", "...",
                                  "x.", "x ", "a:b", "a*b", tooLong, std::string(300, 'x'), std::string(5000, 'x'),
                                  "CON", "nul", "Com1", "LPT9", "CON.txt", "nul .Mouse", "aux.a.b", "CONIN$",
                                  "COM\xc2\xb9"};
    for (const std::string& name : unsafe) {
        const char* folder = name.c_str();
        // The lambda doubles each backslash for JSON. Without it, "..\Set" would be a syntax error
        // and "a\b" would arrive with a backspace, so the folder check would not see the intended
        // name.
        const std::string text = std::string(R"({"NDevice":[{"DevNO":1},{"DevNO":2,"Vid":"3A7C","Pid":"A7E2","DevFolder":")") +
                                 [&] { std::string s; for (const char* p = folder; *p; ++p) { if (*p == '\\') s += '\\'; s += *p; } return s; }() +
                                 R"("},{"DevNO":3,"DevFolder":"MouseA"}]})";
        bool ok = false;
        const auto devices = Parse(text, &ok);
        // A refused folder is not a reading error: the result is still Whole and the record after
        // it is read.
        EXPECT_TRUE(ok) << folder;
        ASSERT_EQ(devices.size(), 3u) << folder;
        EXPECT_EQ(devices[0].DevNO, 1);
        EXPECT_EQ(devices[1].DevNO, 2);
        EXPECT_EQ(devices[1].DevFolder, L"");
        // With no Vid and Pid left the record has no ids to match a device by, while its DevNO
        // shows that it still holds its position.
        EXPECT_TRUE(devices[1].Vid.empty());
        EXPECT_TRUE(devices[1].Pid.empty());
        EXPECT_EQ(devices[2].DevNO, 3);
        EXPECT_EQ(devices[2].DevFolder, L"MouseA");
    }
    // Near misses of the rules: dots inside a name, names that merely begin like a reserved one,
    // LPT without its digit. The empty name passes too.
    const std::wstring plain[] = {L"MouseA", L"Mouse B", L"a..b", L"", L"COM10", L"CONSOLE", L"NULL.txt", L"LPT",
                                  std::wstring(kMaxDeviceFolderLength, L'm')};
    for (const std::wstring& folder : plain)
        EXPECT_TRUE(IsPlainFolderName(folder)) << folder;
}

} // namespace
