/*
 * Translates keyboard scan codes to HID usages and back, and gives keys a name to show. Both
 * translations search the same table of runs, one by its scan side and one by its usage side, so
 * an entry added there serves both. A name comes first from the character the keyboard layout
 * gives and then from a fixed table. The layout lookup is passed in as a function, so the naming
 * can run with another one or with none.
 */
#include "base/KeyCodeTables.h"

#include <array>

namespace {

struct ScanUsage {
    uint32_t scan;
    uint8_t usage;
};

// Runs of consecutive scan codes map to runs of consecutive usages.
struct ScanRun {
    // A run covers firstScan up to firstScan + count - 1: {0x02, 0x1E, 10} maps 0x02 to 0x1E and
    // 0x0B to 0x27.
    uint32_t firstScan;
    uint8_t firstUsage;
    uint8_t count;
};

// Runs overlap neither in scan codes nor in usages. Keep it so: the searches take the first hit,
// and an overlap would break the way there and back. Codes of the form 0xE0xx are keys of their
// own, as 0x1D and 0xE01D show with usages 0xE0 and 0xE4.
constexpr ScanRun kScanRuns[] = {
    {0x01, 0x29, 1}, {0x02, 0x1E, 10}, {0x0C, 0x2D, 2}, {0x0E, 0x2A, 2}, {0x10, 0x14, 1},
    {0x11, 0x1A, 1}, {0x12, 0x08, 1},  {0x13, 0x15, 1}, {0x14, 0x17, 1}, {0x15, 0x1C, 1},
    {0x16, 0x18, 1}, {0x17, 0x0C, 1},  {0x18, 0x12, 2}, {0x1A, 0x2F, 2}, {0x1C, 0x28, 1},
    {0x1D, 0xE0, 1}, {0x1E, 0x04, 1},  {0x1F, 0x16, 1}, {0x20, 0x07, 1}, {0x21, 0x09, 3},
    {0x24, 0x0D, 3}, {0x27, 0x33, 3},  {0x2A, 0xE1, 1}, {0x2B, 0x31, 1}, {0x2C, 0x1D, 1},
    {0x2D, 0x1B, 1}, {0x2E, 0x06, 1},  {0x2F, 0x19, 1}, {0x30, 0x05, 1}, {0x31, 0x11, 1},
    {0x32, 0x10, 1}, {0x33, 0x36, 3},  {0x37, 0x55, 1}, {0x38, 0xE2, 1}, {0x39, 0x2C, 1},
    {0x3A, 0x39, 11}, {0x45, 0x48, 1}, {0x46, 0x47, 1}, {0x47, 0x5F, 3}, {0x4A, 0x56, 1},
    {0x4B, 0x5C, 3}, {0x4E, 0x57, 1},  {0x4F, 0x59, 3}, {0x52, 0x62, 2}, {0x56, 0x64, 1},
    {0x57, 0x44, 2}, {0x73, 0x87, 1},  {0x7E, 0x85, 1}, {0xF0, 0xF1, 1}, {0xF1, 0xF3, 1},
    {0xF2, 0xF2, 1}, {0xE01C, 0x58, 1}, {0xE01D, 0xE4, 1}, {0xE035, 0x54, 1},
    {0xE036, 0xE5, 1}, {0xE037, 0x46, 1}, {0xE038, 0xE6, 1}, {0xE045, 0x53, 1},
    {0xE047, 0x4A, 1}, {0xE048, 0x52, 1}, {0xE049, 0x4B, 1}, {0xE04B, 0x50, 1},
    {0xE04D, 0x4F, 1}, {0xE04F, 0x4D, 1}, {0xE050, 0x51, 1}, {0xE051, 0x4E, 1},
    {0xE052, 0x49, 1}, {0xE053, 0x4C, 1}, {0xE05B, 0xE3, 1}, {0xE05C, 0xE7, 1},
    {0xE05D, 0x65, 1},
};

struct KeyName {
    uint32_t scan;
    const wchar_t* name;
};

// Used when the layout gives no single character or the key is in kFixedNameKeys. A key listed
// there needs an entry here, or it is shown as unknown.
constexpr KeyName kKeyNames[] = {
    {0x01, L"Escape"},      {0x0E, L"BackSpace"},    {0x0F, L"Tab"},
    {0x1C, L"Enter"},       {0x1D, L"L-Ctrl"},       {0x2A, L"L-Shift"},
    {0x35, L"/"},           {0x37, L"Num *"},        {0x38, L"L-Alt"},
    {0x39, L"Space"},       {0x3A, L"Caps Lock"},    {0x3B, L"F1"},
    {0x3C, L"F2"},          {0x3D, L"F3"},           {0x3E, L"F4"},
    {0x3F, L"F5"},          {0x40, L"F6"},           {0x41, L"F7"},
    {0x42, L"F8"},          {0x43, L"F9"},           {0x44, L"F10"},
    {0x45, L"Pause"},       {0x46, L"Scroll Lock"},  {0x47, L"Num 7"},
    {0x48, L"Num 8"},       {0x49, L"Num 9"},        {0x4A, L"Num -"},
    {0x4B, L"Num 4"},       {0x4C, L"Num 5"},        {0x4D, L"Num 6"},
    {0x4E, L"Num +"},       {0x4F, L"Num 1"},        {0x50, L"Num 2"},
    {0x51, L"Num 3"},       {0x52, L"Num 0"},        {0x53, L"Num ."},
    {0x57, L"F11"},         {0x58, L"F12"},          {0x7E, L"Num ."},
    {0xF0, L"Left Click"},  {0xF1, L"Right Click"},  {0xF2, L"Middle Click"},
    {0xE01C, L"Num Enter"}, {0xE01D, L"R-Ctrl"},     {0xE035, L"Num /"},
    {0xE036, L"R-Shift"},   {0xE037, L"Print Screen"}, {0xE038, L"R-Alt"},
    {0xE045, L"Num Lock"},  {0xE047, L"Home"},       {0xE048, L"\u2191"},
    {0xE049, L"Page Up"},   {0xE04B, L"\u2190"},     {0xE04D, L"\u2192"},
    {0xE04F, L"End"},       {0xE050, L"\u2193"},     {0xE051, L"Page Down"},
    {0xE052, L"Insert"},    {0xE053, L"Delete"},     {0xE05B, L"L-Win"},
    {0xE05C, L"R-Win"},     {0xE05D, L"App"},
};

// Keys that keep their fixed name even where the layout gives a character.
constexpr uint32_t kFixedNameKeys[] = {0x01, 0x0E, 0x0F, 0x1C, 0x37,
                                       0x39, 0x46, 0x4A, 0x4E, 0xE037};

int LayoutCharacter(uint32_t scan, wchar_t* character)
{
    // Zero asks for the layout of the calling thread, so the answer can differ between threads and
    // change when the user switches layouts.
    HKL layout = GetKeyboardLayout(0);
    const UINT vk = MapVirtualKeyExA(scan, MAPVK_VSC_TO_VK_EX, layout);
    // All zero means no key is held, so the character is the one without Shift or AltGr.
    BYTE keyState[256] = {};
    wchar_t buffer[2] = {};
    // The result is 1 for a character, -1 for a dead key such as an accent, and 0 when the key
    // gives none. The buffer starts zeroed, so the character is then 0.
    const int result = ToUnicodeEx(vk, scan, keyState, buffer, 1, 0, layout);
    *character = buffer[0];
    return result;
}

}  // namespace

