#pragma once
// One mouse model's configuration as the application holds it: the model
// description of DeviceFeature.ini, the sensor and power settings, three
// profiles of DPI stages and lighting modes, four key maps of button bindings,
// the profile sync ids and the texts of the built-in button functions.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Sizes of the fixed tables of the record.
constexpr int kMouseButtonCount = 20;   // buttons per key map
constexpr int kKeyMapCount = 4;         // key banks 0..3
constexpr int kProfileCount = 3;        // profiles 0..2
constexpr int kProfileSyncIdCount = 4;  // profile sync ids (one more than profiles)
constexpr int kDpiSlotCount = 8;        // DPI stages per profile
constexpr int kLedModeCount = 14;       // lighting modes per profile
constexpr int kLedColourCount = 7;      // colour slots per lighting mode
constexpr int kReportRateOptions = 4;   // report-rate options 0..3
constexpr int kDirectionOptions = 4;    // lighting direction options 0..3
constexpr int kMaxGearCount = 1000;     // bound of the DPI gear table

// Ranges of the values the device receives; a configuration file brings every
// value into its range when it is read.
constexpr int kFireValueMin = 2;        // fire-key delay, ms
constexpr int kFireValueMax = 255;
constexpr int kBrightnessMin = 1;       // the device gets 6 - brightness
constexpr int kBrightnessMax = 5;
constexpr int kSpeedMin = 1;            // lighting speed
constexpr int kSpeedMax = 7;
constexpr int kMaxWriteTimes = 8;       // repetitions of a write through a receiver

// Codes of button functions: below this a built-in function.
constexpr int kFirstMacroCode = 120;
constexpr int kFirstKeyboardCode = 260;

// Prefix of the button control names ("btn_MouseKey_Click0".."19").
inline constexpr wchar_t kButtonNamePrefix[] = L"btn_MouseKey_Click";

// One button's binding in one key map.
struct KeyBinding {
    int defaultCode = 0;     // the button's default function code (K_DEF)
    int code = 0;            // the bound function code
    std::wstring text;       // text shown on the button
    std::wstring macGuid;    // GUID of the bound macro, empty when none
    std::wstring grpGuid;    // GUID of the bound macro's group, empty when none

    bool operator==(const KeyBinding&) const = default;
};

// Button control name -> binding, in ordinal order of the names
// ("...Click1" < "...Click10" < "...Click2").
using KeyBindingMap = std::map<std::wstring, KeyBinding>;

struct DpiSlot {
    int enabled = 0;         // 0 or 1
    int gearIndex = 1;       // gear number 1..DPI_GEAR_NUM of the gear table
    uint32_t colour = 0;     // ARGB as the user interface holds it
    bool operator==(const DpiSlot&) const = default;
};

struct LedColorSlot {
    int enabled = 0;
    uint32_t colour = 0;     // ARGB
    bool operator==(const LedColorSlot&) const = default;
};

// One profile's DPI page.
struct MouseAdvSetting {
    std::vector<DpiSlot> slots;   // stages 0..7 once loaded
    int firevalue = 0;            // fire-key value of the fire slider
    int rateusbvalue = 0;         // report-rate option 0..3
    int cruseldpi = 0;            // selected DPI stage 0..7
    bool operator==(const MouseAdvSetting&) const = default;
};

// One lighting mode of one profile.
struct MouseLedSetting {
    int curselmode = 0;           // in mode entry 0: the profile's selected mode
    int brightnessvalue = 0;
    int frequencyvalue = 0;
    int directionsel = 0;         // direction option 0..3
    std::vector<LedColorSlot> colours;  // slots 0..6 once loaded
    bool operator==(const MouseLedSetting&) const = default;
};

// Sensor and power settings (the res\Set.ini keys of the same names).
struct SensorPowerSettings {
    int SavePowerSelect = 0;
    int SleepTime = 0;            // minutes
    int PDTime = 0;               // minutes
    int StraightLineCorrectEn = 0;
    int RippleCtrlEn = 0;
    int SmoothLineEn = 0;
    int LODHeight = 0;
    int MoveWakeEn = 0;
    bool operator==(const SensorPowerSettings&) const = default;
};

