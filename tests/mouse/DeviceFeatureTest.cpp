// Reading DeviceFeature.ini and generating the DPI gears above the listed ones.
#include "support/TempFolder.h"
#include "mouse/MouseConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test writes a small DeviceFeature.ini into a temporary folder or names one that does not
// exist, reads it into a MouseConfig and checks the numbers, texts and tables that come out.
// ReadWith() does the write and the read for a fresh record; tests that set values beforehand or
// read a second time call ReadDeviceFeature() themselves. Tests of the gear table collect it with
// GearsFrom() and compare whole Gear values, so a wrong text, register or multiplier fails alike.
// Listed gears have multiplier 0, and generated ones follow under the next numbers.
struct Gear {
    std::wstring text;
    int reg;
    // A code, not the factor: the tables below pair 1 with twice the base gear, 2 with three
    // times, 3 with four times and 4 with five times. 1700 with register 17 is 2 x 850, the 17th
    // gear at a step of 50.
    int multiplier;
    bool operator==(const Gear&) const = default;
};

std::vector<Gear> GearsFrom(const MouseConfig& c, int first)
{
    std::vector<Gear> out;
    // Gears are numbered from 1. at() throws when one of the three tables lacks a counted gear, so
    // a gap fails the test instead of passing as an empty entry.
    for (int n = first; n <= c.feature.DPI_GEAR_NUM; ++n)
        out.push_back({c.feature.gearText.at(n), c.feature.gearRegister.at(n), c.feature.gearMultiplier.at(n)});
    return out;
}

// A model description with one chip section; `chipBody` follows "[Chip0]".
MouseConfig ReadWith(const TempFolder& folder, const std::string& text, int chip = 0)
{
    folder.Write("Config/DeviceFeature.ini", text);
    MouseConfig c;
    // The chip has to be set before the read, since it picks the [ChipN] section the gears come
    // from.
    c.chip = chip;
    c.ReadDeviceFeature(folder.Folder());
    return c;
}

// Ends with a line break inside [Chip0], so a test can append GEAR_MAX_VALUE to the same section;
// without that line no gears are generated.
const char kListed100To400[] = "[Chip0]\nDPI_GEAR_NUM=4\n1=100,1\n2=200,2\n3=300,3\n4=400,4\nGEAR_STEP=100\n";

} // namespace

TEST(DeviceFeature, WriteTimesBelowOneCountsAsFourAndAHandfulIsTheMost)
{
    const struct {
        const char* line;
        int expected;
    } cases[] = {{"WriteTimes=0\n", 4}, {"WriteTimes=-3\n", 4}, {"", 4}, {"WriteTimes=1\n", 1}, {"WriteTimes=3x\n", 3},
                 {"WriteTimes=2147483647\n", kMaxWriteTimes}, {"WriteTimes=9\n", kMaxWriteTimes}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.line);
        TempFolder folder{"Config"};
        EXPECT_EQ(ReadWith(folder, std::string("[Config]\n") + tc.line).feature.WriteTimes, tc.expected);
    }
}

TEST(DeviceFeature, LightingCodesAndTheirMask)
{
    TempFolder folder{"Config"};
    // Only the low byte of a code is kept: 385 is 0x181 and gives 0x81. LED3 is not listed, so its
    // code is 0, and the table still has all 14 modes.
    const MouseConfig c = ReadWith(folder, "[LEDMAP]\nLED0_MAP=385\nLED1_MAP=145\nLED2_MAP=144\nLED5_MAP=131\n");
    EXPECT_EQ(c.feature.ledModeCodes.at(0), 0x81);
    EXPECT_EQ(c.feature.ledModeCodes.at(1), 0x91);
    EXPECT_EQ(c.feature.ledModeCodes.at(2), 0x90);
    EXPECT_EQ(c.feature.ledModeCodes.at(3), 0);
    EXPECT_EQ(c.feature.ledModeCodes.size(), 14u);
    // 0x81 -> bit 0, 0x90 -> bit 15, 0x83 -> bit 2; 0x91 falls outside the 16 bits
    EXPECT_EQ(c.feature.ledModeMask, 0x8005);
}

