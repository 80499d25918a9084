// The device settings image: sensor, power, DPI and lighting values filled
// from a configuration and written to the simulated mouse. Checks look at what
// the device keeps.
#include "DeviceSettingsFixture.h"

TEST_F(DeviceSettingsTest, SensorAndPowerSettingsReachTheDevice)
{
    const struct {
        int chip, lod, liftOff;
    } cases[] = {{6, 0, 0}, {6, 1, 2}, {7, 0, 2}, {7, 1, 3}, {5, 1, 0}, {6, 5, 5}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.chip * 10 + tc.lod);
        config.chip = tc.chip;
        config.power.LODHeight = tc.lod;
        image.LoadFromConfig(config, store);
        image.WriteSetting(2, 0, 6);
        EXPECT_EQ(mouse.LiftOffCode(), tc.liftOff);
    }

    config.power = {0, 10, 30, 0, 1, 1, 0, 1};
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.WriteSetting(2, 0, 3), 1);
    EXPECT_EQ(image.WriteSetting(2, 0, 4), 1);
    image.WriteSetting(2, 0, 5);
    image.WriteSetting(10, 0, 6);
    image.WriteSetting(10, 0, 1);
    EXPECT_EQ(mouse.SleepSeconds(), 600);
    EXPECT_EQ(mouse.PowerDownSeconds(), 1800);
    EXPECT_EQ(mouse.SensorFlags(), 0x82);
    EXPECT_EQ(mouse.MiscValue(6), 1);
    EXPECT_EQ(mouse.MiscValue(1), 21);
}

TEST_F(DeviceSettingsTest, UnlistedSubCommandsSendNothing)
{
    config.power.SleepTime = 10;
    image.LoadFromConfig(config, store);
    image.WriteSetting(2, 0, 3);
    image.sleepMinutes = 20;
    EXPECT_EQ(image.WriteSetting(2, 0, 0), 0);    // no repeat of the write before
    EXPECT_EQ(image.WriteSetting(10, 0, 0), 0);
    EXPECT_EQ(image.WriteSetting(8, 0, 0), 0);
    EXPECT_EQ(mouse.SleepSeconds(), 600);
}

TEST_F(DeviceSettingsTest, DpiTableAndColoursInDeviceForm)
{
    config.adv[1].cruseldpi = 2;
    config.adv[1].slots[0].colour = kRed11Green22Blue33;
    config.adv[1].slots[4].enabled = 1;
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.stageColour[0][1], 0x332211u);
    const int ranges[8] = {1, 0, 2, 0, 0, 0, 0, 3};
    for (int k = 0; k < 8; ++k)
        image.stageRange[k][1] = ranges[k];
    image.WriteSetting(2, 1, 2);   // the device's active profile is 1
    image.WriteSetting(6, 1, 0);
    image.WriteSetting(7, 1, 0);

    const std::vector<uint8_t> table = mouse.Object(6, 0, 1);
    EXPECT_EQ(table[0], 0x1F);   // stages 0..4 in use
    EXPECT_EQ(table[1], 3);      // stage 2, 1-based
    EXPECT_EQ(table[2], 0x01);   // gear 1's register 0x101, low byte first
    EXPECT_EQ(table[3], 0x01);
    EXPECT_EQ(table[4], 0x02);
    EXPECT_EQ(table[18], 0x21);  // range bits 0xC021
    EXPECT_EQ(table[19], 0xC0);
    const std::vector<uint8_t> colours = mouse.Object(7, 0, 1);
    EXPECT_EQ(std::vector<uint8_t>(colours.begin(), colours.begin() + 3), Bytes({0x22, 0x11, 0x33}));

    // a multiplier code of 4 must not spill into the next stage's bits
    image.stageRange[0][1] = 4;
    image.stageRange[1][1] = 0;
    image.WriteSetting(6, 1, 0);
    EXPECT_EQ(mouse.Object(6, 0, 1)[18], 0x23);
}

TEST_F(DeviceSettingsTest, StagesSendOnlyRegistersOfTheGearTable)
{
    // Model(): gears 1..4 with the registers 0x101..0x104.
    const struct {
        int gear;
        uint8_t low;   // low byte of the register sent
    } cases[] = {{99, 0x04}, {5, 0x04}, {0, 0x01}, {-7, 0x01}, {3, 0x03}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.gear);
        config.adv[0].slots[0].gearIndex = tc.gear;
        image.LoadFromConfig(config, store);
        EXPECT_EQ(image.WriteSetting(6, 0, 0), 1);
        EXPECT_EQ(mouse.Object(6, 0, 0)[2], tc.low);
        EXPECT_EQ(mouse.Object(6, 0, 0)[3], 0x01);
    }

    // Without a gear table no stage has a register: the table is not sent.
    MouseConfig bare = config;
    bare.feature.gearRegister.clear();
    bare.feature.gearMultiplier.clear();
    bare.feature.gearText.clear();
    bare.feature.DPI_GEAR_NUM = 0;
    const std::vector<uint8_t> before = mouse.Object(6, 0, 0);
    image.LoadFromConfig(bare, store);
    EXPECT_EQ(image.WriteSetting(6, 0, 0), 0);
    EXPECT_EQ(mouse.Object(6, 0, 0), before);
}

