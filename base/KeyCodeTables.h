#pragma once
// Keyboard keys as scan codes (set 1, 0xE000 added for extended keys; 0xF0,
// 0xF1, 0xF2 the left, right and middle mouse buttons), as USB HID keyboard
// usages (0xF1, 0xF2, 0xF3 left, middle, right button), and by name.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

constexpr uint8_t kNoHidUsage = 255;
constexpr uint32_t kNoScanCode = 255;

// The usage of a scan code, or 255.
uint8_t ScanCodeToHidUsage(uint32_t scan);
// The scan code of a usage (low 8 bits), or 255.
uint32_t HidUsageToScanCode(uint32_t usage);

// The name shown for a key: the character of the user's keyboard layout, or a
// fixed name, or "Unknown Key".
std::wstring ScanCodeKeyName(uint32_t scan);

// The same with the layout's character given by charOf (the result of
// ToUnicodeEx: 1 a character, -1 a dead key, 0 none, and the character).
using KeyCharacterFn = std::function<int(uint32_t scan, wchar_t* character)>;
std::wstring ScanCodeKeyName(uint32_t scan, const KeyCharacterFn& charOf);