uint8_t ScanCodeToHidUsage(uint32_t scan)
{
    for (const ScanRun& run : kScanRuns)
        if (scan >= run.firstScan && scan < run.firstScan + run.count)
            return static_cast<uint8_t>(run.firstUsage + (scan - run.firstScan));
    return kNoHidUsage;
}

uint32_t HidUsageToScanCode(uint32_t usage)
{
    // Only the low byte counts, so 0x104 is looked up as 0x04 and gives 0x1E.
    usage &= 0xFF;
    // No run holds 0x32. It shares scan code 0x2B with usage 0x31, and the way back from 0x2B
    // gives 0x31.
    if (usage == 0x32)  // the non-US number sign key
        return 0x2B;
    for (const ScanRun& run : kScanRuns)
        if (usage >= run.firstUsage && usage < run.firstUsage + run.count)
            return run.firstScan + (usage - run.firstUsage);
    return kNoScanCode;
}

std::wstring ScanCodeKeyName(uint32_t scan, const KeyCharacterFn& charOf)
{
    wchar_t character = 0;
    // An empty function counts as a layout without characters, which leaves the name to the table.
    const int result = charOf ? charOf(scan, &character) : 0;
    bool fixed = false;
    for (uint32_t key : kFixedNameKeys)
        fixed = fixed || key == scan;
    // A dead key is named by its accent, like an ordinary character. Fixed keys are kept out
    // because the layout may give them a blank, a control character or a sign shared with another
    // key.
    if ((result == 1 || result == -1) && !fixed && character != 0) {
        wchar_t upper[2] = {character, 0};
        // On a US layout scan code 0x1E gives 'a' and is shown as "A". The length of 1 leaves the
        // ending null alone.
        CharUpperBuffW(upper, 1);
        return std::wstring(1, upper[0]);
    }
    for (const KeyName& entry : kKeyNames)
        if (entry.scan == scan)
            return entry.name;
    return L"Unknown Key";
}

std::wstring ScanCodeKeyName(uint32_t scan)
{
    return ScanCodeKeyName(scan, LayoutCharacter);
}
