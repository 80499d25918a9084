/*
 * Builds a ten-button model configuration, a one-macro store and a test base around the simulated
 * mouse. A test adjusts the configuration and store, loads both into the settings image, then
 * writes the image and checks what the mouse holds. Reports can also take the bridge path, where
 * their text is parsed back into bytes for the same mouse.
 */
#pragma once
// The device settings image's tests: a model mouse, a macro store, and the
// image written to the simulated mouse.
#include "device/BridgeState.h"
#include "device/DeviceSettings.h"
#include "device/HidMailbox.h"
#include "device/MacroStream.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfig.h"
#include "support/ProtocolTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr uint32_t kRed11Green22Blue33 = 0xFF112233u;

// A model of ten buttons: device keys 1..8 for buttons 0..7, keys 19 and 20
// (bank 1) for buttons 8 and 9; four gears, lighting codes 0x81.. for modes
// 0..7.
inline MouseConfig Model()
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
    // Bits 0 to 7 are set, matching the eight modes that were given a code above.
    c.feature.ledModeMask = 0x00FF;
    for (int g = 1; g <= 4; ++g) {
        c.feature.gearText[g] = std::to_wstring(400 * g);
        c.feature.gearRegister[g] = 0x100 + g;
        c.feature.gearMultiplier[g] = g - 1;
    }
    c.feature.DPI_GEAR_NUM = 4;
    c.Normalise();
    // Slots repeat the four gears, but just the first four are on: slot 5 is off, with gear 2 and
    // colour 0xFF060606.
    for (int p = 0; p < kProfileCount; ++p) {
        for (int k = 0; k < kDpiSlotCount; ++k)
            c.adv[p].slots[static_cast<size_t>(k)] = {k < 4 ? 1 : 0, k % 4 + 1, 0xFF000000u + 0x10101u * (k + 1)};
    }
    // Each profile gets its own value, so a write to the wrong profile shows.
    c.profileSyncIds[0] = 0x1111;
    c.profileSyncIds[1] = 0x2222;
    c.profileSyncIds[2] = 0x3333;
    return c;
}

// A store with one group holding one macro of two steps.
inline MacroStore StoreWithMacro(uint8_t loopMode)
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
    // Preset here, as BindMacro changes the key binding alone and leaves the store as it is.
    macro.bindKeys = 1;
    MacroStore store;
    store.m_groups.emplace_back(L"GGGGGGGG-0000-0000-0000-000000000001", L"Shooter", std::vector<MacroRecord>{macro});
    return store;
}

inline void BindMacro(MouseConfig& c, int map, int button)
{
    KeyBinding& b = c.keyMaps[static_cast<size_t>(map)][MouseConfig::ButtonName(button)];
    // Code 120 marks a user macro; the two GUIDs below must equal those in StoreWithMacro for the
    // binding to find its macro.
    b.code = 120;
    b.text = L"M:Reload";
    b.grpGuid = L"GGGGGGGG-0000-0000-0000-000000000001";
    b.macGuid = L"AAAAAAAA-0000-0000-0000-000000000001";
}

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values)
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
                // Skipping blanks brings the pointer to the terminator; on a trailing blank
                // strtoul would convert nothing and the loop would never end.
                while (*p == ' ')
                    ++p;
            }
            mouse.BridgeExchange(report);
            // Success is reported whatever the mouse did, so tests judge the outcome by its
            // contents.
            return true;
        };
        // The image substitutes default functions for macros on load only while this is set.
        g_BridgeConnected = 1;
    }

    MouseConfig config = Model();
    MacroStore store;
    DeviceSettings image;
};
