// Reading the model description DeviceFeature.ini and generating the DPI gears
// above the listed ones.
#include "mouse/MouseConfig.h"

#include "base/IniFile.h"
#include "base/StringHelpers.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

// The DPI value of a gear text: its leading decimal digits; none when the text
// does not start with a digit.
std::optional<long long> GearValue(const std::wstring& text)
{
    if (text.empty() || text[0] < L'0' || text[0] > L'9')
        return std::nullopt;
    return LeadingInt(text);
}

void CopyVersion(wchar_t* target, size_t size, const std::wstring& value)
{
    std::fill(target, target + size, L'\0');
    std::copy_n(value.c_str(), std::min(size, value.size() + 1), target);
}

} // namespace

int MouseConfig::AddGear(const std::wstring& text, int reg, int multiplier)
{
    const int n = ++feature.DPI_GEAR_NUM;
    feature.gearText[n] = text;
    feature.gearRegister[n] = reg;
    feature.gearMultiplier[n] = multiplier;
    return n;
}

void MouseConfig::ReadDeviceFeature(const std::wstring& folder)
{
    const IniReader ini(folder + L"/Config/DeviceFeature.ini");

    KeyNum = std::clamp(ini.Number(L"KEYMAP", L"KeyNum"), 0, kMouseButtonCount);
    MaxKeyNum = ini.Number(L"KEYMAP", L"MaxKeyNum");
    for (int n = 1; n <= KeyNum; ++n)
        K_MAP[n - 1] = ini.Number(L"KEYMAP", L"K" + std::to_wstring(n) + L"_MAP");
    for (int n = 1; n <= KeyNum; ++n)
        K_DEF[n - 1] = ini.Number(L"KEYMAP", L"K" + std::to_wstring(n) + L"_DEF");

    feature.ledModeCodes.clear();
    uint32_t mask = 0;
    for (int m = 0; m < kLedModeCount; ++m) {
        const int code = ini.Number(L"LEDMAP", L"LED" + std::to_wstring(m) + L"_MAP") & 0xFF;
        feature.ledModeCodes[m] = code;
        if (code != 0)
            mask |= 1u << ((static_cast<unsigned>(code) - 0x81u) & 31u);
    }
    feature.ledModeMask = static_cast<uint16_t>(mask & 0xFFFF);

    feature.LED_MODE_SW_EN = ini.Number(L"Config", L"LED_MODE_SW_EN");
    // Each partial write is repeated this often: below 1 counts as 4, and a
    // handful is the most any receiver needs.
    feature.WriteTimes = ini.Number(L"Config", L"WriteTimes");
    if (feature.WriteTimes < 1)
        feature.WriteTimes = 4;
    feature.WriteTimes = std::min(feature.WriteTimes, kMaxWriteTimes);
    feature.UI_DPI_GEAR_NUM = ini.Number(L"Config", L"UI_DPI_GEAR_NUM");
    CopyVersion(RemoteFirmWareVersion, 8, ini.Text(L"Config", L"RemoteFirmWareVersion"));
    CopyVersion(RemoteCustomVersion, 16, ini.Text(L"Config", L"RemoteCustomVersion"));
    CopyVersion(DongleFirmWareVersion, 8, ini.Text(L"Config", L"DongleFirmWareVersion"));

    const std::wstring chipSection = L"Chip" + std::to_wstring(chip);
    const int listed = std::clamp(ini.Number(chipSection.c_str(), L"DPI_GEAR_NUM"), 0, kMaxGearCount);
    feature.gearText.clear();
    feature.gearRegister.clear();
    feature.gearMultiplier.clear();
    feature.DPI_GEAR_NUM = 0;
    feature.GEAR_MAX_VALUE = ini.Number(chipSection.c_str(), L"GEAR_MAX_VALUE");
    feature.GEAR_STEP = ini.Number(chipSection.c_str(), L"GEAR_STEP");
    // The listed gears run from 1 up to the first one the section does not
    // list: a gear that is counted but not there does not exist.
    for (int n = 1; n <= listed; ++n) {
        const std::vector<std::wstring> parts = SplitString(ini.Text(chipSection.c_str(), std::to_wstring(n)), L",");
        std::wstring text = TrimSpaces(parts[0]);
        text.erase(std::remove(text.begin(), text.end(), L'\t'), text.end());
        if (text.empty())
            break;
        const int reg = parts.size() > 1 ? LeadingInt(parts[1]) : 0;
        AddGear(text, reg, 0);
    }
    GenerateGears();

    for (int p = 0; p < 4; ++p)
        profileSyncIds[p] = static_cast<uint16_t>(ini.Number(L"RANDOM", L"Profile" + std::to_wstring(p)) & 0xFFFF);
}

// Generated gears carry the register of a listed gear and a multiplier code m;
// their DPI value is (m + 1) times that gear's value. Multiplier 1 continues
// above the top listed gear in steps of 2 x GEAR_STEP, multiplier 2 in steps
// of 3 x GEAR_STEP, multiplier 3 in steps of 4 x GEAR_STEP, up to
// GEAR_MAX_VALUE. Only listed gears whose register does not exceed the top
// gear's serve as bases, so every run ends.
void MouseConfig::GenerateGears()
{
    const int listed = feature.DPI_GEAR_NUM;
    const long long stepUnit = feature.GEAR_STEP;
    const long long max = feature.GEAR_MAX_VALUE;
    const std::optional<long long> top = listed > 0 ? GearValue(feature.gearText[listed]) : std::nullopt;
    if (!top || stepUnit <= 0)
        return;

    const int last = feature.gearRegister[listed];
    auto findBase = [&](long long dpi) -> int {
        const std::wstring text = std::to_wstring(dpi);
        for (int k = 1; k <= listed; ++k) {
            if (feature.gearText[k] == text)
                return feature.gearRegister[k] <= last ? k : 0;
        }
        return 0;
    };

    long long v = *top;
    int m = 1;
    long long step = 2 * stepUnit;
    ExtendGearTable(v, m);
    v += step;
    while (v <= max && feature.DPI_GEAR_NUM < kMaxGearCount) {
        if (m > 3)
            break;
        const int base = findBase(v / (m + 1));
        if (base == 0)
            break;
        const int r = feature.gearRegister[base];
        AddGear(std::to_wstring(v), r, m);
        if (r == last) {
            ++m;
            step = (m + 1) * stepUnit;
            ExtendGearTable(v, m);
        }
        v += step;
    }
}

void MouseConfig::ExtendGearTable(int64_t& value, int multiplier)
{
    // the listed gears come first; the top one is the last of multiplier 0
    int listed = 0;
    while (listed < feature.DPI_GEAR_NUM && feature.gearMultiplier[listed + 1] == 0)
        ++listed;
    if (listed == 0)
        return;
    const int last = feature.gearRegister[listed];
    const long long a = value / (multiplier + 1);
    for (int k = 1; k <= listed; ++k) {
        const std::optional<long long> b = GearValue(feature.gearText[k]);
        if (!b || *b <= a || feature.gearRegister[k] > last)
            continue;
        value = (multiplier + 1) * *b;
        if (value <= feature.GEAR_MAX_VALUE && feature.DPI_GEAR_NUM < kMaxGearCount)
            AddGear(std::to_wstring(value), feature.gearRegister[k], multiplier);
        return;
    }
}