// Whatever the files held, no value leaves the image wider than its field
// on the wire.
TEST_F(DeviceSettingsTest, ValuesAreHeldWithinTheirFields)
{
    config.chip = 6;
    config.power = {2, 5000, -3, 2, 3, 1, 300, 7};
    config.MaxKeyNum = 1000;
    config.led[0][0].curselmode = 1;
    config.led[0][1].brightnessvalue = 100;   // 6 - 100
    config.led[0][1].frequencyvalue = 300;
    config.feature.gearRegister[1] = 0x12345;
    image.LoadFromConfig(config, store);
    image.WriteSetting(2, 0, 2);
    image.WriteSetting(2, 0, 3);
    image.WriteSetting(2, 0, 4);
    image.WriteSetting(2, 0, 5);
    image.WriteSetting(2, 0, 6);
    image.WriteSetting(10, 0, 1);
    image.WriteSetting(10, 0, 6);
    image.WriteSetting(9, 0, 0);
    image.WriteSetting(6, 0, 0);

    EXPECT_EQ(mouse.SleepSeconds(), 0xFFFF);     // not 300000 modulo 65536
    EXPECT_EQ(mouse.PowerDownSeconds(), 0);
    EXPECT_EQ(mouse.SensorFlags(), 0x83);        // each switch one bit
    EXPECT_EQ(mouse.LiftOffCode(), 0xFF);
    EXPECT_EQ(mouse.MiscValue(1), 0xFF);
    EXPECT_EQ(mouse.MiscValue(6), 1);
    EXPECT_EQ(mouse.LightingRecord(0)[0], 0xC2);  // code 0x82 and the one power-saving bit
    const std::vector<uint8_t> record = mouse.LightingRecord(2);   // the record of code 0x82
    EXPECT_EQ(record[0], 0xFF);                   // speed
    EXPECT_EQ(record[2], 0x00);                   // brightness code
    const std::vector<uint8_t> table = mouse.Object(6, 0, 0);
    EXPECT_EQ(table[2], 0xFF);                    // a register of 16 bits at most
    EXPECT_EQ(table[3], 0xFF);
}

// A negative fire value in MouseConfig.json once reached the device as a
// step delay of 16,776,226 ms.
TEST_F(DeviceSettingsTest, FireValueFromTheFileKeepsTheFireMacroSteps)
{
    MacroRecord fire;
    fire.data.num = 2;
    fire.data.macVal[0] = fire.data.macVal[1] = 0x04;
    fire.data.macSta[0] = 1;
    fire.data.macSta[1] = 2;
    fire.data.macDly[0] = fire.data.macDly[1] = 10;
    image.otherKeyMacros = {MacroRecord(), MacroRecord(), fire};

    nlohmann::json doc = config.ToJson();
    doc["mouseconfig"]["mouseadv"][0]["firevalue"] = -1000;
    ASSERT_TRUE(config.FromJson(doc));
    config.keyMaps[0][L"btn_MouseKey_Click2"].code = kKeyCodeFireMacro;
    image.currentKeyButton = 2;
    image.LoadFromConfig(config, store);
    image.WriteSetting(4, 0, 0);

    const std::vector<uint8_t> slot = mouse.MacroSlot(2);
    const MacroData sent = DecodeMacroStream(slot.data(), slot.size());
    ASSERT_EQ(sent.num, 2);
    EXPECT_EQ(sent.macDly[0], 10u + kFireValueMin);
    EXPECT_EQ(sent.macDly[1], 10u + kFireValueMin);
}

TEST_F(DeviceSettingsTest, ReportRateCodes)
{
    const int options[3] = {0, 7, 3};
    for (int p = 0; p < 3; ++p)
        config.adv[p].rateusbvalue = options[p];
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.rateCodeOfProfile[0], 8);
    EXPECT_EQ(image.rateCodeOfProfile[1], 8);
    EXPECT_EQ(image.rateCodeOfProfile[2], 1);
    EXPECT_EQ(ReportRateToDeviceCode(1), 4);
    EXPECT_EQ(ReportRateToDeviceCode(2), 2);
    image.WriteSetting(2, 2, 2);
    image.WriteSetting(3, 2, 0);
    EXPECT_EQ(mouse.RateCode(2), 1);

    UseBridge();
    image.LoadFromConfig(config, store);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(image.rateCodeOfProfile[p], 8);
}

