// The device settings image: filled from a configuration, written to the
// simulated mouse and read back from it. Checks look at what the device keeps.
#include "device/BridgeState.h"
#include "device/DeviceSettings.h"
#include "device/HidMailbox.h"
#include "device/MacroStream.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfig.h"
#include "support/ProtocolTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRed11Green22Blue33 = 0xFF112233u;

// A model of ten buttons: device keys 1..8 for buttons 0..7, keys 19 and 20
// (bank 1) for buttons 8 and 9; four gears, lighting codes 0x81.. for modes
// 0..7.
MouseConfig Model()
{
    MouseConfig c;
    c.KeyNum = 10;
    c.MaxKeyNum = 21;
    const int keys[10] = {1, 2, 3, 4, 5, 6, 7, 8, 19, 20};
    const int defaults[10] = {1, 3, 2, 4, 5, 11, 12, 6, 16, 22};
    for (int i = 0; i < 10; ++i) {
        c.K_MAP[i] = keys[i];
        c.K_DEF[i] = defaults[i];
    }
    for (int m = 0; m < kLedModeCount; ++m)
        c.feature.ledModeCodes[m] = m < 8 ? 0x81 + m : 0;
    c.feature.ledModeMask = 0x00FF;
    for (int g = 1; g <= 4; ++g) {
        c.feature.gearText[g] = std::to_wstring(400 * g);
        c.feature.gearRegister[g] = 0x100 + g;
        c.feature.gearMultiplier[g] = g - 1;
    }
    c.feature.DPI_GEAR_NUM = 4;
    c.Normalise();
    for (int p = 0; p < kProfileCount; ++p) {
        for (int k = 0; k < kDpiSlotCount; ++k)
            c.adv[p].slots[static_cast<size_t>(k)] = {k < 4 ? 1 : 0, k % 4 + 1, 0xFF000000u + 0x10101u * (k + 1)};
    }
    c.profileSyncIds[0] = 0x1111;
    c.profileSyncIds[1] = 0x2222;
    c.profileSyncIds[2] = 0x3333;
    return c;
}

// A store with one group holding one macro of two steps.
MacroStore StoreWithMacro(uint8_t loopMode)
{
    MacroRecord macro;
    macro.guid = L"AAAAAAAA-0000-0000-0000-000000000001";
    macro.name = L"Reload";
    macro.data.rptType = loopMode;
    macro.data.macRpt = 1;
    macro.data.num = 2;
    macro.data.macVal[0] = macro.data.macVal[1] = 0x15;   // R
    macro.data.macSta[0] = 1;
    macro.data.macSta[1] = 2;
    macro.data.macDly[0] = macro.data.macDly[1] = 20;
    macro.bindKeys = 1;
    MacroStore store;
    store.m_groups.emplace_back(L"GGGGGGGG-0000-0000-0000-000000000001", L"Shooter", std::vector<MacroRecord>{macro});
    return store;
}

void BindMacro(MouseConfig& c, int map, int button)
{
    KeyBinding& b = c.keyMaps[static_cast<size_t>(map)][MouseConfig::ButtonName(button)];
    b.code = 120;
    b.text = L"M:Reload";
    b.grpGuid = L"GGGGGGGG-0000-0000-0000-000000000001";
    b.macGuid = L"AAAAAAAA-0000-0000-0000-000000000001";
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    return std::vector<uint8_t>(values.begin(), values.end());
}

using Enc = std::array<uint8_t, 4>;

class DeviceSettingsTest : public SimulatedDeviceTest {
protected:
    // Routes every report through the bridge to the same simulated mouse.
    void UseBridge()
    {
        g_BridgeSender = [this](const char* text) {
            std::vector<uint8_t> report;
            for (const char* p = text; *p;) {
                char* end = nullptr;
                report.push_back(static_cast<uint8_t>(std::strtoul(p, &end, 16)));
                p = end;
                while (*p == ' ')
                    ++p;
            }
            mouse.BridgeExchange(report);
            return true;
        };
        g_BridgeConnected = 1;
    }

    MouseConfig config = Model();
    MacroStore store;
    DeviceSettings image;
};

} // namespace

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

