// The device folder that ships beside the executable must be readable and
// complete: every built-in function has its texts.
#include "base/JsonGuard.h"
#include "base/StringHelpers.h"
#include "mouse/MouseConfig.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

// Reads the shipped resource files through the same MouseConfig loaders the program has and checks
// that they agree with each other. The paths are relative, so the tests must run in the directory
// that holds res. The function texts are compared with a fixed list of codes, the ini description
// with a table of expected gears for each chip, and the two JSON documents with the limits that
// ReadDeviceFeature loads. A change to the shipped files may therefore need a change to the tables
// here.
TEST(SampleDeviceFolder, FunctionTextsCoverEveryBuiltInFunction)
{
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(ReadJsonFileGuarded(L"./res/MouseSkev/Language/LanguageText.json", doc, error)) << error;
    MouseConfig c;
    c.LoadFunctionTexts(doc);
    const int codes[] = {0,  1,  2,  3,  4,  5,  6,  10, 11, 12, 16,  17,  20,  21,  22,  23,  24,  25,  26,
                         27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,  38,  39,  50,  51,  52,  53,  98,  99,
                         100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118};
    for (int code : codes) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(c.functionTexts.count(code));
        // the popup finds the item by this name and reads the code back from it
        EXPECT_EQ(c.GetFunctionListText(code).rfind(L"ItemValue" + std::to_wstring(code) + L"_", 0), 0u);
        EXPECT_FALSE(c.GetFunctionText(code).empty());
    }
    // Every listed code was found above, so equal sizes mean the file has no further ones. A new
    // function needs its code in the list, entered once, as a duplicate would upset the count.
    EXPECT_EQ(c.functionTexts.size(), std::size(codes));
}

namespace {

const wchar_t kMouseA[] = L"./res/MouseSkev/MouseA";

std::wstring IniValue(const wchar_t* section, const wchar_t* key)
{
    wchar_t buffer[260] = {};
    // A missing key yields the empty default, which callers see as an empty string. The leading ./
    // ties the lookup to the working directory, since Windows searches its own directory for a
    // bare file name.
    GetPrivateProfileStringW(section, key, L"", buffer, 260, L"./res/MouseSkev/MouseA/Config/DeviceFeature.ini");
    return buffer;
}

} // namespace

TEST(SampleDeviceFolder, ModelDescriptionOfEveryChip)
{
    EXPECT_EQ(IniValue(L"Init", L"MutexName"), L"MouseConfiguratorInstance");
    EXPECT_FALSE(IniValue(L"Config", L"ResPath").empty());
    const struct {
        int chip;
        int gears;
        const wchar_t* top;
    } chips[] = {{0, 67, L"6400"}, {4, 20, L"3000"}, {6, 67, L"12800"}, {7, 135, L"13000"}, {9, 6, L"3200"}};
    for (const auto& tc : chips) {
        SCOPED_TRACE(tc.chip);
        MouseConfig c;
        // The chip must be set before ReadDeviceFeature, which picks the gear table by it; chip 4
        // gives 20 gears, where the default 0 would give 67.
        c.chip = tc.chip;
        c.ReadDeviceFeature(kMouseA);
        EXPECT_EQ(c.feature.DPI_GEAR_NUM, tc.gears);
        // Gears are numbered from 1, so the key equal to the count is the last gear: for chip 4,
        // gear 20 must read 3000.
        EXPECT_EQ(c.feature.gearText.at(tc.gears), tc.top);
        // the factory DPI stages of the chip are gears of its table
        for (int p = 0; p < 3; ++p) {
            // The temporary strings live until the end of this full statement, so both c_str
            // pointers stay valid during the call.
            const std::wstring row = IniValue((L"ChipReset" + std::to_wstring(tc.chip)).c_str(),
                                              (L"profile_reset" + std::to_wstring(p)).c_str());
            const std::vector<std::wstring> texts = SplitString(row, L",");
            ASSERT_EQ(texts.size(), 8u);
            for (const auto& text : texts) {
                // The stage is matched as text, so a space or a leading zero in the ini row would
                // make it fail.
                bool found = false;
                for (const auto& [n, gear] : c.feature.gearText)
                    found = found || gear == text;
                EXPECT_TRUE(found) << std::string(text.begin(), text.end());
            }
        }
    }

    MouseConfig c;
    c.ReadDeviceFeature(kMouseA);
    EXPECT_EQ(c.KeyNum, 10);
    EXPECT_GT(c.feature.WriteTimes, 0);
    EXPECT_EQ(c.K_DEF[0], 1);   // left button clicks
    // Only the first KeyNum entries of K_MAP are in use, and they count from 1 to 20, unlike the
    // button names, which run from 0 to 19.
    for (int n = 0; n < c.KeyNum; ++n)
        EXPECT_TRUE(c.K_MAP[n] >= 1 && c.K_MAP[n] <= 20) << n;
    EXPECT_NE(c.feature.ledModeMask, 0);
}

TEST(SampleDeviceFolder, ConfigurationAndFactoryCopyReadWhole)
{
    for (const char* file : {"MouseConfig.json", "ResetMouseConfig.json"}) {
        SCOPED_TRACE(file);
        nlohmann::json doc;
        std::string error;
        ASSERT_TRUE(ReadJsonFileGuarded(std::wstring(kMouseA) + L"/Config/" +
                                            std::wstring(file, file + strlen(file)),
                                        doc, error))
            << error;
        MouseConfig c;
        c.ReadDeviceFeature(kMouseA);
        ASSERT_TRUE(c.FromJson(doc));
        // written back, the document is the same: the shipped file is in our own layout
        EXPECT_EQ(c.ToJson(), doc);

        // The flags gather over all profiles, so one button of each kind anywhere in the document
        // is enough.
        bool keyboardKey = false, builtInMacro = false;
        for (const auto& map : c.keyMaps) {
            for (const auto& [name, b] : map) {
                keyboardKey = keyboardKey || b.code >= kFirstKeyboardCode;
                builtInMacro = builtInMacro || (b.code >= 100 && b.code <= 110);
            }
        }
        EXPECT_TRUE(keyboardKey);
        EXPECT_TRUE(builtInMacro);
        EXPECT_NE(c.led[0][0].curselmode, c.led[1][0].curselmode);
        EXPECT_NE(c.led[1][0].curselmode, c.led[2][0].curselmode);
        for (int p = 0; p < 3; ++p) {
            // A mode without an entry makes at() throw, and one with code 0 fails the check, so
            // each profile must start in a mode the model supports.
            EXPECT_NE(c.feature.ledModeCodes.at(c.led[p][0].curselmode), 0);
            for (const DpiSlot& s : c.adv[p].slots)
                EXPECT_TRUE(s.gearIndex >= 1 && s.gearIndex <= c.feature.DPI_GEAR_NUM);
        }
    }
}