TEST_F(DeviceSettingsTest, LightingEffectWithPowerSavingFlag)
{
    config.power.SavePowerSelect = 1;
    config.led[0][0].curselmode = 2;
    MouseLedSetting& block = config.led[0][2];
    block.brightnessvalue = 4;
    block.frequencyvalue = 3;
    block.directionsel = 1;
    block.colours[0] = {1, kRed11Green22Blue33};
    block.colours[2] = {1, 0xFF0000FFu};
    for (int k = 3; k < 7; ++k)
        block.colours[static_cast<size_t>(k)].enabled = 0;
    block.colours[1] = {0, 0xFF000000u};
    image.LoadFromConfig(config, store);
    image.WriteSetting(2, 0, 2);
    image.WriteSetting(9, 0, 0);

    const std::vector<uint8_t> header = mouse.LightingRecord(0);
    EXPECT_EQ(header[0], 0xC3);   // code 0x83 with bit 6
    EXPECT_EQ(header[1], 0xFF);
    const std::vector<uint8_t> record = mouse.LightingRecord(3);
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 10),
              Bytes({3, 1, 2, 0x05, 0x22, 0x11, 0x33, 0x00, 0x00, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 10, record.begin() + 13), Bytes({0x00, 0x00, 0xFF}));
}

// Every report of a lighting write counts: a lost header (which selects the
// effect) or record fails the write. An effect whose code has no record is
// written with its header alone.
TEST_F(DeviceSettingsTest, LightingWriteCountsEveryReport)
{
    const struct {
        const char* what;
        int code;   // the model's code of the profile's mode
        int cutAt;  // the mouse is pulled before this report (-1: not)
        int32_t result;
    } cases[] = {
        {"header and record", 0x83, -1, kWriteTaken},
        {"header lost", 0x83, 0, kWriteFailed},
        {"record lost", 0x83, 1, kWriteFailed},
        {"header only, code above 8", 0x89, -1, kWriteTaken},
        {"header only, code 0", 0x80, -1, kWriteTaken},
        {"header only, lost", 0x89, 0, kWriteFailed},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        Replug();   // pulled by the case before
        config.feature.ledModeCodes[0] = tc.code;
        image.LoadFromConfig(config, store);
        mouse.SetObject(9, 0, std::vector<uint8_t>(250, 0));
        mouse.UnplugAtSetReport(SimulatedMouse::Link::Wired, tc.cutAt);
        EXPECT_EQ(image.WriteSetting(9, 0, 0), tc.result);
        if (tc.result == kWriteTaken) {
            EXPECT_EQ(mouse.LightingRecord(0)[0], tc.code);
        }
    }

    // A whole write of a profile with a header-only effect goes on past the
    // lighting to the settings that follow it.
    Replug();
    config.power.SleepTime = 4;
    config.feature.ledModeCodes[0] = 0x8A;
    image.LoadFromConfig(config, store);
    image.writeTimes = 1;
    EXPECT_TRUE(image.ApplyAll());
    EXPECT_EQ(mouse.LightingRecord(0)[0], 0x8A);
    EXPECT_EQ(mouse.SleepSeconds(), 4 * 60);
}

// The second bank's keys (buttons 8 and 9 of the model) share their macro
// slots with device keys 0 and 1 (buttons 0 and 1): the buttons whose macro
// the device cannot hold are the ones it switches off.
TEST_F(DeviceSettingsTest, ButtonsWithoutTheirMacroSlot)
{
    store = StoreWithMacro(0);
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> bindings;   // button, code
        uint32_t off;
    } cases[] = {
        {"macros on 0 and 8", {{0, 120}, {8, 121}}, 1u << 8},
        {"macros on 1 and 9", {{1, 120}, {9, 120}}, 1u << 9},
        {"a built-in macro on 1 and a user macro on 9", {{1, 102}, {9, 120}}, 1u << 9},
        {"macros on 0 and 9: slots of their own", {{0, 120}, {9, 120}}, 0},
        {"a key on 0", {{0, 280}, {8, 120}}, 0},
        {"both pairs", {{0, 100}, {1, 259}, {8, 110}, {9, 200}}, (1u << 8) | (1u << 9)},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        config = Model();
        for (const auto& [button, code] : tc.bindings) {
            BindMacro(config, 1, button);
            config.keyMaps[1][MouseConfig::ButtonName(button)].code = code;
        }
        EXPECT_EQ(ButtonsWithoutMacroSlot(config, 1), tc.off);
        EXPECT_EQ(ButtonsWithoutMacroSlot(config, 0), 0u) << "another key map";

        // What the device gets agrees.
        config.curporfile = 1;
        mouse.SetActiveProfile(1);
        image.LoadFromConfig(config, store);
        image.keysOnly = 1;
        image.writeTimes = 1;
        EXPECT_TRUE(image.ApplyAll());
        for (const int button : {8, 9}) {
            const bool off = (tc.off & (1u << button)) != 0;
            EXPECT_EQ(mouse.KeyEncoding(1, button - 8, 1) == (Enc{0, 0, 0, 0}), off) << button;
        }
    }
}