TEST_F(DeviceSettingsTest, KeysGoToTheirDeviceSlotsAndBanks)
{
    config.keyMaps[0][L"btn_MouseKey_Click3"].code = 256 + 0x2C;   // Space
    config.keyMaps[0][L"btn_MouseKey_Click9"].code = 2;
    config.K_MAP[5] = 0;                                        // no device key
    config.keyMaps[0][L"btn_MouseKey_Click5"].code = 3;
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.buttonKeyIndex[5], DeviceSettings::kNoKeyIndex);
    image.keysOnly = 1;
    image.writeTimes = 1;
    image.ApplyAll();
    EXPECT_EQ(mouse.KeyEncoding(0, 0), (Enc{0x01, 0x01, 0, 0}));   // left click
    EXPECT_EQ(mouse.KeyEncoding(0, 3), (Enc{0x02, 0x2C, 0, 0}));
    EXPECT_EQ(mouse.KeyEncoding(0, 5), (Enc{0, 0, 0, 0}));         // left out
    EXPECT_EQ(mouse.KeyEncoding(0, 6), (Enc{0x08, 0x02, 0, 0}));   // DPI down
    // the second bank's keys (buttons 8 and 9) are written with their own command
    EXPECT_EQ(mouse.KeyEncoding(1, 0), (Enc{0x07, 0x04, 0, 0}));   // default 16
    EXPECT_EQ(mouse.KeyEncoding(1, 1), (Enc{0x01, 0x04, 0, 0}));
    mouse.SetObject(5, 0, std::vector<uint8_t>(8, 0));
    image.currentKeyButton = 9;
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.currentKeyIndex, 19);
    EXPECT_EQ(image.WriteSetting(4, 0, 0), 0);   // not a bank 0 key
    image.WriteSetting(5, 0, 0);
    EXPECT_EQ(mouse.KeyEncoding(1, 1), (Enc{0x01, 0x04, 0, 0}));
}

TEST_F(DeviceSettingsTest, UserMacroKeyUploadsTheMacroIntoTheKeysSlot)
{
    store = StoreWithMacro(2);
    BindMacro(config, 0, 4);
    image.currentKeyButton = 4;
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.WriteSetting(4, 0, 0), kWriteTaken);
    EXPECT_EQ(mouse.KeyEncoding(0, 4), (Enc{0x0A, 0x02, 0x04, 0x00}));
    const std::vector<uint8_t> slot = mouse.MacroSlot(4);
    EXPECT_NE(slot, std::vector<uint8_t>(slot.size(), 0));

    // The key's own write or the macro's: either failing fails the write.
    for (int failed : {1, 2}) {
        mouse.ClearLog();
        mouse.FailNextWrites(failed);   // the key report, or it and the macro's first chunk
        EXPECT_EQ(image.WriteSetting(4, 0, 0), kWriteFailed) << failed;
    }
    mouse.SetObject(4, 0, std::vector<uint8_t>(64, 0));
    mouse.SetObject(8, 4, std::vector<uint8_t>(512, 0));
    image.writeTimes = 2;
    image.keysOnly = 1;
    mouse.FailNextWrites(1);   // the first try of the key fails, the second goes through
    EXPECT_TRUE(image.ApplyAll());
    EXPECT_EQ(mouse.KeyEncoding(0, 4), (Enc{0x0A, 0x02, 0x04, 0x00}));
}

