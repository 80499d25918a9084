// rand_s, the system's cryptographic random source, is declared only when
// this is defined before the C library's first header.
#define _CRT_RAND_S
#include "mouse/page/PageDecisions.h"

#include "base/IniFile.h"
#include "base/Trace.h"
#include "device/DeviceCommands.h"
#include "device/DeviceSettings.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <random>

// ---- DPI gears -------------------------------------------------------------

std::wstring GearText(const DeviceFeature& feature, int gear)
{
    if (gear == 0)
        gear = 1;
    // Tested after 0 has become 1, so a model with DPI_GEAR_NUM 0 gives "Null" for gear 0 too.
    if (gear < 0 || gear > feature.DPI_GEAR_NUM)
        return L"Null";
    const auto it = feature.gearText.find(gear);
    return it == feature.gearText.end() ? L"Null" : it->second;
}

int GearWithText(const DeviceFeature& feature, const std::wstring& text)
{
    for (const auto& [gear, gearText] : feature.gearText)
        if (gearText == text)
            return gear;
    return -1;
}

int FindGearForDpiText(const DeviceFeature& feature, const std::wstring& text)
{
    if (feature.gearText.empty())
        return -1;
    // Exact text goes first, so a text taken from the table leads back to a gear with that very
    // text, even where the numbers are out of order.
    if (const int exact = GearWithText(feature, text); exact != -1)
        return exact;
    const long long v = LeadingInt(text);
    auto value = [](const std::wstring& t) { return static_cast<long long>(LeadingInt(t)); };
    const auto& gears = feature.gearText;
    // The two ends are settled before the search, so what remains lies strictly between the first
    // and the last gear's value. The early return for an empty table makes begin and rbegin valid
    // here.
    if (v <= value(gears.begin()->second))
        return gears.begin()->first;
    if (v >= value(gears.rbegin()->second))
        return gears.rbegin()->first;
    for (auto a = gears.begin(), b = std::next(a); b != gears.end(); ++a, ++b) {
        const long long va = value(a->second), vb = value(b->second);
        // Comparing doubled values avoids halving an odd sum. Between 800 and 1600 the sum is
        // 2400: 1100 gives 2200 and takes the lower gear, 1200 gives 2400 and takes the higher.
        // The long long type keeps the doubling from overflowing.
        if (va <= v && v <= vb)
            return 2 * v < va + vb ? a->first : b->first;
    }
    return gears.rbegin()->first;   // values out of order: the highest gear
}

void ClampDpiGears(MouseConfig& config)
{
    const int top = config.feature.DPI_GEAR_NUM;
    for (auto& adv : config.adv)
        for (auto& slot : adv.slots) {
            if (slot.gearIndex > top)
                slot.gearIndex = top;
            // The lower limit comes last, so a slot ends at gear 1 even if DPI_GEAR_NUM is 0.
            if (slot.gearIndex < 1)
                slot.gearIndex = 1;
        }
}

void DisableSlotsBeyondModel(MouseConfig& config, int profile)
{
    if (profile < 0 || profile >= kProfileCount)
        return;
    auto& slots = config.adv[profile].slots;
    // With UI_DPI_GEAR_NUM 5, slots 0 to 4 keep their flag and those from 5 on lose it. A negative
    // number counts as 0 and disables all slots, rather than giving a negative index.
    for (int i = std::max(config.feature.UI_DPI_GEAR_NUM, 0); i < static_cast<int>(slots.size()); ++i)
        slots[static_cast<size_t>(i)].enabled = 0;
}

// ---- Button bindings --------------------------------------------------------

bool CanRebind(const KeyBindingMap& map, const std::wstring& button)
{
    const auto it = map.find(button);
    // Only a button that now holds a left click can take the last one away, so an unbound button
    // or one with another function is free to change.
    if (it == map.end() || it->second.code != kLeftClickCode)
        return true;
    const auto leftClicks = std::count_if(map.begin(), map.end(),
                                          [](const auto& entry) { return entry.second.code == kLeftClickCode; });
    // The count includes the button itself: 1 means it is the only left click and the change is
    // refused, 2 means another one remains.
    return leftClicks > 1;
}

int PopupTabForCode(int code)
{
    // Macro codes have no upper end, so they are taken before the fixed codes and ranges below.
    if (code >= kFirstMacroCode)
        return 2;
    if (code == 100 || (code >= 103 && code <= 110))
        return 1;
    if (code >= 29 && code <= 39)
        return 3;
    if (code == 6 || code == 11 || code == 12)
        return 4;
    if ((code >= 22 && code <= 26) || code == 50 || code == 51)
        return 5;
    if (code == 16 || code == 21)
        return 6;
    // Whatever no test above took lands on the mouse tab, negative codes included, so a new range
    // of codes for another tab needs its own test.
    return 0;
}

