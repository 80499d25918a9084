#pragma once
// What a device button does: the configuration's KeyFunctionCode and the
// 4-byte encoding the device stores per button.
#include "macro/MacroData.h"
#include "macro/MacroRecord.h"
#include "mouse/MouseConfig.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// 0 disabled; 1..119 built-in functions (100..110 built-in macros);
// 120..259 a user macro named by the binding's GUIDs; 260 and above a
// keyboard key with HID usage code - 256.
using KeyFunctionCode = int32_t;

constexpr KeyFunctionCode kKeyCodeFirstBuiltInMacro = 100;
constexpr KeyFunctionCode kKeyCodeFireMacro = 102;
constexpr KeyFunctionCode kKeyCodeFirstShortCutMacro = 103;
constexpr KeyFunctionCode kKeyCodeLastBuiltInMacro = 110;
constexpr KeyFunctionCode kKeyCodeFirstUserMacro = kFirstMacroCode;
constexpr KeyFunctionCode kKeyCodeLastUserMacro = kFirstKeyboardCode - 1;
constexpr KeyFunctionCode kKeyCodeFirstKeyboardKey = kFirstKeyboardCode;
constexpr KeyFunctionCode kKeyCodeLastKeyboardKey = 256 + 0xFF;  // one byte of HID usage

// [class, value, value 2, 0]
using DeviceKeyEncoding = std::array<uint8_t, 4>;

constexpr uint8_t kKeyClassMacro = 0x0A;
constexpr uint8_t kKeyClassKeyboard = 0x02;

// The encoding of a built-in code 0..119 (all zero for codes without one,
// negative codes and the built-in macros, whose encoding needs the key slot).
DeviceKeyEncoding BuiltInKeyEncoding(KeyFunctionCode code);

// The device mode of a macro's loop mode: 0, 1, or 2 for every other value.
uint8_t MacroDeviceMode(uint8_t rptType);

// A copy with the editor's mouse-button, move and DPI codes renumbered for the
// device (241..245 -> 232, 234, 233, 235, 236; 246 -> 254; 248 -> 253).
MacroData PrepareMacroForDevice(const MacroData& macro);

// What the encoder needs from the settings image for one button.
struct KeyFunctionSources {
    // The macro store's groups and the binding's GUIDs (user macros).
    const std::vector<MacroGroup>* groups = nullptr;
    std::wstring groupGuid;
    std::wstring macroGuid;
    // The built-in macro lists: codes 100..102 and 103..110.
    const std::vector<MacroData>* otherKeyMacros = nullptr;
    const std::vector<MacroData>* shortCutMacros = nullptr;
    // The profile's fire delay (added to each step of code 102's macro) and
    // the flag that asks for the fire macro to be rewritten (cleared here).
    uint32_t fireDelay = 0;
    bool* fireRewritePending = nullptr;
    // For a macro code: the result of the key's own write (MailboxWrite),
    // sent before the macro.
    int32_t* keySent = nullptr;
};

// Writes the encoding of code into g_HidMailbox.keyEncoding. The caller has
// set the mailbox's command (4 or 5), keyIndex and keyBank. For a macro code
// the key is sent at once and the mailbox is left with command 8 and the
// macro (for the button's slot), so that the caller's next MailboxWrite
// uploads it. Result 0 when a macro without steps was met (or a missing one:
// the encoding then stays zero and nothing is sent), else 1.
int32_t EncodeKeyFunction(KeyFunctionCode code, const KeyFunctionSources& sources);
