#pragma once
// The macro groups of macroConfig.json with their file, editing and
// recording state. Owned by the macro page; everything runs on the UI thread.
#include "macro/MacroData.h"
#include "macro/MacroRecord.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The keys held while a recording runs (at most nine at once).
class MacVkAndText {
public:
    static constexpr int kMaxHeld = 9;
    virtual ~MacVkAndText() = default;

    int32_t heldCount = 0;
    int32_t heldScanCodes[kMaxHeld] = {};  // oldest first
};

class MacroStore {
public:
    MacroStore() = default;

    // Language texts "Error", "ImportErr", "MessageOK", "MessageCancel".
    std::wstring m_errorTitle;
    std::wstring m_importErrText;
    std::wstring m_okText;
    std::wstring m_cancelText;

    std::wstring m_configPath;              // path of macroConfig.json
    std::vector<MacroRecord> m_scratch;     // staging while loading and importing
    std::vector<MacroGroup> m_groups;       // in file order
    std::vector<MacroData> m_datBlocks;     // blocks of the last legacy file
    MacroRecord m_current;                  // the macro the page shows
    int32_t m_langIndex = 0;                // chooses the legacy keyboard table
    nlohmann::json m_doc;                   // the document of macroConfig.json
    int32_t m_recordIndex = 0;              // index of the next recorded event
    MacVkAndText m_keys;                    // keys held while recording
    int32_t m_locked = 0;                   // 1 after a locking legacy import
    HHOOK m_recordHook = nullptr;
    HHOOK m_captureHook = nullptr;
};