int CodeOfItemName(const std::wstring& itemName, int tab)
{
    static const std::wstring kPrefix = L"ItemValue";
    if (itemName.compare(0, kPrefix.size(), kPrefix) != 0)
        return -1;
    std::wstring digits = itemName.substr(kPrefix.size());
    // "ItemValue103_x" gives "103" here. Without a "_" find returns npos, and substr then keeps
    // the whole rest.
    if (tab == 0 || tab == 1)
        digits = digits.substr(0, digits.find(L'_'));
    else
        digits = digits.substr(0, 2);
    // Checking the first character is enough: on the other tabs "ItemValue6_x" is cut to "6_", and
    // LeadingInt reads the 6 before the "_".
    if (digits.empty() || !iswdigit(digits[0]))
        return -1;
    return LeadingInt(digits);
}

std::wstring ShownBindingText(const KeyBinding& binding, const LanguageTextList& texts)
{
    if (binding.code < 0 || binding.code >= kFirstMacroCode)
        return binding.text;
    const wchar_t* text = FindLanguageText(texts, L"Fn" + std::to_wstring(binding.code), true);
    // An empty translation counts as none, so a button does not lose its label through a blank
    // entry in the language texts.
    return text && *text ? std::wstring(text) : binding.text;
}

BindKeyEntry ShownBindKeyEntry(const BindKeyEntry& entry, const FunctionTextMap& functions,
                               const LanguageTextList& texts)
{
    BindKeyEntry shown = entry;
    static const std::wstring kProfilePrefix = L"MouseProfile";
    if (entry.config.compare(0, kProfilePrefix.size(), kProfilePrefix) == 0) {
        // Only the prefix is replaced: "MouseProfile2" looks up "Profile2". The copy keeps the
        // stored text when nothing is found.
        const wchar_t* text = FindLanguageText(texts, L"Profile" + entry.config.substr(kProfilePrefix.size()), true);
        if (text && *text)
            shown.config = text;
    }
    // The entry holds a text and no code, so the function is found backwards by comparing button
    // texts.
    for (const auto& [code, function] : functions) {
        if (function.buttonText != entry.keyName)
            continue;
        const wchar_t* text = FindLanguageText(texts, L"Fn" + std::to_wstring(code), true);
        if (text && *text)
            shown.keyName = text;
        // The first function with this text decides, even if it has no translation; a later one
        // with the same text is not tried.
        break;
    }
    return shown;
}

// ---- Apply runs -------------------------------------------------------------

bool ApplyRequest::Empty() const
{
    // A field added to ApplyRequest must be tested here and joined in Merge, or a request that
    // sets only that field would pass for empty or be lost in merging.
    return !full && groups == 0 && keys == 0 && power == 0 && !fire && !force && !keysOnly &&
           !profileChange && !adoptProfile;
}

// Flags and bits are only ever added, so the order of merging makes no difference and nothing
// asked for by either request is dropped.
void ApplyRequest::Merge(const ApplyRequest& other)
{
    full = full || other.full;
    groups |= other.groups;
    keys |= other.keys;
    power |= other.power;
    fire = fire || other.fire;
    force = force || other.force;
    keysOnly = keysOnly || other.keysOnly;
    profileChange = profileChange || other.profileChange;
    adoptProfile = adoptProfile || other.adoptProfile;
}

int DeviceKeyOfButton(const MouseConfig& config, int button)
{
    // Two limits apply: the size of the button table and the number of keys this model has.
    if (button < 0 || button >= kMouseButtonCount || button >= config.KeyNum)
        return -1;
    const int key = config.K_MAP[button];
    // K_MAP counts from 1: an entry of 5 is device slot 4, while 0 or an entry above
    // kMouseButtonCount means no slot.
    return key >= 1 && key <= kMouseButtonCount ? key - 1 : -1;
}

