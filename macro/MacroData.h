#pragma once
// The step block of one macro and the meaning of its steps.
#include <cstdint>

constexpr int kMacroMaxSteps = 500;
constexpr int kMacroLedRecords = 5;
constexpr int kMacroLedRecordSize = 68;
constexpr int kMacroExtRecords = 6;
constexpr int kMacroExtRecordSize = 69;

// Step codes (`macVal`) of the macro editor.
enum MacroStepCode : uint8_t {
    kStepDelayOnly = 0,
    kStepKeyFirst = 4,     // keyboard keys by HID usage, 4..236
    kStepKeyLast = 236,
    kStepLeftButton = 241,
    kStepMiddleButton = 242,
    kStepRightButton = 243,
    kStepButton4 = 244,
    kStepButton5 = 245,
    kStepMove = 246,
    kStepWheel = 247,
    kStepDpi = 248,
    kStepLighting = 249,
    kStepMedia = 250,
    kStepExtension = 251,
};

// Step states (`macSta`).
enum MacroStepState : uint8_t {
    kStatePress = 1,
    kStateRelease = 2,
    kStateMoveLeftUp = 3,
    kStateMoveLeftDown = 4,
    kStateMoveRightUp = 5,
    kStateMoveRightDown = 6,
    kStateDpiSet = 9,
    kStateDpiRestore = 10,
};

// Loop modes (`rptType`).
enum MacroLoopMode : uint8_t {
    kLoopRepeatTimes = 0,
    kLoopUntilRelease = 1,
    kLoopUntilClick = 2,
};

struct MacroExtValue {
    uint16_t x = 0;
    uint16_t y = 0;
};

// A plain fixed-size record, copied whole; a new block is all zero.
struct MacroData {
    wchar_t name[30] = {};  // UTF-16, only the legacy import fills it
    uint8_t rptType = 0;
    uint16_t macRpt = 0;
    uint16_t num = 0;       // steps in use, 0..500
    uint16_t numXY = 0;     // pointer-move steps
    uint16_t numWhl = 0;    // code-247 steps
    uint16_t numCpi = 0;    // DPI steps
    uint16_t numMedia = 0;  // code-250 steps
    uint8_t numLed = 0;     // lighting steps = ledRecords in use
    uint8_t numExt = 0;     // code-251 steps = extRecords in use
    uint8_t YStepEn = 0;
    uint8_t YStep = 0;
    uint8_t spare[4] = {};
    uint8_t macSta[kMacroMaxSteps] = {};
    uint8_t macVal[kMacroMaxSteps] = {};
    MacroExtValue extVal[kMacroMaxSteps] = {};
    uint32_t macDly[kMacroMaxSteps] = {};
    uint8_t ledRecords[kMacroLedRecords][kMacroLedRecordSize] = {};
    uint8_t extRecords[kMacroExtRecords][kMacroExtRecordSize] = {};

    // The number of steps that may be read: `num`, but never past the arrays.
    int StepCount() const { return num > kMacroMaxSteps ? kMacroMaxSteps : num; }

    // Brings every count within the arrays whatever a file or caller stored:
    // `num` to 500, the per-kind step counts to `num`, `numLed` to the five
    // lighting records and `numExt` to the six extension records.
    void ClampCounts();
};
