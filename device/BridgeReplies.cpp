/*
 * Turns the hex text of a device report into bytes and stores the values of a read answer in the
 * caller's target. ApplyBridgeReadAnswer fills a fixed buffer, FindRule picks a row of
 * kAnswerRules from the command and the mailbox's pending read, and that row's function writes the
 * values. Answers build on earlier ones: the status answer sets the chip LiftOff needs, the
 * profile answer selects the block that DPI and lighting answers fill, and the effect header names
 * the mode and prepares the read of the effect record.
 */
#include "device/BridgeReplies.h"

#include "device/DeviceCommands.h"
#include "device/DeviceSettings.h"
#include "device/HidMailbox.h"
#include "mouse/MouseConfig.h"

#include <algorithm>

namespace {

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

// Every answer's data fit the report buffer after the header.
static_assert(kAnswerDataOffset + kLightingRecordSize <= kBridgeReportCapacity &&
              kAnswerDataOffset + kDpiColoursSize <= kBridgeReportCapacity &&
              kAnswerDataOffset + kDpiTableSize <= kBridgeReportCapacity);

// The answer data d0, d1, ... of a read answer.
struct AnswerData {
    // Points into the report buffer of ApplyBridgeReadAnswer and is valid only during that call.
    const uint8_t* d;
    // Low byte first: 0x20, 0x03 gives 32 + 256 * 3 = 800.
    int32_t Word(size_t low) const { return d[low] + 256 * d[low + 1]; }
};

// Colours of an answer: red, green and blue at the given offsets, opaque.
uint32_t AnswerColour(const AnswerData& a, size_t red, size_t green, size_t blue)
{
    return 0xFF000000u | (uint32_t(a.d[red]) << 16) | (uint32_t(a.d[green]) << 8) | a.d[blue];
}

bool ValidProfile(int32_t p)
{
    return p >= 0 && p < kProfileCount;
}

using Result = BridgeAnswerResult;
using Outcome = BridgeAnswerOutcome;

Result Done(Outcome outcome)
{
    Result r;
    r.outcome = outcome;
    return r;
}

Result Status(const AnswerData& a, BridgeAnswerTarget& t)
{
    Result r = Done(Outcome::Status);
    r.status.chip = a.d[2];
    r.status.charging = (a.d[1] & 0x80) != 0;
    // The top bit is the charging flag and the other seven are the level: 0xD5 means charging at
    // 85. Levels above 100 are capped.
    r.status.level = std::min(a.d[1] & 0x7F, 100);
    // Kept in the configuration because LiftOff translates its code by chip.
    t.config.chip = r.status.chip;
    return r;
}

Result SyncIds(const AnswerData& a, BridgeAnswerTarget& t)
{
    // These ids come high byte first, unlike Word: 0x12, 0x34 gives 0x1234.
    for (size_t k = 0; k < kSyncIdCount; ++k)
        t.deviceSyncIds[k] = static_cast<uint16_t>(a.d[2 * k] * 256 + a.d[2 * k + 1]);
    return Done(Outcome::Stored);
}

Result Profile(const AnswerData& a, BridgeAnswerTarget& t)
{
    // Only profiles 0..2 exist; anything else selects the first.
    t.curProfile = ValidProfile(a.d[0]) ? a.d[0] : 0;
    return Done(Outcome::Stored);
}

Result SleepTime(const AnswerData& a, BridgeAnswerTarget& t)
{
    // The device reports seconds, the configuration holds whole minutes. Anything outside 60 to
    // 3600 becomes one minute, and the division rounds down: 150 seconds are stored as 2.
    int32_t seconds = a.Word(0);
    if (seconds < 60 || seconds > 3600)
        seconds = 60;
    t.config.power.SleepTime = seconds / 60;
    return Done(Outcome::Stored);
}

Result PowerDown(const AnswerData& a, BridgeAnswerTarget& t)
{
    t.mailbox.powerDownSeconds = static_cast<uint16_t>(a.Word(0));
    return Done(Outcome::Stored);
}

Result SensorFlags(const AnswerData& a, BridgeAnswerTarget& t)
{
    t.config.power.StraightLineCorrectEn = a.d[0] & 1;
    t.config.power.RippleCtrlEn = (a.d[0] >> 1) & 1;
    return Done(Outcome::Stored);
}

// The device answers with the code of its sensor chip (the one the write
// sends), which stands for one of the page's two choices.
Result LiftOff(const AnswerData& a, BridgeAnswerTarget& t)
{
    // The result depends on the chip from the status answer, so that answer should be applied
    // first. A code without a choice leaves LODHeight as it was.
    const std::optional<int> choice = LiftOffChoiceFor(t.config.chip, a.d[0]);
    if (!choice)
        return Done(Outcome::Refused);
    t.config.power.LODHeight = *choice;
    return Done(Outcome::Stored);
}

Result KeyEncoding(const AnswerData& a, BridgeAnswerTarget& t)
{
    std::copy(a.d, a.d + 4, t.mailbox.keyEncoding.begin());
    return Done(Outcome::Stored);
}

// The last gear, in ascending order, with this register value and multiplier.
void MatchGear(const DeviceFeature& feature, int32_t value, int32_t range, int& gearIndex)
{
    // There is no break, so a later match replaces an earlier one. Without a match, or for a gear
    // that has no multiplier, gearIndex keeps its value.
    for (const auto& [gear, reg] : feature.gearRegister) {
        const auto multiplier = feature.gearMultiplier.find(gear);
        if (reg == value && multiplier != feature.gearMultiplier.end() && multiplier->second == range)
            gearIndex = gear;
    }
}

Result DpiTable(const AnswerData& a, BridgeAnswerTarget& t)
{
    // curProfile comes from the caller's target and indexes adv, so it is checked here as well.
    if (!ValidProfile(t.curProfile))
        return Done(Outcome::Refused);
    MouseAdvSetting& adv = t.config.adv[t.curProfile];
    // The selected stage comes 1-based; a stage outside the table keeps the selection.
    if (a.d[1] >= 1 && a.d[1] <= kDpiSlotCount)
        adv.cruseldpi = a.d[1] - 1;
    // The configuration may hold fewer slots than the answer describes; the surplus is ignored.
    const size_t slots = std::min<size_t>(adv.slots.size(), kDpiSlotCount);
    for (size_t k = 0; k < slots; ++k) {
        DpiSlot& slot = adv.slots[k];
        slot.enabled = (a.d[0] >> k) & 1;
        // Each slot has a two-bit range, four slots to a byte: slots 0 to 3 in the next to last
        // byte of the table, later ones in the last. Slot 5 takes bits 2 and 3 of the last byte,
        // and its register value from d12 and d13.
        const int32_t rangeByte = a.d[k < 4 ? kDpiTableSize - 2 : kDpiTableSize - 1];
        const int32_t range = (rangeByte >> (2 * (k % 4))) & 3;
        MatchGear(t.config.feature, a.Word(2 + 2 * k), range, slot.gearIndex);
    }
    return Done(Outcome::DpiTable);
}

Result DpiColours(const AnswerData& a, BridgeAnswerTarget& t)
{
    if (!ValidProfile(t.curProfile))
        return Done(Outcome::Refused);
    std::vector<DpiSlot>& slots = t.config.adv[t.curProfile].slots;
    // Green comes before red in the answer: the bytes 10 20 30 (hex) become 0xFF201030.
    for (size_t k = 0; k < std::min<size_t>(slots.size(), kDpiSlotCount); ++k)
        slots[k].colour = AnswerColour(a, 3 * k + 1, 3 * k, 3 * k + 2);
    return Done(Outcome::Stored);
}

// Read stages of the lighting effect: the header, then the record it names.
constexpr uint8_t kEffectHeaderStage = 1;
constexpr uint8_t kEffectRecordStage = 2;

constexpr uint8_t kFirstLedCode = 0x81;
constexpr uint8_t kLastLedCode = 0x89;
constexpr uint8_t kPowerSavingFlag = 0x40;

Result EffectHeader(const AnswerData& a, BridgeAnswerTarget& t)
{
    uint8_t code = a.d[0];
    // Above the LED code range the flag bit is cleared before the code is used: 0xC3 becomes 0x83.
    // Codes up to 0x89 stay unchanged.
    if (code > kLastLedCode)
        code &= ~kPowerSavingFlag;
    t.mailbox.effectCode = code;
    // Outside this range the mode mask and the current mode keep their values, though effectCode
    // is stored either way.
    if (code >= kFirstLedCode && code <= kLastLedCode) {
        t.config.feature.ledModeMask = static_cast<uint16_t>(a.Word(1));
        for (const auto& [mode, modeCode] : t.config.feature.ledModeCodes) {
            // The mode later indexes the LED settings, so a table entry outside the valid modes
            // must not be selected.
            if (modeCode == code && mode >= 0 && mode < kLedModeCount) {
                t.curLedMode = mode;
                break;
            }
        }
    }
    // Prepares the follow-up read. FindRule compares readStage, so without this step the next
    // lighting answer would be taken for another header.
    t.mailbox.command = kCmdLighting;
    t.mailbox.readStage = kEffectRecordStage;
    return Done(Outcome::EffectHeader);
}

Result EffectRecord(const AnswerData& a, BridgeAnswerTarget& t)
{
    const uint8_t frequency = a.d[0], direction = a.d[1], brightnessCode = a.d[2];
    // Frequency 1..7, one of the four directions, and a brightness code 1..5
    // (brightness 5..1).
    if (frequency < 1 || frequency > 7 || direction >= kDirectionOptions || brightnessCode < 1 || brightnessCode > 5)
        return Done(Outcome::Refused);
    // Both indexes are checked before the first write, so a refused record leaves the settings
    // untouched.
    if (!ValidProfile(t.curProfile) || t.curLedMode < 0 || t.curLedMode >= kLedModeCount)
        return Done(Outcome::Refused);
    MouseLedSetting& block = t.config.led[t.curProfile][t.curLedMode];
    block.frequencyvalue = frequency;
    block.directionsel = direction;
    // The device counts brightness the other way round: code 1 is stored as 5, code 5 as 1.
    block.brightnessvalue = 6 - brightnessCode;
    // Bit k of d3 enables colour k. The colours start at d4, green first, so colour 1 has green in
    // d7, red in d8 and blue in d9.
    for (size_t k = 0; k < std::min<size_t>(block.colours.size(), kLedColourCount); ++k) {
        block.colours[k].enabled = (a.d[3] >> k) & 1;
        block.colours[k].colour = AnswerColour(a, 5 + 3 * k, 4 + 3 * k, 6 + 3 * k);
    }
    return Done(Outcome::EffectRecord);
}

Result MiscValue1(const AnswerData& a, BridgeAnswerTarget& t)
{
    t.mailbox.miscValue1 = a.d[0];
    return Done(Outcome::Stored);
}

Result MiscValue5(const AnswerData& a, BridgeAnswerTarget& t)
{
    t.mailbox.miscValue5 = a.d[0];
    return Done(Outcome::Stored);
}

// Which part of the mailbox's pending read tells the answers of a command apart.
enum class Selector { None, SubCommand, ReadStage };

// One way to recognise an answer and the function that stores it. With Selector::None the
// selection is not compared.
struct AnswerRule {
    int32_t command;
    Selector selector;
    int32_t selection;   // the sub-command or read stage this rule takes
    Result (*apply)(const AnswerData&, BridgeAnswerTarget&);
};

// Searched from the top, and the first fitting row wins. Commands with several rows need a
// selector, since their answers can be told apart only by what was asked.
const AnswerRule kAnswerRules[] = {
    {kCmdStatus, Selector::None, 0, Status},
    {kCmdSettings, Selector::SubCommand, kSettingSyncId, SyncIds},
    {kCmdSettings, Selector::SubCommand, kSettingProfile, Profile},
    {kCmdSettings, Selector::SubCommand, kSettingSleepTime, SleepTime},
    {kCmdSettings, Selector::SubCommand, kSettingPowerDown, PowerDown},
    {kCmdSettings, Selector::SubCommand, kSettingSensor, SensorFlags},
    {kCmdSettings, Selector::SubCommand, kSettingLiftOff, LiftOff},
    {kCmdKeyBank1, Selector::None, 0, KeyEncoding},
    {kCmdDpiStages, Selector::None, 0, DpiTable},
    {kCmdDpiColours, Selector::None, 0, DpiColours},
    {kCmdLighting, Selector::ReadStage, kEffectHeaderStage, EffectHeader},
    {kCmdLighting, Selector::ReadStage, kEffectRecordStage, EffectRecord},
    {kCmdMisc, Selector::SubCommand, kMiscKeyCount, MiscValue1},
    {kCmdMisc, Selector::SubCommand, kMiscValue5, MiscValue5},
};

const AnswerRule* FindRule(int32_t command, const HidMailbox& mailbox)
{
    for (const AnswerRule& rule : kAnswerRules) {
        if (rule.command != command)
            continue;
        // A listed command whose pending selection fits no row finds no rule, and the answer then
        // changes nothing.
        const int32_t pending = rule.selector == Selector::SubCommand ? mailbox.subCommand
                                : rule.selector == Selector::ReadStage ? mailbox.readStage
                                                                       : 0;
        if (rule.selector == Selector::None || pending == rule.selection)
            return &rule;
    }
    return nullptr;
}

} // namespace

