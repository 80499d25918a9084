/*
 * Turns a key function code into the bytes a button gets on the device and places them in the
 * shared mailbox. EncodeKeyFunction picks the path by code range: plain functions and keyboard
 * keys only fill keyEncoding, and the caller sends it. Macro codes go further: the key itself is
 * written at once, and the mailbox is then left set up for the macro's own write. The caller must
 * therefore have set the mailbox's key index beforehand.
 */
#include "device/DeviceKeyEncoding.h"

#include "device/HidMailbox.h"

namespace {

// One row of the lookup table. Different codes may share the same bytes, as 20 and 21 do, so an
// encoding cannot be turned back into its code.
struct BuiltInEntry {
    KeyFunctionCode code;
    DeviceKeyEncoding encoding;
};

// Built-in functions with an encoding; every other code below 120 has none.
constexpr BuiltInEntry kBuiltIns[] = {
    {1, {0x01, 0x01, 0x00, 0}},   {2, {0x01, 0x04, 0x00, 0}},   {3, {0x01, 0x02, 0x00, 0}},
    {4, {0x01, 0x08, 0x00, 0}},   {5, {0x01, 0x10, 0x00, 0}},   {6, {0x08, 0x03, 0x00, 0}},
    {10, {0x06, 0x03, 0x00, 0}},  {11, {0x08, 0x01, 0x00, 0}},  {12, {0x08, 0x02, 0x00, 0}},
    {16, {0x07, 0x04, 0x00, 0}},  {17, {0x07, 0x02, 0x00, 0}},  {20, {0x07, 0x01, 0x00, 0}},
    {21, {0x07, 0x01, 0x00, 0}},  {22, {0x09, 0x03, 0x00, 0}},  {23, {0x09, 0x04, 0x00, 0}},
    {24, {0x09, 0x04, 0x01, 0}},  {25, {0x09, 0x04, 0x02, 0}},  {26, {0x09, 0x04, 0x03, 0}},
    {27, {0x03, 0x01, 0x00, 0}},  {28, {0x03, 0x02, 0x00, 0}},  {29, {0x04, 0x23, 0x02, 0}},
    {30, {0x04, 0x83, 0x01, 0}},  {31, {0x04, 0x8A, 0x01, 0}},  {32, {0x04, 0xE9, 0x00, 0}},
    {33, {0x04, 0xEA, 0x00, 0}},  {34, {0x04, 0xB6, 0x00, 0}},  {35, {0x04, 0xB5, 0x00, 0}},
    {36, {0x04, 0xE2, 0x00, 0}},  {37, {0x04, 0xCD, 0x00, 0}},  {38, {0x04, 0x92, 0x01, 0}},
    {39, {0x04, 0xB7, 0x00, 0}},  {50, {0x09, 0x01, 0x00, 0}},  {51, {0x09, 0x02, 0x00, 0}},
    {52, {0x03, 0x03, 0x00, 0}},  {53, {0x07, 0x03, 0x00, 0}},  {98, {0x04, 0xE9, 0x00, 0}},
    {99, {0x04, 0xEA, 0x00, 0}},  {111, {0x04, 0x6F, 0x00, 0}}, {112, {0x04, 0x70, 0x00, 0}},
    {113, {0x0B, 0x01, 0x00, 0}}, {114, {0x0B, 0x81, 0x00, 0}}, {115, {0x05, 0x01, 0x00, 0}},
    {116, {0x05, 0x81, 0x00, 0}}, {117, {0x02, 0x4B, 0x00, 0}}, {118, {0x02, 0x4E, 0x00, 0}},
};

// The test avoids the overflow itself: for 4294967290 + 10 the limit is 4294967285, which a
// exceeds, so the result stays at UINT32_MAX instead of wrapping to 4.
uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    return a > UINT32_MAX - b ? UINT32_MAX : a + b;
}

// Sends the key as a macro key and leaves the macro in the mailbox for the
// caller's next write into the button's macro slot.
int32_t SendMacroKey(uint8_t mode, const MacroData& deviceMacro, const KeyFunctionSources& sources)
{
    HidMailbox& box = g_HidMailbox;
    box.keyEncoding = {kKeyClassMacro, mode, box.keyIndex, 0};
    // The key must go out before command and macroData are replaced below. Its result reaches the
    // caller through keySent only; the return value does not show a failed write.
    const int32_t sent = MailboxWrite();
    if (sources.keySent)
        *sources.keySent = sent;
    box.command = kCmdMacro;  // macroIndex shares keyIndex's byte: the button's slot
    box.macroData = deviceMacro;
    // 0 reports a macro without content, although its key has already been written by then.
    return deviceMacro.num == 0 ? 0 : 1;
}

// The returned pointer refers into the caller's groups, so it holds only while they stay
// unchanged.
const MacroData* FindUserMacro(const KeyFunctionSources& sources)
{
    if (!sources.groups)
        return nullptr;
    for (const MacroGroup& group : *sources.groups) {
        if (group.guid != sources.groupGuid)
            continue;
        for (const MacroRecord& macro : group.macros)
            if (macro.guid == sources.macroGuid)
                return &macro.data;
        // The first group with a matching guid decides; later groups are not searched even when
        // the macro is not in it.
        return nullptr;
    }
    return nullptr;
}