TEST(DeviceFeature, KeyTablesVersionsAndSyncIds)
{
    TempFolder folder{"Config"};
    folder.Write("Config/DeviceFeature.ini",
                 "[KEYMAP]\nKeyNum=2\nMaxKeyNum=21\nK1_MAP=1\nK2_MAP=3\nK3_MAP=9\nK1_DEF=1\nK2_DEF=3\nK3_DEF=50\n"
                 "[Config]\nRemoteFirmWareVersion=V1.0.7\nRemoteCustomVersion=ABCDEFGHIJKLMNOPQRS\n"
                 "UI_DPI_GEAR_NUM=6\nLED_MODE_SW_EN=1\n"
                 "[RANDOM]\nProfile0=70000\nProfile1=65535\nProfile3=12\n");
    MouseConfig c;
    // Set before the read to show that K3, which the file lists but KeyNum=2 leaves out, does not
    // overwrite the third element.
    c.K_MAP[2] = 77;
    c.K_DEF[2] = 88;
    c.ReadDeviceFeature(folder.Folder());
    EXPECT_EQ(c.KeyNum, 2);
    EXPECT_EQ(c.MaxKeyNum, 21);
    EXPECT_EQ(c.K_MAP[1], 3);
    EXPECT_EQ(c.K_DEF[1], 3);
    EXPECT_EQ(c.K_MAP[2], 77);   // beyond KeyNum: kept
    EXPECT_EQ(c.K_DEF[2], 88);
    EXPECT_EQ(c.feature.UI_DPI_GEAR_NUM, 6);
    EXPECT_EQ(c.feature.LED_MODE_SW_EN, 1);
    EXPECT_EQ(std::wstring(c.RemoteFirmWareVersion), L"V1.0.7");
    EXPECT_EQ(std::wstring(c.RemoteCustomVersion, 16), L"ABCDEFGHIJKLMNOP");
    EXPECT_EQ(c.DongleFirmWareVersion[0], L'\0');
    // Ids are kept in 16 bits: 70000 becomes 4464, while 65535 still fits. Profile2 is missing and
    // gives 0.
    EXPECT_EQ(c.profileSyncIds[0], 70000 & 0xFFFF);
    EXPECT_EQ(c.profileSyncIds[1], 65535);
    EXPECT_EQ(c.profileSyncIds[2], 0);
    EXPECT_EQ(c.profileSyncIds[3], 12);
}

TEST(DeviceFeature, KeyCountIsClampedToTheTable)
{
    TempFolder folder{"Config"};
    std::string text = "[KEYMAP]\nKeyNum=25\n";
    for (int n = 1; n <= 25; ++n)
        text += "K" + std::to_string(n) + "_DEF=" + std::to_string(n) + "\n";
    const MouseConfig c = ReadWith(folder, text);
    EXPECT_EQ(c.KeyNum, 20);
    // Entry n goes to element n - 1, so K20_DEF is the last one taken and K21 to K25 are left out.
    EXPECT_EQ(c.K_DEF[19], 20);
}

TEST(DeviceFeature, ListedGearLineIsTrimmed)
{
    TempFolder folder{"Config"};
    const MouseConfig c = ReadWith(folder, "[Chip3]\nDPI_GEAR_NUM=2\n1=  1600\t ,12\n2=3200\n", 3);
    ASSERT_EQ(c.feature.DPI_GEAR_NUM, 2);
    EXPECT_EQ(c.feature.gearText.at(1), L"1600");
    EXPECT_EQ(c.feature.gearRegister.at(1), 12);
    EXPECT_EQ(c.feature.gearMultiplier.at(1), 0);
    EXPECT_EQ(c.feature.gearText.at(2), L"3200");
    EXPECT_EQ(c.feature.gearRegister.at(2), 0);   // no register element
}

TEST(DeviceFeature, GeneratedGearsOfTheWorkedExample)
{
    TempFolder folder{"Config"};
    MouseConfig c = ReadWith(folder, std::string(kListed100To400) + "GEAR_MAX_VALUE=1200\n");
    EXPECT_EQ(c.feature.DPI_GEAR_NUM, 8);
    // 600 is 2 x 300 and 800 is 2 x 400; then 900 is 3 x 300 and 1200 is 3 x 400. The register is
    // that of the base gear, and 1200, equal to the maximum, is still included.
    EXPECT_EQ(GearsFrom(c, 5), (std::vector<Gear>{{L"600", 3, 1}, {L"800", 4, 1}, {L"900", 3, 2}, {L"1200", 4, 2}}));

    c = ReadWith(folder, std::string(kListed100To400) + "GEAR_MAX_VALUE=3000\n");
    EXPECT_EQ(c.feature.DPI_GEAR_NUM, 9);
    EXPECT_EQ(GearsFrom(c, 9), (std::vector<Gear>{{L"1600", 4, 3}}));
}

