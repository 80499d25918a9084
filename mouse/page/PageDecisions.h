#pragma once
// The mouse page's decisions that need no window: DPI gears and their texts,
// which DPI slots the model offers, the guard that keeps one left click bound,
// which popup tab shows a function, and what one apply run writes.
#include "macro/MacroRecord.h"
#include "mouse/MouseConfig.h"
#include "shell/LanguageTexts.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- DPI gears -------------------------------------------------------------

// Text of a gear of the chip's table: gear 0 counts as 1; a gear outside
// 1..DPI_GEAR_NUM, or one the table has no text for, gives "Null".
std::wstring GearText(const DeviceFeature& feature, int gear);
// The first gear (ascending) whose text equals `text`, or -1.
int GearWithText(const DeviceFeature& feature, const std::wstring& text);
// The gear for a typed or reported DPI text: the gear of that exact text, else
// the nearest gear by value (a value in the middle gives the higher gear),
// clamped to the table's ends; -1 for an empty table.
int FindGearForDpiText(const DeviceFeature& feature, const std::wstring& text);
// Every slot of every profile within 1..DPI_GEAR_NUM.
void ClampDpiGears(MouseConfig& config);
// Clears the enabled flag of the profile's slots the model does not offer
// (slot number not below UI_DPI_GEAR_NUM).
void DisableSlotsBeyondModel(MouseConfig& config, int profile);

// ---- Button bindings --------------------------------------------------------

constexpr int kLeftClickCode = 1;
constexpr int kFireCode = 102;

// False when `button` holds the map's last left click (the change is refused).
bool CanRebind(const KeyBindingMap& map, const std::wstring& button);
// The assignment popup's tab for a function code: 0 mouse, 1 short-cuts,
// 2 macros and keys, 3 media, 4 DPI, 5 profile modes, 6 lighting.
int PopupTabForCode(int code);
// The code a list item name carries: "ItemValue<code>_<word>".
// Mouse and short-cut lists (tabs 0 and 1) read the digits up to "_", the
// other lists the two characters after "ItemValue"; -1 when there are none.
int CodeOfItemName(const std::wstring& itemName, int tab);
// The number of the key button a control stands for: "btn_MouseKey_Click<n>"
// or its mark "btn_MouseKey_Mark<n>"; 0 for any other name, at most the last
// button.
int KeyNumberOf(const std::wstring& controlName);
// What a button bound to `binding` shows: for a built-in function the text of
// the id "Fn<code>" of the language's texts when it has one, else the
// binding's own text (also for macros and keys).
std::wstring ShownBindingText(const KeyBinding& binding, const LanguageTextList& texts);
// How a macro's binding reads on the macro page in the language of `texts`
// ([Mouse]): "MouseProfile<n>" as the text of "Profile<n>", and a button's
// default name (a function's text of `functions`) as the function's text of
// "Fn<code>"; what has no translation stays as stored (key names are the
// keyboard layout's already).
BindKeyEntry ShownBindKeyEntry(const BindKeyEntry& entry, const FunctionTextMap& functions,
                               const LanguageTextList& texts);

// ---- Apply runs -------------------------------------------------------------

// Power settings a partial run may write, by the dirty flag that asks for them.
enum PowerItem : uint32_t {
    kPowerSleep = 1u << 0,      // 2/3
    kPowerDownTime = 1u << 1,   // 2/4
    kPowerSensor = 1u << 2,     // 2/5
    kPowerLiftOff = 1u << 3,    // 2/6
    kPowerMoveWake = 1u << 4,   // 10/6
};

// What one run (or the runs asked for while one was busy, merged) has to do.
struct ApplyRequest {
    bool full = false;          // compare the sync ids, write the profile when they differ
    uint32_t groups = 0;        // bit g: settings group g of a partial write
    uint32_t keys = 0;          // bit n: button n's binding changed
    uint32_t power = 0;         // PowerItem bits marked dirty
    bool fire = false;          // the fire delay changed: rewrite the fire buttons
    bool force = false;         // write the whole profile whatever the ids say
    bool keysOnly = false;      // a bound macro changed: write the buttons, renew all ids
    bool profileChange = false; // the user chose another profile
    bool adoptProfile = false;  // take the device's active profile (start-up)

    bool Empty() const;
    void Merge(const ApplyRequest& other);
    bool operator==(const ApplyRequest&) const = default;
};

// One write of the settings image: DeviceSettings::WriteSetting(type, p, sub)
// with the image's key set to `button` when it is not -1.
struct PlannedWrite {
    int type = 0;
    int sub = 0;
    int button = -1;
    bool fire = false;   // the image's fire flag is set for this write
    bool operator==(const PlannedWrite&) const = default;
};

// Device key slot of a button (K_MAP - 1), or -1 when the model has none.
int DeviceKeyOfButton(const MouseConfig& config, int button);

// The partial writes of a request, in order: for each asked group ascending,
// its writes. Group 2 writes each dirty power item of 2/3..2/6, group 10 the
// motion wake-up; the key groups write each changed button through the
// command of its device slot, and with `fire` every button bound to the fire
// function of the current key map. Other groups write their table (x/0).
std::vector<PlannedWrite> PlanPartialWrites(const ApplyRequest& request, const MouseConfig& config);

// A fresh profile sync id, 1..65535, from the system's cryptographic source.
uint16_t MakeProfileSyncId();