namespace {

bool Asked(const ApplyRequest& request, int group)
{
    return (request.groups & (1u << group)) != 0;
}

// Gathers the fire buttons and the changed buttons as bit sets, widens the second by the shared
// macro slots, then walks the buttons once, so a button in both sets gets one write.
void PlanKeyWrites(const ApplyRequest& request, const MouseConfig& config, std::vector<PlannedWrite>& out)
{
    uint32_t fireButtons = 0;
    // The fire buttons come from the current profile's key map; with a profile number outside the
    // maps there are none, and only the changed keys are planned.
    if (request.fire && config.curporfile >= 0 && config.curporfile < static_cast<int>(config.keyMaps.size()))
        for (const auto& [name, binding] : config.keyMaps[static_cast<size_t>(config.curporfile)])
            if (binding.code == kFireCode && MouseConfig::ButtonNumber(name) >= 0)
                fireButtons |= 1u << MouseConfig::ButtonNumber(name);
    // Keys 0 and 1 share their macro slots with the second bank's keys 18
    // and 19: a change of the one may change what the other may send.
    uint32_t keys = request.keys;
    for (int n = 0; n < kMouseButtonCount; ++n) {
        const int key = DeviceKeyOfButton(config, n);
        if (key != 0 && key != 1)
            continue;
        // If the changed button n sits on device key 1, the button on device key 19 is marked as
        // well. The widening goes this way only: a change of key 18 or 19 does not mark key 0 or
        // 1.
        for (int m = 0; m < kMouseButtonCount; ++m)
            if ((keys & (1u << n)) && DeviceKeyOfButton(config, m) == 18 + key)
                keys |= 1u << m;
    }
    for (int n = 0; n < kMouseButtonCount; ++n) {
        const bool fire = (fireButtons & (1u << n)) != 0;
        if (!fire && !(keys & (1u << n)))
            continue;
        // A type of 0 means there is no command for the button's slot, so it gets no write.
        if (const int type = KeyWriteType(DeviceKeyOfButton(config, n)); type != 0)
            out.push_back({type, 0, n, fire});
    }
}

} // namespace

std::vector<PlannedWrite> PlanPartialWrites(const ApplyRequest& request, const MouseConfig& config)
{
    std::vector<PlannedWrite> out;
    bool keysPlanned = false;
    // The bound of 32 keeps the shift in Asked within the width of the bit set.
    for (int group = 0; group <= static_cast<int>(kApplyGroupMask) && group < 32; ++group) {
        if (!Asked(request, group))
            continue;
        switch (group) {
        case kGroupPower: {
            static const struct { PowerItem item; DeviceSetting sub; } kItems[] = {
                {kPowerSleep, kSettingSleepTime}, {kPowerDownTime, kSettingPowerDown},
                {kPowerSensor, kSettingSensor}, {kPowerLiftOff, kSettingLiftOff}};
            // Writes follow the order of this table, not the order of asking. kPowerMoveWake has
            // no row: the wake-up is written by its own group below, whatever the power bits say.
            for (const auto& entry : kItems)
                if (request.power & entry.item)
                    out.push_back({kCmdSettings, entry.sub});
            break;
        }
        case kGroupMotionWake:
            out.push_back({kCmdMisc, kMiscMotionWake});
            break;
        case kGroupKeys:
        case kGroupKeysBank1:
            // One plan covers both key banks, so asking for both groups must not queue each button
            // twice. The writes stand at the place of the first key group asked for.
            if (!keysPlanned)
                PlanKeyWrites(request, config, out);
            keysPlanned = true;
            break;
        case kGroupReportRate:
        case kGroupDpiStages:
        case kGroupDpiColours:
        case kGroupLighting:
            // For these groups the group number is also the command type.
            out.push_back({group, 0});
            break;
        default:
            break;   // no partial write of this group
        }
    }
    return out;
}

uint16_t MakeProfileSyncId()
{
    // rand_s draws from the system's random source without loading the
    // cryptography provider libraries, which cost more than this one number.
    unsigned int seed = 0;
    // If the system source fails, the tick count mixed with the thread id still gives a seed, so
    // the caller gets an id in any case.
    if (rand_s(&seed) != 0)
        seed = static_cast<uint32_t>(GetTickCount()) ^ GetCurrentThreadId();
    std::mt19937 generator(seed);
    uint32_t value = generator();
    // Dropping this one value leaves 4294967295 possible values, which is 65535 times 65537, so
    // the remainder below favours no id.
    while (value == 0xFFFFFFFFu)
        value = generator();
    // Adding 1 keeps 0 out: a remainder of 0 gives 1 and the largest, 65534, gives 65535, which
    // still fits 16 bits.
    const uint16_t id = static_cast<uint16_t>(value % 65535u + 1u);
    TraceF("random:%d\n", id);
    return id;
}

int KeyNumberOf(const std::wstring& controlName)
{
    int n = 0;
    for (const wchar_t* prefix : {L"btn_MouseKey_Mark", kButtonNamePrefix})
        if (const size_t at = controlName.find(prefix); at != std::wstring::npos) {
            n = LeadingInt(controlName.substr(at + wcslen(prefix)));
            break;
        }
    // The clamp makes the result usable as a button index whatever digits the name carries. As a
    // name without either prefix also gives 0, callers cannot tell it from button 0.
    return std::clamp(n, 0, kMouseButtonCount - 1);
}
