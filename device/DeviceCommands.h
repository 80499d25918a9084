#pragma once
// Names of the device's commands, their sub-commands and the sizes of the
// objects they address, and the settings groups that WM_ApplySettings carries
// (a group is the command that writes it).
#include "base/WindowMessages.h"

#include <cstdint>

// The command byte of a report: 1..10; a read request carries the command
// with kReadFlag set (ReadRequest).
enum DeviceCommand : uint8_t {
    kCmdStatus = 1,        // link state, battery, chip (read only)
    kCmdSettings = 2,      // device settings, by sub-command (DeviceSetting)
    kCmdReportRate = 3,    // report-rate code 1, 2, 4 or 8
    kCmdKeyBank0 = 4,      // key encodings of the first bank
    kCmdKeyBank1 = 5,      // key encodings of the second bank
    kCmdDpiStages = 6,     // the DPI stage table
    kCmdDpiColours = 7,    // the DPI stage colours
    kCmdMacro = 8,         // a macro slot's byte stream
    kCmdLighting = 9,      // the lighting effect header and records
    kCmdMisc = 10,         // miscellaneous values, by sub-command (MiscSetting)
};
constexpr uint8_t kFirstDeviceCommand = kCmdStatus;
constexpr uint8_t kLastDeviceCommand = kCmdMisc;

constexpr uint8_t kReadFlag = 0x80;  // a read request carries command | 0x80

constexpr uint8_t ReadRequest(uint8_t command)
{
    return static_cast<uint8_t>(command | kReadFlag);
}

// Sub-commands of kCmdSettings.
enum DeviceSetting : uint8_t {
    kSettingSyncId = 1,       // profile sync id of one profile slot (big-endian)
    kSettingProfile = 2,      // the current profile
    kSettingSleepTime = 3,    // sleep time, seconds
    kSettingPowerDown = 4,    // power-down time, seconds
    kSettingSensor = 5,       // sensor option flags
    kSettingLiftOff = 6,      // lift-off distance code
    kSettingChargeCount = 7,  // charge count (read only)
};

// Sub-commands of kCmdMisc.
enum MiscSetting : uint8_t {
    kMiscKeyCount = 1,    // the model's key count
    kMiscValue5 = 5,
    kMiscMotionWake = 6,  // motion wake-up switch
};

// Sizes, in bytes, of the objects the commands address, and their counts.
constexpr int kStatusSize = 3;            // link state, battery, chip
constexpr int kSyncIdSize = 2;            // one profile's sync id
constexpr int kSyncIdCount = 4;
constexpr int kSyncIdTableSize = kSyncIdSize * kSyncIdCount;
constexpr int kKeyEncodingSize = 4;       // one key slot
constexpr int kKeySlotsBank0 = 16;
constexpr int kKeySlotsBank1 = 2;
constexpr int kDpiStageCount = 8;
constexpr int kDpiTableSize = 2 + 2 * kDpiStageCount + 2;  // mask, stage, values, range bits
constexpr int kWireColourSize = 3;                          // green, red, blue
constexpr int kDpiColoursSize = kWireColourSize * kDpiStageCount;
constexpr int kLightingRecordSize = 25;   // record 0 the header, 1..8 the effects
constexpr int kLightingEffectCount = 8;
constexpr int kLightingColourCount = 7;
constexpr int kMacroSlots = 16;

static_assert(kDpiTableSize == 20, "the DPI table is 20 bytes on the wire");
static_assert(kDpiColoursSize == 24, "the DPI colours are 24 bytes on the wire");
static_assert(4 + kWireColourSize * kLightingColourCount == kLightingRecordSize,
              "a lighting record is four parameters and seven colours");

// The settings groups of WM_ApplySettings: what a partial apply writes.
enum SettingsGroup : uint8_t {
    kGroupPower = kCmdSettings,          // the dirty power setting (2/3, 2/4, 2/5 or 2/6)
    kGroupReportRate = kCmdReportRate,   // 3/0
    kGroupKeys = kCmdKeyBank0,           // the selected button, or the fire buttons
    kGroupKeysBank1 = kCmdKeyBank1,      // buttons of keys 18 and 19
    kGroupDpiStages = kCmdDpiStages,     // the DPI table
    kGroupDpiColours = kCmdDpiColours,   // the DPI stage colours
    kGroupLighting = kCmdLighting,       // the lighting effect
    kGroupMotionWake = kCmdMisc,         // 10/6
};

// wParam of WM_ApplySettings for `group`; `full` asks for a full run.
constexpr WPARAM ApplySettingsWParam(SettingsGroup group, bool full = false)
{
    return static_cast<WPARAM>(group) | (full ? kApplyFullFlag : 0);
}

constexpr SettingsGroup ApplySettingsGroup(WPARAM wParam)
{
    return static_cast<SettingsGroup>(wParam & kApplyGroupMask);
}

constexpr bool IsFullApply(WPARAM wParam)
{
    return (wParam & kApplyFullFlag) != 0;
}

static_assert(ApplySettingsWParam(kGroupPower, true) == 130, "the profile selector's full run");
