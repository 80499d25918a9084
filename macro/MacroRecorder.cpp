// Recording: key events become press and release steps with the delays
// between them, within the size a macro may have on the device.
#include "macro/MacroRecording.h"
#include "macro/MacroStore.h"

#include "base/KeyCodeTables.h"

#include <algorithm>

namespace {

constexpr int32_t kDayMs = 86'400'000;
constexpr uint32_t kMaxRecordedDelay = 50'000;
constexpr uint32_t kNewestStepDelay = 20;
constexpr int kStreamLimit = 500;
// A release step with the newest step's delay: its code and one byte.
constexpr int kReleaseBytes = 2;

bool IsKeyDown(UINT message)
{
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
}

bool IsKeyUp(UINT message)
{
    return message == WM_KEYUP || message == WM_SYSKEYUP;
}

int HeldIndex(const MacVkAndText& keys, int32_t scan)
{
    for (int k = 0; k < keys.heldCount; ++k)
        if (keys.heldScanCodes[k] == scan)
            return k;
    return -1;
}

} // namespace

bool MacroStore::StartRecording(int loopOptionIndex)
{
    if (!m_recordHook) {
        m_recordHook = m_platform->InstallRecordHook();
        if (!m_recordHook) {
            m_platform->ShowError(nullptr, m_errorTitle, m_notices.hookFailed, m_okText);
            return false;
        }
    }
    MacroData& data = m_current.data;
    std::fill(std::begin(data.macSta), std::end(data.macSta), 0);
    std::fill(std::begin(data.macVal), std::end(data.macVal), 0);
    std::fill(std::begin(data.extVal), std::end(data.extVal), MacroExtValue{});
    std::fill(std::begin(data.macDly), std::end(data.macDly), 0);
    data.num = 0;
    data.rptType = static_cast<uint8_t>(loopOptionIndex);
    m_recordIndex = 0;
    m_keys.heldCount = 0;
    g_LastRecordedScanCode = 0;
    g_LastRecordedMessage = 0;
    return true;
}

std::wstring MacroStore::RecordKeyEvent(uint32_t scanCode, UINT message)
{
    const int32_t scan = static_cast<int32_t>(scanCode);
    if (scan == g_LastRecordedScanCode && static_cast<int32_t>(message) == g_LastRecordedMessage)
        return kRecordRefused;  // the repeated key-downs of a held key
    const uint8_t usage = ScanCodeToHidUsage(scanCode);
    if (usage == kNoHidUsage || m_recordIndex < 0 || m_recordIndex >= kMacroMaxSteps)
        return kRecordRefused;
    if (IsKeyDown(message)) {
        if (m_keys.heldCount >= MacVkAndText::kMaxHeld)
            return kRecordRefused;
    } else if (!IsKeyUp(message) || HeldIndex(m_keys, scan) < 0) {
        return kRecordRefused;  // not a key message, or a release of a key not pressed here
    }

    const int i = m_recordIndex;
    MacroData& data = m_current.data;
    const uint32_t previousDelay = i > 0 ? data.macDly[i - 1] : 0;
    const int32_t now = static_cast<int32_t>(m_platform->TimeOfDayMs());
    int32_t gap = now - g_LastRecordTime;
    if (gap < 0)
        gap += kDayMs;  // midnight passed
    const uint32_t delay = std::min(static_cast<uint32_t>(gap), kMaxRecordedDelay);

    data.macVal[i] = usage;
    data.macSta[i] = IsKeyDown(message) ? kStatePress : kStateRelease;
    data.extVal[i] = {};
    data.macDly[i] = kNewestStepDelay;
    if (i > 0)
        data.macDly[i - 1] = delay;
    data.num = static_cast<uint16_t>(i + 1);
    const int heldAfter = m_keys.heldCount + (IsKeyDown(message) ? 1 : -1);
    const bool fits = MacroStreamBytes(data) + heldAfter * kReleaseBytes <= kStreamLimit;
    data.num = static_cast<uint16_t>(i);
    if (!fits) {
        // Too big with this event and the releases the commit adds: the
        // recording ends with what it has.
        data.macVal[i] = 0;
        data.macSta[i] = 0;
        data.macDly[i] = 0;
        if (i > 0)
            data.macDly[i - 1] = previousDelay;
        return kRecordOver;
    }

    if (IsKeyDown(message)) {
        m_keys.heldScanCodes[m_keys.heldCount++] = scan;
    } else {
        const int at = HeldIndex(m_keys, scan);
        std::copy(m_keys.heldScanCodes + at + 1, m_keys.heldScanCodes + m_keys.heldCount, m_keys.heldScanCodes + at);
        --m_keys.heldCount;
    }
    g_LastRecordTime = now;
    m_recordIndex = i + 1;
    g_LastRecordedMessage = static_cast<int32_t>(message);
    g_LastRecordedScanCode = scan;
    return ScanCodeKeyName(scanCode);
}

bool MacroStore::CommitRecording(int g, int m)
{
    MacroData& data = m_current.data;
    // Keys still held are released at the end, newest first, so that none
    // stays down when the macro runs.
    while (m_keys.heldCount > 0 && m_recordIndex < kMacroMaxSteps) {
        const int32_t scan = m_keys.heldScanCodes[--m_keys.heldCount];
        const int i = m_recordIndex++;
        data.macVal[i] = ScanCodeToHidUsage(static_cast<uint32_t>(scan));
        data.macSta[i] = kStateRelease;
        data.extVal[i] = {};
        data.macDly[i] = kNewestStepDelay;
    }
    m_keys.heldCount = 0;
    data.num = static_cast<uint16_t>(std::clamp(m_recordIndex, 0, kMacroMaxSteps));
    data.numXY = data.numWhl = data.numCpi = data.numMedia = 0;
    data.macRpt = 1;

    bool saved = false;
    if (ValidMacro(g, m)) {
        StoreCurrent(g, m);
        const uint8_t option = data.rptType;
        const wchar_t* name = option == 0 ? kLoopOptionUntilRelease
                              : option == 1 ? kLoopOptionUntilClick
                                            : kLoopOptionTimes;
        saved = SetLoopMode(g, m, name, 1);
    }
    if (m_recordHook) {
        m_platform->RemoveHook(m_recordHook);
        m_recordHook = nullptr;
    }
    return saved;
}
