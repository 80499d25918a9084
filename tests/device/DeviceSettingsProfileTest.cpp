// The device settings image: keys, macros and the whole profile written to
// the simulated mouse, and what is read back from it.
#include "DeviceSettingsFixture.h"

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