// Key slots 0 and 1 of the second bank run their macros from macro slots 0
// and 1, the slots of the first bank's keys 0 and 1. Where both keys of a slot
// hold macros, the first bank's key keeps the slot and the second bank's key
// is switched off; otherwise the second bank's key uploads its macro there.
TEST_F(DeviceSettingsTest, TwoMacrosNeverShareAMacroSlot)
{
    store = StoreWithMacro(0);   // "Reload": two steps, on button 0 when asked
    MacroRecord single = store.m_groups[0].macros[0];
    single.guid = L"AAAAAAAA-0000-0000-0000-000000000002";
    single.data.num = 1;
    store.m_groups[0].macros.push_back(single);
    const struct {
        const char* what;
        bool firstBankMacro;
        Enc bank1;
        int slotSteps;
    } cases[] = {
        {"slot taken by the first bank's key", true, {0, 0, 0, 0}, 2},
        {"slot free", false, {0x0A, 0x00, 0x00, 0x00}, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        config = Model();
        if (tc.firstBankMacro)
            BindMacro(config, 0, 0);   // device key 0: macro slot 0
        BindMacro(config, 0, 8);       // device key 18: bank 1, key slot 0, macro slot 0
        config.keyMaps[0][L"btn_MouseKey_Click8"].macGuid = single.guid;
        mouse.SetObject(5, 0, std::vector<uint8_t>(8, 0xEE));
        mouse.SetObject(8, 0, std::vector<uint8_t>(512, 0));
        image.LoadFromConfig(config, store);
        image.keysOnly = 1;
        image.writeTimes = 1;
        EXPECT_TRUE(image.ApplyAll());
        EXPECT_EQ(mouse.KeyEncoding(1, 0), tc.bank1);
        EXPECT_EQ(DecodeMacroStream(mouse.MacroSlot(0).data(), 512).num, tc.slotSteps);

        // The key written alone follows the same rule.
        mouse.SetObject(5, 0, std::vector<uint8_t>(8, 0xEE));
        image.currentKeyButton = 8;
        image.LoadFromConfig(config, store);
        EXPECT_EQ(image.WriteSetting(5, 0, 0), kWriteTaken);
        EXPECT_EQ(mouse.KeyEncoding(1, 0), tc.bank1);
        EXPECT_EQ(DecodeMacroStream(mouse.MacroSlot(0).data(), 512).num, tc.slotSteps);
    }
}

// Over the bridge with the substitution asked for, user macros become the
// buttons' default functions in the image only.
TEST_F(DeviceSettingsTest, BridgeSubstitutionLeavesConfigurationAndStoreAlone)
{
    store = StoreWithMacro(0);
    BindMacro(config, 1, 3);
    UseBridge();
    image.bridgeSubstitute = 1;
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.keyCode[1][3], 4);   // the button's default
    EXPECT_TRUE(image.grpGuid[20 + 3].empty());
    EXPECT_TRUE(image.macGuid[20 + 3].empty());
    EXPECT_EQ(image.bridgeSubstitute, 0);
    const KeyBinding& b = config.keyMaps[1].at(L"btn_MouseKey_Click3");
    EXPECT_EQ(b.code, 120);
    EXPECT_EQ(b.macGuid, L"AAAAAAAA-0000-0000-0000-000000000001");
    EXPECT_EQ(store.m_groups[0].macros[0].bindKeys, 1);

    // once: the next load keeps the macro binding
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.keyCode[1][3], 120);
    // and without the bridge the switch changes nothing
    g_BridgeConnected = 0;
    image.bridgeSubstitute = 1;
    image.LoadFromConfig(config, store);
    EXPECT_EQ(image.keyCode[1][3], 120);
}

TEST_F(DeviceSettingsTest, ApplyAllWritesTheWholeProfile)
{
    config.curporfile = 2;
    config.power = {0, 5, 30, 1, 0, 0, 1, 1};
    config.chip = 7;
    config.adv[2].rateusbvalue = 2;
    config.adv[2].cruseldpi = 1;
    config.led[2][0].curselmode = 5;
    config.keyMaps[2][L"btn_MouseKey_Click1"].code = 5;
    image.LoadFromConfig(config, store);
    mouse.SetObject(3, 0, {4}, 0);
    image.writeTimes = 1;
    image.ApplyAll();

    EXPECT_EQ(mouse.ActiveProfile(), 2);
    EXPECT_EQ(mouse.SyncId(2), 0x3333);
    EXPECT_EQ(mouse.SyncId(0), 0);
    EXPECT_EQ(mouse.RateCode(2), 2);
    EXPECT_EQ(mouse.KeyEncoding(0, 1, 2), (Enc{0x01, 0x10, 0, 0}));
    EXPECT_EQ(mouse.Object(6, 0, 2)[1], 2);
    EXPECT_EQ(mouse.Object(7, 0, 2)[1], 0x01);
    EXPECT_EQ(mouse.LightingRecord(0, 2)[0], 0x86);
    EXPECT_EQ(mouse.SleepSeconds(), 300);
    EXPECT_EQ(mouse.SensorFlags(), 0x01);
    EXPECT_EQ(mouse.LiftOffCode(), 3);
    EXPECT_EQ(mouse.MiscValue(6), 1);
    // not part of a full write: power-down time, the key count, other profiles
    EXPECT_EQ(mouse.PowerDownSeconds(), 0);
    EXPECT_EQ(mouse.MiscValue(1), 0);
    EXPECT_EQ(mouse.RateCode(0), 4);
}