TEST(DeviceFeature, ARunOfMultiplierThreeEndsWithOneGearOfCodeFour)
{
    TempFolder folder{"Config"};
    std::string text = "[Chip0]\nDPI_GEAR_NUM=32\nGEAR_STEP=50\nGEAR_MAX_VALUE=26000\n";
    for (int n = 1; n <= 32; ++n)
        text += std::to_string(n) + "=" + std::to_string(50 * n) + "," + std::to_string(n) + "\n";
    const MouseConfig c = ReadWith(folder, text);
    // 32 listed gears up to 1600 are followed by runs from 33 (2 x 850), 49 (3 x 1100) and 60 (4 x
    // 1250); the last gear, 5 x 1300 = 6500, stands alone, far below 26000.
    ASSERT_EQ(c.feature.DPI_GEAR_NUM, 68);
    EXPECT_EQ(GearsFrom(c, 33).front(), (Gear{L"1700", 17, 1}));
    EXPECT_EQ(GearsFrom(c, 49).front(), (Gear{L"3300", 22, 2}));
    EXPECT_EQ(GearsFrom(c, 60).front(), (Gear{L"5000", 25, 3}));
    EXPECT_EQ(GearsFrom(c, 68), (std::vector<Gear>{{L"6500", 26, 4}}));
}

// Broken descriptions must give a bounded table and end.
TEST(DeviceFeature, GenerationEndsOnBrokenDescriptions)
{
    const struct {
        const char* name;
        std::string text;
        int gears;
    } cases[] = {
        {"no maximum", kListed100To400, 4},
        {"step 0", "[Chip0]\nDPI_GEAR_NUM=4\n1=100,1\n2=200,2\n3=300,3\n4=400,4\nGEAR_STEP=0\nGEAR_MAX_VALUE=1200\n", 4},
        {"step missing", "[Chip0]\nDPI_GEAR_NUM=4\n1=100,1\n2=200,2\n3=300,3\n4=400,4\nGEAR_MAX_VALUE=1200\n", 4},
        {"negative step", "[Chip0]\nDPI_GEAR_NUM=2\n1=100,1\n2=200,2\nGEAR_STEP=-100\nGEAR_MAX_VALUE=1200\n", 2},
        {"no chip section", "[Chip5]\nDPI_GEAR_NUM=4\n", 0},
        {"no listed gears", "[Chip0]\nDPI_GEAR_NUM=0\nGEAR_STEP=100\nGEAR_MAX_VALUE=1200\n", 0},
        // "500x" is no base: the run stops where it needs it
        {"text not a number",
         "[Chip0]\nDPI_GEAR_NUM=6\n1=100,1\n2=200,2\n3=300,3\n4=400,4\n5=500x,5\n6=600,6\nGEAR_STEP=100\n"
         "GEAR_MAX_VALUE=2400\n",
         7},
        {"top text not a number", "[Chip0]\nDPI_GEAR_NUM=2\n1=100,1\n2=top,2\nGEAR_STEP=100\nGEAR_MAX_VALUE=1200\n", 2},
        // gear 3 has a register above the top gear's: never a base
        {"register above the top", "[Chip0]\nDPI_GEAR_NUM=4\n1=100,1\n2=200,2\n3=300,9\n4=400,4\nGEAR_STEP=100\nGEAR_MAX_VALUE=1200\n", 5},
        {"huge maximum", "[Chip0]\nDPI_GEAR_NUM=2\n1=1,1\n2=2,2\nGEAR_STEP=1\nGEAR_MAX_VALUE=2147483647\n", 3},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        TempFolder folder{"Config"};
        const MouseConfig c = ReadWith(folder, tc.text);
        EXPECT_EQ(c.feature.DPI_GEAR_NUM, tc.gears);
        EXPECT_EQ(c.feature.gearText.size(), static_cast<size_t>(tc.gears));
        EXPECT_EQ(c.feature.gearRegister.size(), static_cast<size_t>(tc.gears));
    }
}

