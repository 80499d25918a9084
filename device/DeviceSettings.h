#pragma once
// The device-side image of one mouse's settings: the configuration translated
// into what the device understands (device key order, function encodings, DPI
// registers, report-rate codes, colours in device byte order, power times),
// written through the mailbox as a whole or one settings group at a time.
#include "device/DeviceCommands.h"
#include "device/DeviceKeyEncoding.h"
#include "macro/MacroRecord.h"
#include "mouse/MouseConfig.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class MacroStore;
struct HidMailbox;

// The wire fixes these sizes of the configuration record.
static_assert(kDpiSlotCount == kDpiStageCount, "the device takes eight DPI stages");
static_assert(kLedColourCount == kLightingColourCount, "a lighting record holds seven colours");
static_assert(kProfileSyncIdCount == kSyncIdCount, "the device keeps four profile sync ids");
static_assert(sizeof(DeviceKeyEncoding) == kKeyEncodingSize, "a key slot is four bytes");

// Report-rate option of the page (0..3) -> device code: 3 -> 1, 2 -> 2, 1 -> 4,
// anything else -> 8.
int32_t ReportRateToDeviceCode(int32_t option);

// The lift-off distance: the page offers two choices (LODHeight 0 and 1),
// whose device codes depend on the sensor chip: 0 and 2 on chip 6, 2 and 3 on
// chip 7. Another LODHeight goes to those chips unchanged; any other chip
// takes code 0.
constexpr int kLiftOffChoices = 2;
int32_t LiftOffCodeFor(int chip, int lodHeight);
// The choice a lift-off code read from the device stands for, on the chip;
// nothing for a code the chip's choices do not hold. On a chip without
// lift-off codes the code is the choice itself.
std::optional<int> LiftOffChoiceFor(int chip, int32_t code);

// The key command that writes a device key slot: 4 for slots 0..11, 5 for
// slots 18 and 19 (the second bank), 0 for the slots the device takes no
// write for.
int32_t KeyWriteType(int32_t deviceKey);

// The buttons of key map `map` (bit n = button n) whose macro the device
// cannot hold: a key of the second bank runs its macro from the macro slot of
// the first bank's key 0 or 1, and while that key runs a macro (built-in or
// the user's) of its own, the slot stays its own and the second bank's key is
// switched off.
uint32_t ButtonsWithoutMacroSlot(const MouseConfig& config, int map);

// A code whose key takes a macro slot: a built-in or a user macro.
bool KeyCodeRunsMacro(int32_t code);

// Results of one write of the image (WriteSetting, and each item of ApplyAll
// over its repetitions).
constexpr int32_t kWriteTaken = 1;    // the device took it
constexpr int32_t kWriteNothing = 0;  // the group sends nothing
constexpr int32_t kWriteFailed = -1;  // a report did not reach the device
// One item written several times: taken when one repetition was taken,
// failed when none was and one failed, else nothing.
int32_t RepeatedWriteResult(int32_t soFar, int32_t next);

class DeviceSettings {
public:
    static constexpr int kProfiles = kProfileCount;
    static constexpr int kButtons = kMouseButtonCount;
    static constexpr int kStages = kDpiSlotCount;
    static constexpr int kLedColours = kLedColourCount;
    static constexpr int kNoKeyIndex = -1;   // a button without a device key
    static constexpr int kMaxFireDelay = 0xFFFF;  // ms, the longest the image passes on

    DeviceSettings();

    // Fills the image from the configuration. The configuration and the store
    // are only read: over the bridge with `bridgeSubstitute` set, user macro
    // bindings are replaced by the buttons' default functions in the image alone.
    void LoadFromConfig(const MouseConfig& config, const MacroStore& store);
    // Fills the mailbox for one settings group (type, profile, sub-command)
    // and writes it: kWriteTaken, kWriteNothing or kWriteFailed. A key bound
    // to a macro is taken when both the key and its macro were.
    int32_t WriteSetting(int32_t type, uint8_t profile, int32_t sub);
    // The whole image of the current profile (or only its keys), each write
    // `writeTimes` times; an item counts as written when one of its
    // repetitions was taken. Stops at the first item the device did not take:
    // true when every item went through.
    bool ApplyAll();
    // Lighting mode, DPI stage and report-rate option from the device into
    // ledModeRead, stageRead and rateOptionRead (-1 where a read failed).
    void ReadBack();
    // Encodes `code` into the mailbox for the key being written (see
    // EncodeKeyFunction of the key encoding).
    int32_t EncodeKeyFunction(int32_t code, uint8_t profile);

