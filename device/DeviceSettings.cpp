/*
 * Translates a mouse configuration into tables the device understands and sends them through the
 * one global mailbox. LoadFromConfig must run first; it fills the tables group by group.
 * WriteSetting then picks a Fill method by command number, which copies one group into the
 * mailbox, and sends it under the exchange lock. ApplyAll chains such writes for the current
 * profile, repeating each and stopping at the first failure, while ReadBack fetches three values
 * in the other direction. Key writes also depend on currentKeyButton and currentKeyIndex, which
 * say which button is being written.
 */
#include "device/DeviceSettings.h"

#include "base/Trace.h"
#include "device/BridgeState.h"
#include "device/HidMailbox.h"
#include "macro/MacroStore.h"
#include "mouse/MouseConfig.h"

#include <windows.h>

#include <algorithm>
#include <optional>

namespace {

// Reads the current connection state at each call, so a function that needs one consistent answer
// keeps the result in a local.
bool BridgeMode()
{
    return g_BridgeConnected.load() != 0;
}

bool IsUserMacro(int32_t code)
{
    return code >= kKeyCodeFirstUserMacro && code <= kKeyCodeLastUserMacro;
}


// The configuration's 0x00RRGGBB (alpha ignored) as the device's 0x00BBGGRR.
uint32_t DeviceColour(uint32_t c)
{
    // Swaps the outer two bytes and keeps the middle one: 0x00112233 becomes 0x00332211. Bits 24
    // to 31 are masked off by the three terms.
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Gives 0 for a missing key, which looks the same as a stored 0. A caller that must tell them
// apart has to check for the key first, as StageGear does for the register table.
int32_t LookUp(const std::map<int, int>& table, int key)
{
    const auto it = table.find(key);
    return it == table.end() ? 0 : it->second;
}

// A value held within the width of its field on the wire.
int32_t Within(int64_t value, int64_t low, int64_t high)
{
    // Takes 64-bit input so that a product or difference can be clamped before it is narrowed. low
    // must not exceed high, as std::clamp requires.
    return static_cast<int32_t>(std::clamp(value, low, high));
}

int32_t Switch(int32_t value)
{
    return value != 0 ? 1 : 0;
}

// The gear a stage sends: the slot's gear brought onto the table. None when
// the table does not hold it (the table is empty or has holes).
std::optional<int> StageGear(const MouseConfig& config, int gear)
{
    // ValidGear's answer is still looked up in the register table, so a gear without a register is
    // reported as none instead of being sent as register 0.
    const int clamped = config.ValidGear(gear);
    if (!config.feature.gearRegister.count(clamped))
        return std::nullopt;
    return clamped;
}

// Copies the step data out of the records, because the encoder takes lists of MacroData while the
// image keeps MacroRecord. Order is kept, so positions in the result match those in the source
// list.
std::vector<MacroData> StepBlocks(const std::vector<MacroRecord>& macros)
{
    std::vector<MacroData> blocks;
    blocks.reserve(macros.size());
    for (const MacroRecord& m : macros)
        blocks.push_back(m.data);
    return blocks;
}

} // namespace

DeviceSettings::DeviceSettings()
{
    // The in-class initialiser leaves zeros, and 0 is a real device key. Marking the buttons as
    // unmapped keeps a write before the first load from addressing key 0.
    std::fill(std::begin(buttonKeyIndex), std::end(buttonKeyIndex), kNoKeyIndex);
}

void DeviceSettings::LoadFromConfig(const MouseConfig& source, const MacroStore& store)
{
    // A configuration without its full shape is normalised in a private copy, since the caller's
    // is read-only, and loaded through one recursive call. Normalise must therefore establish what
    // HasFullShape tests, or the recursion would not end. The loaders below rely on that shape
    // when they index key maps, slots and colours without checks.
    if (!source.HasFullShape()) {
        MouseConfig shaped(source);
        shaped.Normalise();
        LoadFromConfig(shaped, store);
        return;
    }
    const MouseConfig& config = source;
    // Power comes before lighting because LoadLighting merges savePowerSelect into the effect
    // codes.
    LoadPower(config);
    // Only a pointer is kept, so the store must outlive the image's use of it, and its groups are
    // read when a key is encoded, not now.
    groups = &store.m_groups;
    // Set before LoadKeys, which compares against it to find currentKeyIndex.
    profile = static_cast<uint8_t>(config.curporfile);
    LoadKeys(config);
    LoadReportRates(config);
    LoadDpiStages(config);
    LoadLighting(config);
    std::copy(std::begin(config.profileSyncIds), std::end(config.profileSyncIds), std::begin(syncId));
}

int32_t DeviceSettings::WriteSetting(int32_t type, uint8_t p, int32_t sub)
{
    // The mailbox is shared, so the lock covers both filling and sending; otherwise another
    // exchange could overwrite the fields in between.
    HidExchangeGuard exchange(HidExchangeLock());
    HidMailbox& box = g_HidMailbox;
    box.command = static_cast<uint8_t>(type);
    // Checked once here because the Fill methods called behind it index their tables with p
    // directly. Commands 2 and 10 do not need it: the first checks p itself for sync ids, the
    // second takes no profile.
    const bool profileData = p < kProfiles;   // per-profile tables of the image

    bool filled = false;
    switch (type) {
    case kCmdSettings: filled = FillDeviceSetting(box, p, sub); break;
    case kCmdReportRate: filled = profileData && FillReportRate(box, p); break;
    case kCmdKeyBank0:
    case kCmdKeyBank1: filled = profileData && FillKey(box, type, p); break;
    case kCmdDpiStages: filled = profileData && FillDpiStages(box, p); break;
    case kCmdDpiColours: filled = profileData && FillDpiColours(box, p); break;
    case kCmdLighting: filled = profileData && FillLighting(box, p); break;
    case kCmdMisc: filled = FillMisc(box, sub); break;
    default: break;   // 8: macros go with their keys; other types send nothing
    }
    if (!filled)
        return kWriteNothing;
    if (type == kCmdLighting) {
        // Both reports count; an effect without a record is written with its
        // header.
        const LightingReports sent = SendLightingEffect(box.ledCodeMask, box.effectCode, box.effectParams,
                                                        box.effectColours);
        return sent.AllSent() ? kWriteTaken : kWriteFailed;
    }
    // Encoding a macro key changes box.command from 4 or 5 to 8 after sending the key. The command
    // is therefore compared again here: if it is now 8, the MailboxWrite below carries the macro,
    // and the key's own result is in m_keySent.
    const bool keyWrite = type == kCmdKeyBank0 || type == kCmdKeyBank1;
    const bool macroFollows = keyWrite && box.command == kCmdMacro;
    const int32_t result = MailboxWrite();
    if (macroFollows && m_keySent != 1)
        return kWriteFailed;   // the key itself did not reach the device
    // A macro too long for the device (-1) is refused before anything is
    // sent: writing it again would not help.
    if (macroFollows && result == -1)
        return kWriteTaken;
    return result == 1 ? kWriteTaken : kWriteFailed;
}

// --- Power, sensor and profile settings (command 2) and motion wake (10) ----

void DeviceSettings::LoadPower(const MouseConfig& config)
{
    // Switches are 0 or 1 and numbers within their fields, whatever the
    // settings file held.
    const SensorPowerSettings& power = config.power;
    // Later arithmetic needs exact 0 or 1: savePowerSelect is multiplied by 64 and the sensor
    // switches by their bit values, so a stored 5 would set wrong bits.
    savePowerSelect = Switch(power.SavePowerSelect);
    sleepMinutes = std::max(power.SleepTime, 0);
    powerDownMinutes = std::max(power.PDTime, 0);
    motionWake = Switch(power.MoveWakeEn);
    smoothLine = Switch(power.SmoothLineEn);
    straightLineCorrect = Switch(power.StraightLineCorrectEn);
    rippleControl = Switch(power.RippleCtrlEn);
    // With straight line and smoothing on and ripple off this gives 1 + 0 + 128 = 129.
    sensorFlags = static_cast<uint8_t>(straightLineCorrect + 2 * rippleControl + 128 * smoothLine);
    // The chip decides the code: LODHeight 1 becomes 2 on chip 6 but 3 on chip 7. An unlisted
    // height passes through LiftOffCodeFor unchanged, hence the clamp to one byte.
    liftOffCode = Within(LiftOffCodeFor(config.chip, power.LODHeight), 0, UINT8_MAX);
}

bool DeviceSettings::FillDeviceSetting(HidMailbox& box, uint8_t p, int32_t sub) const
{
    // Sync ids have their own bound on p because they are indexed by id, not by the profile
    // tables' size.
    if (sub < kSettingSyncId || sub > kSettingLiftOff || (sub == kSettingSyncId && p >= kSyncIdCount))
        return false;   // no such setting: nothing is sent
    // A sub-command without a branch below carries no more than profileIndex and its own number.
    // Minutes become seconds in 64 bits and stop at the 16-bit limit: 2000 minutes would be 120000
    // seconds and is sent as 65535.
    box.profileIndex = p;
    box.subCommand = static_cast<uint8_t>(sub);
    if (sub == kSettingSyncId)
        box.syncIds[p] = syncId[p];
    else if (sub == kSettingSleepTime)
        box.sleepSeconds = static_cast<uint16_t>(Within(sleepMinutes * 60LL, 0, UINT16_MAX));
    else if (sub == kSettingPowerDown)
        box.powerDownSeconds = static_cast<uint16_t>(Within(powerDownMinutes * 60LL, 0, UINT16_MAX));
    else if (sub == kSettingSensor)
        box.sensorFlags = sensorFlags;
    else if (sub == kSettingLiftOff)
        box.liftOffCode = static_cast<uint8_t>(Within(liftOffCode, 0, UINT8_MAX));
    return true;
}

bool DeviceSettings::FillMisc(HidMailbox& box, int32_t sub) const
{
    // The value fields differ per sub-command, and an unknown one returns before subCommand is
    // set, so that nothing is sent.
    if (sub == kMiscKeyCount)
        box.miscValue1 = static_cast<uint8_t>(Within(maxKeyCount, 0, UINT8_MAX));
    else if (sub == kMiscMotionWake)
        box.miscValue6 = static_cast<uint8_t>(Within(motionWake, 0, UINT8_MAX));
    else
        return false;
    box.subCommand = static_cast<uint8_t>(sub);
    return true;
}

// --- Keys (commands 4 and 5) --------------------------------------------------

void DeviceSettings::LoadKeys(const MouseConfig& config)
{
    // Over the bridge the device cannot take user macros: the buttons get
    // their default functions, in this image only.
    const bool substitute = BridgeMode() && bridgeSubstitute != 0;
    // Collected by button number first, because the key maps are keyed by button name; the loop
    // further down moves the codes into device key order.
    int32_t codes[kProfiles * kButtons] = {};
    for (int p = 0; p < kProfiles; ++p) {
        for (const auto& [name, binding] : config.keyMaps[static_cast<size_t>(p)]) {
            const int n = MouseConfig::ButtonNumber(name);
            // Names that do not stand for a button are skipped, as a negative number would index
            // before the arrays.
            if (n < 0)
                continue;
            const int at = p * kButtons + n;
            codes[at] = binding.code;
            grpGuid[at] = binding.grpGuid;
            macGuid[at] = binding.macGuid;
            // Built-in macros (100..110) are not replaced, only codes 120..259. The GUIDs are
            // cleared with the code so that the image keeps no reference to the macro.
            if (substitute && IsUserMacro(binding.code)) {
                codes[at] = config.K_DEF[n];
                grpGuid[at].clear();
                macGuid[at].clear();
            }
        }
    }
    // One-shot: the request holds for a single load, and a later load keeps the user macros unless
    // it is set again.
    bridgeSubstitute = 0;
    keyCount = std::clamp(config.KeyNum, 0, kButtons);
    maxKeyCount = Within(config.MaxKeyNum, 0, UINT8_MAX);

    // A reload may map fewer buttons than the last one, so old indices and codes are wiped first.
    // currentKeyIndex stays at kNoKeyIndex if the current button has no key, and FillKey then
    // sends nothing.
    std::fill(std::begin(buttonKeyIndex), std::end(buttonKeyIndex), kNoKeyIndex);
    std::fill(&keyCode[0][0], &keyCode[0][0] + kProfiles * kButtons, 0);
    currentKeyIndex = kNoKeyIndex;
    for (int p = 0; p < kProfiles; ++p) {
        for (int i = 0; i < keyCount; ++i) {
            // K_MAP counts device keys from 1. If button 3 has K_MAP 19, its index is 18 and its
            // code goes to keyCode[p][18], while its GUIDs stay at p * kButtons + 3. Codes are
            // thus found by device key and GUIDs by button.
            const int key = config.K_MAP[i];
            if (key < 1 || key > kButtons)
                continue;   // no device key for this button
            const int h = key - 1;
            buttonKeyIndex[i] = h;
            keyCode[p][h] = codes[p * kButtons + i];
            if (i == currentKeyButton && p == profile)
                currentKeyIndex = h;
        }
    }
    for (int p = 0; p < kProfiles; ++p)
        fireDelay[p] = Within(config.adv[p].firevalue, 0, kMaxFireDelay);
}

bool DeviceSettings::FillKey(HidMailbox& box, int32_t type, uint8_t p)
{
    // Relies on the caller having set currentKeyIndex, and on type coming from KeyWriteType for
    // that index.
    if (currentKeyIndex < 0 || currentKeyIndex >= kButtons)
        return false;
    if (type == kCmdKeyBank0) {
        if (currentKeyIndex > 11)
            return false;
        box.keyIndex = static_cast<uint8_t>(currentKeyIndex);
        box.keyBank = 0;
    } else {
        // The second bank counts its two keys from 0: device key 18 is sent as 0 and 19 as 1.
        box.keyIndex = currentKeyIndex == 18 ? 0 : 1;
        box.keyBank = 1;
    }
    // Cleared first so that a code without an encoding, or a missing macro, sends zeros and not
    // the previous key's bytes. The encoder's result is not needed: the key is written either way.
    box.keyEncoding = {};
    EncodeKeyFunction(KeyCodeToWrite(p), p);
    return true;
}

// A key of the second bank runs its macro from the macro slot of its key
// slot, which is also the slot of the first bank's key 0 or 1. When that key
// runs a macro of its own, the slot stays its own and the second bank's key is
// switched off: one slot never holds two buttons' macros.
int32_t DeviceSettings::KeyCodeToWrite(uint8_t p) const
{
    // Example: key 18 has user macro 130. If key 0 has code 102, key 18 is sent as 0; if key 0 has
    // a plain function, 130 goes out and uses slot 0. keyCode itself is not changed.
    const int32_t code = keyCode[p][currentKeyIndex];
    if (KeyWriteType(currentKeyIndex) != kCmdKeyBank1 || !KeyCodeRunsMacro(code))
        return code;
    const int sharedSlot = currentKeyIndex == 18 ? 0 : 1;
    return KeyCodeRunsMacro(keyCode[p][sharedSlot]) ? 0 : code;
}

int32_t DeviceSettings::EncodeKeyFunction(int32_t code, uint8_t p)
{
    KeyFunctionSources sources;
    // These lists must stay alive until the encoder returns, since sources holds just their
    // addresses.
    const std::vector<MacroData> others = StepBlocks(otherKeyMacros);
    const std::vector<MacroData> shortCuts = StepBlocks(shortCutMacros);
    sources.groups = groups;
    // GUIDs are looked up by button, not by device key. Outside the range they stay empty and the
    // fire delay 0.
    if (p < kProfiles && currentKeyButton >= 0 && currentKeyButton < kButtons) {
        sources.groupGuid = grpGuid[p * kButtons + currentKeyButton];
        sources.macroGuid = macGuid[p * kButtons + currentKeyButton];
        sources.fireDelay = static_cast<uint32_t>(Within(fireDelay[p], 0, kMaxFireDelay));
    }
    sources.otherKeyMacros = &others;
    sources.shortCutMacros = &shortCuts;
    // The encoder clears a bool while the image stores an int, so the flag goes through a local
    // and is copied back after the call.
    bool pending = fireRewritePending != 0;
    sources.fireRewritePending = &pending;
    // Reset before each key so that WriteSetting cannot take an earlier key's success for this
    // one's.
    m_keySent = 0;
    sources.keySent = &m_keySent;
    // The leading :: selects the free encoder function; without it the member would call itself.
    const int32_t result = ::EncodeKeyFunction(code, sources);
    fireRewritePending = pending ? 1 : 0;
    return result;
}

// --- Report rate (command 3) ---------------------------------------------------

void DeviceSettings::LoadReportRates(const MouseConfig& config)
{
    // Over the bridge the profile's own rate is ignored and option 0 is used, which gives device
    // code 8.
    const bool bridge = BridgeMode();
    for (int p = 0; p < kProfiles; ++p)
        rateCodeOfProfile[p] = static_cast<uint8_t>(ReportRateToDeviceCode(bridge ? 0 : config.adv[p].rateusbvalue));
}

bool DeviceSettings::FillReportRate(HidMailbox& box, uint8_t p) const
{
    box.rateCode = rateCodeOfProfile[p];
    return true;
}

// --- DPI stages and their colours (commands 6 and 7) --------------------------

void DeviceSettings::LoadDpiStages(const MouseConfig& config)
{
    for (int p = 0; p < kProfiles; ++p) {
        const MouseAdvSetting& adv = config.adv[p];
        stageOfProfile[p] = static_cast<uint8_t>(Within(adv.cruseldpi, 0, kStages - 1));
        dpiTableKnown[p] = true;
        for (int k = 0; k < kStages; ++k) {
            const DpiSlot& slot = adv.slots[static_cast<size_t>(k)];
            // One stage without a gear marks the whole profile as unknown, and FillDpiStages then
            // sends no registers for it. The loop still goes on, because the colours are sent by a
            // separate command.
            const std::optional<int> gear = StageGear(config, slot.gearIndex);
            if (!gear)
                dpiTableKnown[p] = false;
            stageRegister[k][p] = gear ? Within(LookUp(config.feature.gearRegister, *gear), 0, UINT16_MAX) : 0;
            stageRange[k][p] = gear ? LookUp(config.feature.gearMultiplier, *gear) : 0;
            stageEnabled[k][p] = Switch(slot.enabled);
            stageColour[k][p] = DeviceColour(slot.colour);
        }
    }
}

bool DeviceSettings::FillDpiStages(HidMailbox& box, uint8_t p) const
{
    if (!dpiTableKnown[p])
        return false;   // a stage without a gear of the table: no register to send
    // The device counts stages from 1 and the image from 0; ReadBack takes the 1 off again.
    box.dpiStage = static_cast<uint8_t>(stageOfProfile[p] + 1);
    box.dpiEnabledMask = 0;
    box.dpiRangeBits = 0;
    for (int k = 0; k < kStages; ++k) {
        if (stageEnabled[k][p])
            box.dpiEnabledMask |= static_cast<uint8_t>(1u << k);
        box.dpiValues[k] = static_cast<uint32_t>(Within(stageRegister[k][p], 0, UINT16_MAX));
        // two bits per stage: larger codes would spill into the next stage
        const uint32_t range = static_cast<uint32_t>(std::clamp(stageRange[k][p], 0, 3));
        // Stage 3 with range code 2 adds 2 << 6 = 0x80. Eight stages fill 16 bits.
        box.dpiRangeBits |= range << (2 * k);
    }
    return true;
}

bool DeviceSettings::FillDpiColours(HidMailbox& box, uint8_t p) const
{
    for (int k = 0; k < kStages; ++k)
        box.dpiColours[k] = stageColour[k][p];
    return true;
}

// --- Lighting (command 9) -------------------------------------------------------

void DeviceSettings::LoadLighting(const MouseConfig& config)
{
    ledModeCodes.clear();
    for (const auto& [mode, code] : config.feature.ledModeCodes)
        ledModeCodes[mode] = static_cast<uint8_t>(code);
    ledCodeMask = config.feature.ledModeMask;

    for (int p = 0; p < kProfiles; ++p) {
        const int mode = config.led[p][0].curselmode;
        // Bit 6 carries the power-saving switch: device code 3 is stored as 0x43 when it is on.
        // ReadBack masks the same bit out before comparing.
        if (const auto it = ledModeCodes.find(mode); it != ledModeCodes.end())
            effectCodeOfProfile[p] = static_cast<uint8_t>(it->second | (savePowerSelect * 64));
        // The mode also selects the settings block of the profile, so one outside the array must
        // not get further.
        if (mode < 0 || mode >= kLedModeCount)
            continue;
        const MouseLedSetting& block = config.led[p][mode];
        // The scale is reversed: brightness 2 becomes 4, and anything above 6 is held at 0. The
        // 64-bit 6 keeps the subtraction from overflowing on extreme values.
        brightnessCode[p] = Within(6LL - block.brightnessvalue, 0, UINT8_MAX);
        frequency[p] = static_cast<uint8_t>(Within(block.frequencyvalue, 0, UINT8_MAX));
        direction[p] = Within(block.directionsel, 0, UINT8_MAX);
        ledColourMask[p] = 0;
        for (int k = 0; k < kLedColours; ++k) {
            const LedColorSlot& slot = block.colours[static_cast<size_t>(k)];
            ledColour[k][p] = DeviceColour(slot.colour);
            if (slot.enabled)
                ledColourMask[p] |= static_cast<uint8_t>(1u << k);
        }
    }
}

bool DeviceSettings::FillLighting(HidMailbox& box, uint8_t p) const
{
    box.effectCode = effectCodeOfProfile[p];
    box.effectParams[0] = frequency[p];
    box.effectParams[1] = static_cast<uint8_t>(Within(direction[p], 0, UINT8_MAX));
    box.effectParams[2] = static_cast<uint8_t>(Within(brightnessCode[p], 0, UINT8_MAX));
    box.effectParams[3] = ledColourMask[p];
    box.ledCodeMask = ledCodeMask;
    for (int k = 0; k < kLedColours; ++k)
        box.effectColours[k] = ledColour[k][p];
    return true;
}

// --- Whole runs -------------------------------------------------------------------

int32_t DeviceSettings::RepeatWrite(int32_t type, int32_t sub)
{
    // Starts as nothing, so that zero repetitions, or writes that send nothing, do not count as
    // failures. The lock is taken anew inside each WriteSetting.
    int32_t item = kWriteNothing;
    for (int t = 0; t < writeTimes; ++t)
        item = RepeatedWriteResult(item, WriteSetting(type, profile, sub));
    return item;
}

bool DeviceSettings::WriteKeys(bool skipUserMacros)
{
    for (int i = 0; i < keyCount; ++i) {
        // Both are set because FillKey addresses the key by its index while the encoder finds the
        // GUIDs by button. They stay on the last button visited after the loop.
        currentKeyIndex = buttonKeyIndex[i];
        currentKeyButton = i;
        const int32_t type = KeyWriteType(currentKeyIndex);
        // Must come before the code lookup below, since the index can be -1 here.
        if (type == 0)
            continue;   // no device key, or one the device takes no write for
        if (skipUserMacros && profile < kProfiles && IsUserMacro(keyCode[profile][currentKeyIndex]))
            continue;
        if (RepeatWrite(type, 0) == kWriteFailed)
            return false;
    }
    return true;
}

bool DeviceSettings::ApplyAll()
{
    Trace(L"InitApply应用应用应用应用应用应用应用应用应用应用。。。。\n");
    if (keysOnly)
        return WriteKeys(false);
    const bool bridge = BridgeMode();
    auto write = [this](int32_t type, int32_t sub) { return RepeatWrite(type, sub) != kWriteFailed; };
    // The && chain fixes the sending order and stops at the first failure. An item that sends
    // nothing lets the chain go on. Over the bridge the report rate is left out and keys with user
    // macros are skipped.
    return write(kCmdSettings, kSettingProfile) && write(kCmdSettings, kSettingSyncId) &&
           (bridge || write(kCmdReportRate, 0)) && WriteKeys(bridge) && write(kCmdDpiStages, 0) &&
           write(kCmdDpiColours, 0) && write(kCmdLighting, 0) && write(kCmdSettings, kSettingSleepTime) &&
           write(kCmdSettings, kSettingSensor) && write(kCmdSettings, kSettingLiftOff) &&
           write(kCmdMisc, kMiscMotionWake);
}

void DeviceSettings::ReadBack()
{
    // Held across all three reads, because each puts its command into the shared mailbox and finds
    // the reply there.
    HidExchangeGuard exchange(HidExchangeLock());
    HidMailbox& box = g_HidMailbox;

    box.command = kCmdLighting;
    if (MailboxRead()) {
        // Removes the power-saving bit that LoadLighting may have added, so that 0x43 matches mode
        // code 3. If two modes share a code, the lower mode number wins, as the map is ordered.
        const uint8_t code = box.effectCode & static_cast<uint8_t>(~0x40u);
        for (const auto& [mode, modeCode] : ledModeCodes) {
            if (modeCode == code) {
                ledModeRead = mode;
                break;
            }
        }
    } else {
        ledModeRead = -1;
    }

    box.command = kCmdDpiStages;
    stageRead = MailboxRead() ? box.dpiStage - 1 : -1;

    box.command = kCmdReportRate;
    if (MailboxRead()) {
        // Inverse of ReportRateToDeviceCode: 1, 2 and 4 give options 3, 2 and 1, and other codes,
        // 8 included, give 0.
        switch (box.rateCode) {
        case 1: rateOptionRead = 3; break;
        case 2: rateOptionRead = 2; break;
        case 4: rateOptionRead = 1; break;
        default: rateOptionRead = 0; break;
        }
    } else {
        rateOptionRead = -1;
    }
}