// Gears counted in DPI_GEAR_NUM but not listed in the section are no gears:
// the table ends before the first one missing.
TEST(DeviceFeature, GearsCountedButNotListedDoNotExist)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<Gear> gears;
    } cases[] = {
        {"two of five listed", "[Chip0]\nDPI_GEAR_NUM=5\n1=100,1\n2=200,2\n", {{L"100", 1, 0}, {L"200", 2, 0}}},
        {"a hole at gear 2", "[Chip0]\nDPI_GEAR_NUM=3\n1=100,1\n3=300,3\n", {{L"100", 1, 0}}},
        {"a line of blanks", "[Chip0]\nDPI_GEAR_NUM=2\n1=100,1\n2= \t ,7\n", {{L"100", 1, 0}}},
        {"nothing listed", "[Chip0]\nDPI_GEAR_NUM=4\nGEAR_STEP=100\nGEAR_MAX_VALUE=1200\n", {}},
        // generation goes on from the last gear that is listed
        {"generated above the listed", "[Chip0]\nDPI_GEAR_NUM=6\n1=100,1\n2=200,2\nGEAR_STEP=100\nGEAR_MAX_VALUE=400\n",
         {{L"100", 1, 0}, {L"200", 2, 0}, {L"400", 2, 1}}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        TempFolder folder;
        const MouseConfig c = ReadWith(folder, tc.text);
        // The count is brought down to the gears found, so two of five listed gives 2. In the last
        // case the base is gear 2: 2 x 200 = 400.
        EXPECT_EQ(c.feature.DPI_GEAR_NUM, static_cast<int>(tc.gears.size()));
        EXPECT_EQ(GearsFrom(c, 1), tc.gears);
        EXPECT_EQ(c.feature.gearRegister.size(), tc.gears.size());
    }
}

TEST(DeviceFeature, GearCountIsBoundedByTheTable)
{
    TempFolder folder{"Config"};
    std::string text = "[Chip0]\nDPI_GEAR_NUM=5000\nGEAR_STEP=1\nGEAR_MAX_VALUE=100000\n";
    for (int n = 1; n <= 1200; ++n)
        text += std::to_string(n) + "=" + std::to_string(n) + "," + std::to_string(n) + "\n";
    const MouseConfig c = ReadWith(folder, text);
    EXPECT_EQ(c.feature.DPI_GEAR_NUM, kMaxGearCount);
    // Gear n has the text n here, so the last kept gear shows that the table was cut at its end
    // and the numbering did not shift.
    EXPECT_EQ(c.feature.gearText.at(kMaxGearCount), std::to_wstring(kMaxGearCount));
}

TEST(DeviceFeature, ReadingAgainReplacesTheGearTable)
{
    TempFolder folder{"Config"};
    MouseConfig c = ReadWith(folder, std::string(kListed100To400) + "GEAR_MAX_VALUE=1200\n");
    folder.Write("Config/DeviceFeature.ini", "[Chip0]\nDPI_GEAR_NUM=1\n1=800,2\n");
    c.ReadDeviceFeature(folder.Folder());
    EXPECT_EQ(c.feature.DPI_GEAR_NUM, 1);
    // The first read left eight gears; a size of 1 shows that gears 2 to 8 are gone and not just
    // left uncounted.
    EXPECT_EQ(c.feature.gearText.size(), 1u);
}

TEST(DeviceFeature, MissingFileGivesTheDocumentedDefaults)
{
    MouseConfig c;
    // A folder that does not exist is no error for the reader: the values come out as for a file
    // with those lines missing.
    c.ReadDeviceFeature(L"./no_such_device_folder");
    EXPECT_EQ(c.KeyNum, 0);
    EXPECT_EQ(c.feature.WriteTimes, 4);
    EXPECT_EQ(c.feature.DPI_GEAR_NUM, 0);
    EXPECT_EQ(c.feature.ledModeMask, 0);
    EXPECT_EQ(c.profileSyncIds[0], 0);
}