// The model description read from DeviceFeature.ini.
struct DeviceFeature {
    int LED_MODE_SW_EN = 0;
    int WriteTimes = 0;                    // below 1 in the file is stored as 4
    std::map<int, int> ledModeCodes;       // lighting mode 0..13 -> device code
    uint16_t ledModeMask = 0;              // one bit per mode code present
    int GEAR_STEP = 50;
    int GEAR_MAX_VALUE = 0;
    int DPI_GEAR_NUM = 0;                  // gears of the table, listed and generated
    int UI_DPI_GEAR_NUM = 0;               // DPI slots the DPI page offers
    std::map<int, std::wstring> gearText;  // gear number (1-based) -> DPI text
    std::map<int, int> gearRegister;       // gear number -> sensor register value
    std::map<int, int> gearMultiplier;     // 0 listed, 1..4 generated
    bool operator==(const DeviceFeature&) const = default;
};

// Function code -> (text of the popup's list item, text shown on a button).
struct FunctionText {
    std::wstring listText;
    std::wstring buttonText;
    bool operator==(const FunctionText&) const = default;
};
using FunctionTextMap = std::map<int, FunctionText>;

class MouseConfig {
public:
    MouseConfig();

    int singleColourSlot = 0;              // last single-colour slot chosen (memory only)
    DeviceFeature feature;
    wchar_t RemoteFirmWareVersion[8] = {};
    wchar_t RemoteCustomVersion[16] = {};
    wchar_t DongleFirmWareVersion[8] = {};
    SensorPowerSettings power;
    int ver = 0;
    int curporfile = 0;                    // current profile 0..2
    uint16_t profileSyncIds[kProfileSyncIdCount] = {};       // 1..65535, 0 = none yet
    int KeyNum = 0;
    int MaxKeyNum = 0;
    int K_MAP[kMouseButtonCount] = {};     // device's 1-based key number of button n
    int K_DEF[kMouseButtonCount] = {};     // default function code of button n
    std::vector<KeyBindingMap> keyMaps;    // key banks 0..3
    KeyBindingMap keyTemplate;             // the 20 buttons with empty bindings
    MouseAdvSetting adv[kProfileCount];
    MouseLedSetting led[kProfileCount][kLedModeCount];
    int chip = 0;                          // sensor chip index (selects [Chip<n>])
    FunctionTextMap functionTexts;

    // Model description, key tables and sync ids from
    // folder + "/Config/DeviceFeature.ini". Set `chip` first.
    void ReadDeviceFeature(const std::wstring& folder);
    // Starts the run of generated gears of one multiplier; `value` moves on to
    // the first value of the run.
    void ExtendGearTable(int64_t& value, int multiplier);

    // The MouseConfig.json document.
    nlohmann::json ToJson() const;
    // Takes a parsed document; the record has its full shape afterwards.
    // False when the document was not read to its end.
    bool FromJson(const nlohmann::json& doc);
    // Reads folder + "/Config/MouseConfig.json"; a missing, unreadable or
    // damaged file leaves the settings as they were. False when the file was
    // not read to its end.
    bool LoadJson(const std::wstring& folder);
    // The text SaveJson writes: the document with an indent of 4, CR LF line
    // ends.
    std::string ToJsonText() const;
    // Writes the document to `path` through a temporary file, so the old file
    // stays whole when writing fails. False on failure.
    bool SaveJson(const std::wstring& path) const;

    // Function texts of LanguageText.json ("MouseFunctionText").
    void LoadFunctionTexts(const nlohmann::json& doc);
    std::wstring GetFunctionText(int code) const;
    std::wstring GetFunctionListText(int code) const;
    // Texts of built-in function bindings and the default code of every binding.
    void RefreshBindingTexts();

    // The key map of the current profile.
    KeyBindingMap& CurrentKeyMap();
    // Brings the record to its full shape: four key maps of the 20 buttons
    // (missing buttons take their default code), eight DPI slots per profile,
    // seven colour slots per lighting entry; every selection index, switch
    // and slider value within its range, and every DPI slot on a gear of the
    // table (1 when there is no table yet).
    void Normalise();
    bool HasFullShape() const;
    // A DPI slot's gear brought onto the gear table: below 1 gives 1, above
    // DPI_GEAR_NUM gives DPI_GEAR_NUM (without a table only the first rule).
    int ValidGear(int gear) const;

    // The button number of a control name "btn_MouseKey_Click<n>", or -1.
    static int ButtonNumber(const std::wstring& name);
    static std::wstring ButtonName(int button);

private:
    void RebuildKeyMaps();
    void GenerateGears();
    int AddGear(const std::wstring& text, int reg, int multiplier);
};