const MacroData* BuiltInMacro(KeyFunctionCode code, const KeyFunctionSources& sources)
{
    const std::vector<MacroData>* list =
        code < kKeyCodeFirstShortCutMacro ? sources.otherKeyMacros : sources.shortCutMacros;
    // Each list is indexed from the first code of its own range, so the third code of a range
    // reads element 2.
    const size_t index = static_cast<size_t>(
        code - (code < kKeyCodeFirstShortCutMacro ? kKeyCodeFirstBuiltInMacro
                                                  : kKeyCodeFirstShortCutMacro));
    if (!list || index >= list->size())
        return nullptr;
    return &(*list)[index];
}

int32_t EncodeBuiltInMacro(KeyFunctionCode code, const KeyFunctionSources& sources)
{
    const MacroData* stored = BuiltInMacro(code, sources);
    if (!stored)
        return 0;  // a short list: the button is switched off like a stale macro
    // The other built-in macros are sent with their stored step codes.
    const bool prepared = code == 101 || code == kKeyCodeFireMacro;
    MacroData macro = prepared ? PrepareMacroForDevice(*stored) : *stored;
    if (code == kKeyCodeFireMacro) {
        // The delay is added to the local copy, so repeated encoding does not pile it up in the
        // stored macro.
        for (int step = 0; step < macro.StepCount(); ++step)
            macro.macDly[step] = SaturatingAdd(macro.macDly[step], sources.fireDelay);
        // Cleared only once the fire macro has been found; an absent one leaves the request
        // pending.
        if (sources.fireRewritePending)
            *sources.fireRewritePending = false;
    }
    macro.ClampCounts();
    return SendMacroKey(code == kKeyCodeFireMacro ? 1 : 0, macro, sources);
}

}  // namespace

DeviceKeyEncoding BuiltInKeyEncoding(KeyFunctionCode code)
{
    for (const BuiltInEntry& entry : kBuiltIns)
        if (entry.code == code)
            return entry.encoding;
    return {};
}

// Types 0 and 1 pass through and everything above becomes 2, so a type of 5 is sent as 2.
uint8_t MacroDeviceMode(uint8_t rptType)
{
    return rptType <= 1 ? rptType : 2;
}

// Works on a copy, which keeps the stored macro in its own step codes. A right button step becomes
// 233 and a middle button step 234, while codes not named in the switch and the delays pass
// unchanged.
MacroData PrepareMacroForDevice(const MacroData& macro)
{
    MacroData device = macro;
    for (int step = 0; step < device.StepCount(); ++step) {
        uint8_t& code = device.macVal[step];
        switch (code) {
        case kStepLeftButton: code = 232; break;
        case kStepMiddleButton: code = 234; break;
        case kStepRightButton: code = 233; break;
        case kStepButton4: code = 235; break;
        case kStepButton5: code = 236; break;
        case kStepMove: code = 254; break;
        case kStepDpi: code = 253; break;
        default: break;
        }
    }
    return device;
}

int32_t EncodeKeyFunction(KeyFunctionCode code, const KeyFunctionSources& sources)
{
    // Held until the return, so that the reset, the new encoding and a macro key's write form one
    // exchange.
    HidExchangeGuard exchange(HidExchangeLock());
    HidMailbox& box = g_HidMailbox;
    // Paths that find nothing rely on this reset to leave no bytes of the previous button behind.
    box.keyEncoding = {};
    // Tested first, because the next test would look up any macro code below the user macros in
    // the plain table.
    if (code >= kKeyCodeFirstBuiltInMacro && code <= kKeyCodeLastBuiltInMacro)
        return EncodeBuiltInMacro(code, sources);
    if (code < kKeyCodeFirstUserMacro) {
        box.keyEncoding = BuiltInKeyEncoding(code);
        return 1;
    }
    if (code <= kKeyCodeLastUserMacro) {
        const MacroData* macro = FindUserMacro(sources);
        // Unlike an empty built-in macro, an empty user macro returns before anything is written,
        // so keySent keeps its old value.
        if (!macro || macro->num == 0)
            return 0;
        MacroData device = PrepareMacroForDevice(*macro);
        device.ClampCounts();
        // The mode comes from the stored macro's repeat type, whereas a built-in macro gets 1 for
        // the fire macro and 0 otherwise.
        return SendMacroKey(MacroDeviceMode(macro->rptType), device, sources);
    }
    // A code past one byte of HID usage names no key: the button is switched off.
    if (code <= kKeyCodeLastKeyboardKey)
        box.keyEncoding = {kKeyClassKeyboard, static_cast<uint8_t>(code - 256), 0, 0};
    // Codes past the last keyboard key also return 1, with the encoding still cleared, so 1 does
    // not prove that the code was known.
    return 1;
}