// Reads groups of exactly two hex digits separated by one or more spaces: "05 1A" gives 5 and 26,
// "5 1A" is refused. Empty text gives an empty list, not a refusal. Reading stops at the capacity,
// so text beyond it is not even checked.
std::optional<std::vector<uint8_t>> ParseHexText(std::wstring_view text, size_t capacity)
{
    std::vector<uint8_t> bytes;
    size_t i = 0;
    while (i < text.size() && bytes.size() < capacity) {
        if (text[i] == L' ') {
            ++i;
            continue;
        }
        // find returns npos for the last group; min turns that into the end of the text.
        const size_t end = std::min(text.find(L' ', i), text.size());
        if (end - i != 2)
            return std::nullopt;
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        i = end;
    }
    return bytes;
}

namespace {

// The report buffer of a text: 64 bytes, those the text does not reach 0.
std::optional<std::array<uint8_t, kBridgeReportCapacity>> ReportBuffer(std::wstring_view text)
{
    // The copy below has no bound of its own, so the parser's default capacity must not exceed the
    // size of this array.
    const auto bytes = ParseHexText(text);
    if (!bytes)
        return std::nullopt;
    // The zeros let the answer functions read fixed offsets without checking how long the text
    // was.
    std::array<uint8_t, kBridgeReportCapacity> report = {};
    std::copy(bytes->begin(), bytes->end(), report.begin());
    return report;
}

} // namespace

std::optional<std::array<uint8_t, kBridgeReportCapacity>> DecodeBridgeInputReport(std::wstring_view text)
{
    return ReportBuffer(text);
}

BridgeAnswerResult ApplyBridgeReadAnswer(std::wstring_view text, int32_t command, BridgeAnswerTarget& target)
{
    const auto report = ReportBuffer(text);
    if (!report)
        return Done(Outcome::Refused);
    // The mailbox must still describe the read being answered; if it has moved on to another read,
    // the bytes would be matched to the wrong rule or to none.
    const AnswerRule* rule = FindRule(command, target.mailbox);
    if (!rule)
        return Done(Outcome::NoChange);
    return rule->apply(AnswerData{report->data() + kAnswerDataOffset}, target);
}