TEST_F(DeviceSettingsTest, ApplyAllRepeatsEveryWrite)
{
    config.curporfile = 1;
    image.LoadFromConfig(config, store);
    // the first report of the run (the profile switch) fails once
    image.writeTimes = 1;
    mouse.FailNextSetFeature(1);
    EXPECT_FALSE(image.ApplyAll());
    EXPECT_EQ(mouse.ActiveProfile(), 0);
    EXPECT_EQ(mouse.SyncId(1), 0);   // the write stopped at the failed item

    image.writeTimes = 2;
    mouse.SetActiveProfile(0);
    mouse.SetSyncId(1, 0);
    mouse.FailNextSetFeature(1);
    EXPECT_TRUE(image.ApplyAll());
    EXPECT_EQ(mouse.ActiveProfile(), 1);
    EXPECT_EQ(mouse.SyncId(1), 0x2222);

    // Every try of one item failing fails the whole write there.
    mouse.SetObject(7, 0, std::vector<uint8_t>(24, 0), 1);
    mouse.ClearLog();
    int reports = 0;
    image.writeTimes = 1;
    EXPECT_TRUE(image.ApplyAll());
    for (const auto& report : mouse.SetReports()) {
        ++reports;
        if (report[3] == 6)
            break;   // the DPI table: the colours follow
    }
    mouse.SetObject(7, 0, std::vector<uint8_t>(24, 0), 1);
    mouse.UnplugAtSetReport(SimulatedMouse::Link::Wired, reports);
    EXPECT_FALSE(image.ApplyAll());
    EXPECT_EQ(mouse.Object(7, 0, 1), std::vector<uint8_t>(24, 0));
}

TEST_F(DeviceSettingsTest, ApplyAllOverTheBridgeSkipsRateAndUserMacros)
{
    store = StoreWithMacro(1);
    BindMacro(config, 0, 2);
    config.adv[0].rateusbvalue = 3;
    image.LoadFromConfig(config, store);   // substitution not asked for
    UseBridge();
    mouse.SetObject(3, 0, {4}, 0);
    image.writeTimes = 1;
    image.ApplyAll();
    EXPECT_EQ(mouse.RateCode(0), 4);                               // untouched
    EXPECT_EQ(mouse.KeyEncoding(0, 2), (Enc{0, 0, 0, 0}));         // macro key skipped
    EXPECT_EQ(mouse.KeyEncoding(0, 0), (Enc{0x01, 0x01, 0, 0}));   // the others written
    EXPECT_EQ(mouse.SyncId(0), 0x1111);
}

TEST_F(DeviceSettingsTest, ReadBackFromTheDevice)
{
    image.LoadFromConfig(config, store);
    std::vector<uint8_t> lighting(250, 0);
    lighting[0] = 0xC4;   // mode 3 with the power-saving flag
    mouse.SetObject(9, 0, lighting);
    std::vector<uint8_t> dpi(20, 0);
    dpi[1] = 3;
    mouse.SetObject(6, 0, dpi);
    mouse.SetObject(3, 0, {2});
    image.ReadBack();
    EXPECT_EQ(image.ledModeRead, 3);
    EXPECT_EQ(image.stageRead, 2);
    EXPECT_EQ(image.rateOptionRead, 2);

    const struct {
        uint8_t code;
        int option;
    } rates[] = {{1, 3}, {4, 1}, {8, 0}, {0, 0}};
    for (const auto& tc : rates) {
        mouse.SetObject(3, 0, {tc.code});
        image.ReadBack();
        EXPECT_EQ(image.rateOptionRead, tc.option) << int(tc.code);
    }

    // an unknown lighting code keeps the last value
    lighting[0] = 0x89;
    mouse.SetObject(9, 0, lighting);
    image.ReadBack();
    EXPECT_EQ(image.ledModeRead, 3);

    mouse.SetNeverAnswer(true);
    image.ReadBack();
    EXPECT_EQ(image.ledModeRead, -1);
    EXPECT_EQ(image.stageRead, -1);
    EXPECT_EQ(image.rateOptionRead, -1);
}

TEST_F(DeviceSettingsTest, RecordsWithoutTheirFullShapeAreLoadedSafely)
{
    MouseConfig bare;
    bare.KeyNum = 2;
    bare.K_MAP[0] = 1;
    bare.K_MAP[1] = 2;
    bare.K_DEF[0] = 1;
    image.LoadFromConfig(bare, store);
    EXPECT_EQ(image.keyCode[0][0], 1);
    EXPECT_EQ(image.stageEnabled[0][0], 1);
    EXPECT_TRUE(bare.keyMaps.empty());
}
