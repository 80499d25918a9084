// The rules of the device image that need no device: lift-off codes per
// chip, report rate codes, key slots and the shared macro slot.
#include "device/DeviceSettings.h"

#include "mouse/MouseConfig.h"

#include <algorithm>

namespace {

// The sensor chips with a lift-off choice, and the code of each choice.
struct LiftOffCodes {
    int chip;
    int32_t codes[kLiftOffChoices];
};
// A choice is the position in codes, so the order within each pair matters in both directions of
// the conversion.
constexpr LiftOffCodes kLiftOffCodes[] = {{6, {0, 2}}, {7, {2, 3}}};

// Null means the chip has no entry; both callers treat that as a case of its own.
const LiftOffCodes* LiftOffCodesOf(int chip)
{
    for (const LiftOffCodes& entry : kLiftOffCodes)
        if (entry.chip == chip)
            return &entry;
    return nullptr;
}

} // namespace

bool KeyCodeRunsMacro(int32_t code)
{
    // The two ranges do not touch: codes 111..119 lie between them and take no macro slot.
    const bool userMacro = code >= kKeyCodeFirstUserMacro && code <= kKeyCodeLastUserMacro;
    return userMacro || (code >= kKeyCodeFirstBuiltInMacro && code <= kKeyCodeLastBuiltInMacro);
}

int32_t LiftOffCodeFor(int chip, int lodHeight)
{
    const LiftOffCodes* entry = LiftOffCodesOf(chip);
    if (!entry)
        return 0;
    // Chip 7 with height 1 gives 3, while height 5 comes back as 5, so callers must limit the
    // result to their field.
    return lodHeight >= 0 && lodHeight < kLiftOffChoices ? entry->codes[lodHeight] : lodHeight;
}

std::optional<int> LiftOffChoiceFor(int chip, int32_t code)
{
    const LiftOffCodes* entry = LiftOffCodesOf(chip);
    // Searches the choices for the code: on chip 7, code 3 gives choice 1 and code 0 gives
    // nothing.
    for (int choice = 0; choice < kLiftOffChoices; ++choice)
        if ((entry ? entry->codes[choice] : choice) == code)
            return choice;
    return std::nullopt;
}

int32_t ReportRateToDeviceCode(int32_t option)
{
    switch (option) {
    case 3: return 1;
    case 2: return 2;
    case 1: return 4;
    default: return 8;
    }
}

int32_t RepeatedWriteResult(int32_t soFar, int32_t next)
{
    // Success outweighs failure in either order: failed, taken, failed ends as taken.
    if (soFar == kWriteTaken || next == kWriteTaken)
        return kWriteTaken;
    return soFar == kWriteFailed || next == kWriteFailed ? kWriteFailed : kWriteNothing;
}

int32_t KeyWriteType(int32_t deviceKey)
{
    // Slots 12..17 and negative indices, kNoKeyIndex among them, fall through to 0.
    if (deviceKey >= 0 && deviceKey < 12)
        return kCmdKeyBank0;
    if (deviceKey == 18 || deviceKey == 19)
        return kCmdKeyBank1;
    return 0;
}

uint32_t ButtonsWithoutMacroSlot(const MouseConfig& config, int map)
{
    if (map < 0 || map >= static_cast<int>(config.keyMaps.size()))
        return 0;
    constexpr int kNone = -1;
    int buttonOfKey[kMouseButtonCount];
    int32_t codeOfKey[kMouseButtonCount] = {};
    // Button 0 is valid, so unused keys need a mark other than zero.
    std::fill(std::begin(buttonOfKey), std::end(buttonOfKey), kNone);
    for (const auto& [name, binding] : config.keyMaps[static_cast<size_t>(map)]) {
        const int n = MouseConfig::ButtonNumber(name);
        if (n < 0 || n >= std::clamp(config.KeyNum, 0, kMouseButtonCount))
            continue;
        const int key = config.K_MAP[n] - 1;
        if (key < 0 || key >= kMouseButtonCount)
            continue;
        // Turns the map round from button to device key, because the slot conflict is between
        // device keys.
        buttonOfKey[key] = n;
        codeOfKey[key] = binding.code;
    }
    uint32_t off = 0;
    for (const int key : {18, 19}) {
        // Key 18 shares slot 0 and key 19 slot 1. If button 4 is on key 18 with code 130 and key 0
        // runs code 102, bit 4 is set and the result is 0x10.
        const int shared = key - 18;
        if (buttonOfKey[key] != kNone && buttonOfKey[shared] != kNone && KeyCodeRunsMacro(codeOfKey[key]) &&
            KeyCodeRunsMacro(codeOfKey[shared]))
            off |= 1u << buttonOfKey[key];
    }
    return off;
}