    const std::vector<MacroGroup>* groups = nullptr;  // the macro store's groups
    std::vector<MacroRecord> shortCutMacros;  // built-in macros of codes 103..110
    std::vector<MacroRecord> otherKeyMacros;  // built-in macros of codes 100..102
    int32_t keyCode[kProfiles][kButtons] = {};  // function code of each device key
    std::wstring grpGuid[kProfiles * kButtons];   // by profile x 20 + button
    std::wstring macGuid[kProfiles * kButtons];
    int32_t currentKeyButton = 0;    // button number of the key being written
    int32_t currentKeyIndex = 0;     // its device key index in the current profile
    int32_t fireRewritePending = 0;  // the fire delay changed; cleared by the encoder
    int32_t keysOnly = 0;            // ApplyAll writes the keys only
    int32_t keyCount = 20;           // buttons of the model
    int32_t maxKeyCount = 21;        // the value of write 10/1
    int32_t writeTimes = 4;          // repetitions of each write of ApplyAll
    int32_t buttonKeyIndex[kButtons] = {};  // device key index of button i, or kNoKeyIndex
    uint32_t stageColour[kStages][kProfiles] = {};  // 0x00BBGGRR
    int32_t stageRange[kStages][kProfiles] = {};    // gear multiplier code
    int32_t stageEnabled[kStages][kProfiles] = {};
    int32_t stageRegister[kStages][kProfiles] = {};
    bool dpiTableKnown[kProfiles] = {};  // every stage of the profile is on a gear of the table
    uint8_t profile = 0;                            // current profile
    std::map<std::wstring, int32_t> pageMap;        // storage of the mouse page's events
    uint8_t stageOfProfile[kProfiles] = {};         // selected stage, 0-based
    uint8_t rateCodeOfProfile[kProfiles] = {};      // 1, 2, 4 or 8
    int32_t fireDelay[kProfiles] = {};              // ms
    std::map<int32_t, uint8_t> ledModeCodes;        // lighting mode -> device code
    int32_t ledModeRead = 0, stageRead = 0, rateOptionRead = 0;
    uint8_t effectCodeOfProfile[kProfiles] = {};    // with the power-saving flag
    int32_t brightnessCode[kProfiles] = {};         // 6 - brightness
    uint8_t frequency[kProfiles] = {};
    int32_t direction[kProfiles] = {};
    uint16_t ledCodeMask = 0;
    uint32_t ledColour[kLedColours][kProfiles] = {};  // 0x00BBGGRR
    uint8_t ledColourMask[kProfiles] = {};            // bit k = colour k enabled
    uint16_t syncId[kProfileSyncIdCount] = {};
    int32_t sleepMinutes = 0, powerDownMinutes = 0;
    int32_t straightLineCorrect = 0, rippleControl = 0, smoothLine = 0;
    uint8_t sensorFlags = 0;       // straight line + 2 x ripple + 128 x smooth
    int32_t liftOffCode = 0;
    int32_t motionWake = 0;
    int32_t bridgeSubstitute = 0;  // the next load replaces macro bindings (bridge)
    int32_t savePowerSelect = 0;   // bit 6 of every effect code

private:
    // One settings group each: Load* fills the image from the configuration,
    // Fill* puts the group's part of the image into the mailbox (false: the
    // group sends nothing).
    void LoadPower(const MouseConfig& config);
    void LoadKeys(const MouseConfig& config);
    void LoadReportRates(const MouseConfig& config);
    void LoadDpiStages(const MouseConfig& config);
    void LoadLighting(const MouseConfig& config);
    bool FillDeviceSetting(HidMailbox& box, uint8_t profile, int32_t sub) const;
    bool FillMisc(HidMailbox& box, int32_t sub) const;
    bool FillKey(HidMailbox& box, int32_t type, uint8_t profile);
    bool FillReportRate(HidMailbox& box, uint8_t profile) const;
    bool FillDpiStages(HidMailbox& box, uint8_t profile) const;
    bool FillDpiColours(HidMailbox& box, uint8_t profile) const;
    bool FillLighting(HidMailbox& box, uint8_t profile) const;

    // The code the key being written sends (see KeyCodeToWrite).
    int32_t KeyCodeToWrite(uint8_t profile) const;
    int32_t RepeatWrite(int32_t type, int32_t sub);
    bool WriteKeys(bool skipUserMacros);

    int32_t m_keySent = 0;   // result of a macro key's own write
};
