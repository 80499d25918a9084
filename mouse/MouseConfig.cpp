/*
 * Brings a partly filled mouse record to fixed table sizes and in-range selections. Normalise does
 * the work: it rebuilds or repairs the key maps, then pads and clamps the DPI stages and lighting
 * entries of each profile; HasFullShape checks only the sizes. Button names are the map keys, and
 * ButtonNumber turns them into indexes of K_DEF. K_DEF and the gear table have to be filled
 * beforehand, because default bindings and gear limits are taken from them.
 */
#include "mouse/MouseConfig.h"

#include <algorithm>
#include <cwchar>

namespace {

// The array size includes the terminating null, which is not part of the prefix.
constexpr size_t kPrefixLength = sizeof(kButtonNamePrefix) / sizeof(wchar_t) - 1;
// Colour of a slot the configuration did not give.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A bad index falls back to the first option, not the nearest: with a count of 3, 2 stays, while 3
// and -1 give 0.
int InRangeOrZero(int value, int count)
{
    return value >= 0 && value < count ? value : 0;
}

int Switch(int value)
{
    return value != 0 ? 1 : 0;
}

} // namespace

MouseConfig::MouseConfig() = default;

int MouseConfig::ButtonNumber(const std::wstring& name)
{
    if (name.size() <= kPrefixLength || name.compare(0, kPrefixLength, kButtonNamePrefix) != 0)
        return -1;
    int n = 0;
    for (size_t i = kPrefixLength; i < name.size(); ++i) {
        const wchar_t c = name[i];
        // n is at most 20 before each multiplication, so a long number cannot overflow: 19 is
        // accepted, 20 is turned down at the end, 999 at its third digit.
        if (c < L'0' || c > L'9' || n > kMouseButtonCount)
            return -1;
        n = n * 10 + (c - L'0');
    }
    return n < kMouseButtonCount ? n : -1;
}

std::wstring MouseConfig::ButtonName(int button)
{
    return kButtonNamePrefix + std::to_wstring(button);
}

KeyBindingMap& MouseConfig::CurrentKeyMap()
{
    // Builds the maps on first use; Normalise may also change curporfile and other settings. The
    // mask below keeps the index within the four maps.
    if (keyMaps.size() < kKeyMapCount)
        Normalise();
    return keyMaps[static_cast<size_t>(curporfile & 3)];
}

// Every key map starts from the template, each button holding the model's
// default function, so a button the configuration does not name keeps working.
void MouseConfig::RebuildKeyMaps()
{
    keyTemplate.clear();
    for (int n = 0; n < kMouseButtonCount; ++n)
        keyTemplate[ButtonName(n)] = KeyBinding{0, 0, L"InitNull", L"", L""};
    KeyBindingMap seeded = keyTemplate;
    for (auto& [name, binding] : seeded)
        binding.defaultCode = binding.code = K_DEF[ButtonNumber(name)];
    keyMaps.assign(kKeyMapCount, seeded);
}

int MouseConfig::ValidGear(int gear) const
{
    // With 12 gears, 15 gives 12 and 0 gives 1; with no table 15 stays.
    const int gears = feature.DPI_GEAR_NUM;
    if (gears >= 1 && gear > gears)
        return gears;
    return gear < 1 ? 1 : gear;
}

bool MouseConfig::HasFullShape() const
{
    if (keyMaps.size() != kKeyMapCount)
        return false;
    for (const auto& map : keyMaps) {
        if (map.size() != kMouseButtonCount)
            return false;
    }
    for (int p = 0; p < kProfileCount; ++p) {
        if (adv[p].slots.size() != kDpiSlotCount)
            return false;
        for (int m = 0; m < kLedModeCount; ++m) {
            if (led[p][m].colours.size() != kLedColourCount)
                return false;
        }
    }
    return true;
}

void MouseConfig::Normalise()
{
    // Without a complete template the maps held so far are thrown away and reseeded; otherwise
    // bindings under valid names are kept.
    if (keyTemplate.size() != kMouseButtonCount || keyMaps.empty()) {
        RebuildKeyMaps();
    } else {
        keyMaps.resize(kKeyMapCount);
        for (auto& map : keyMaps) {
            // erase invalidates the iterator, so its return value carries the loop on.
            for (auto it = map.begin(); it != map.end();)
                it = ButtonNumber(it->first) < 0 ? map.erase(it) : std::next(it);
            for (int n = 0; n < kMouseButtonCount; ++n) {
                const std::wstring name = ButtonName(n);
                if (!map.count(name))
                    map[name] = KeyBinding{K_DEF[n], K_DEF[n], L"InitNull", L"", L""};
            }
        }
    }

    curporfile = InRangeOrZero(curporfile, kProfileCount);
    for (int p = 0; p < kProfileCount; ++p) {
        MouseAdvSetting& a = adv[p];
        // Noted before resize adds switched-off slots. Only a profile that had none gets its first
        // stage turned on; stages that were given as off stay off.
        const bool wasEmpty = a.slots.empty();
        a.slots.resize(kDpiSlotCount, DpiSlot{0, 1, kWhite});
        if (wasEmpty)
            a.slots[0].enabled = 1;   // a profile needs one stage in use
        a.cruseldpi = InRangeOrZero(a.cruseldpi, kDpiSlotCount);
        a.rateusbvalue = InRangeOrZero(a.rateusbvalue, kReportRateOptions);
        a.firevalue = std::clamp(a.firevalue, kFireValueMin, kFireValueMax);
        for (DpiSlot& slot : a.slots) {
            slot.enabled = Switch(slot.enabled);
            slot.gearIndex = ValidGear(slot.gearIndex);
        }
        for (int m = 0; m < kLedModeCount; ++m) {
            MouseLedSetting& l = led[p][m];
            const bool noColours = l.colours.empty();
            l.colours.resize(kLedColourCount, LedColorSlot{0, kWhite});
            if (noColours)
                l.colours[0].enabled = 1;
            for (LedColorSlot& colour : l.colours)
                colour.enabled = Switch(colour.enabled);
            l.curselmode = InRangeOrZero(l.curselmode, kLedModeCount);
            l.directionsel = InRangeOrZero(l.directionsel, kDirectionOptions);
            l.brightnessvalue = std::clamp(l.brightnessvalue, kBrightnessMin, kBrightnessMax);
            l.frequencyvalue = std::clamp(l.frequencyvalue, kSpeedMin, kSpeedMax);
        }
    }
}
