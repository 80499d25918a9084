#pragma once
// Decisions of the settings window that need no window: which sensor rows a
// chip shows, the limits of the time values, what a link may open.
#include <string>

// What the settings window does with one row for a chip.
enum class RowState { Unchanged, Hidden, Shown };

struct ChipRows {
    RowState straightLine = RowState::Unchanged;  // "StraightLine_Ver"
    RowState ripple = RowState::Unchanged;        // "RippleCtrl_Ver"
    RowState liftOff = RowState::Unchanged;       // "LODHeight_Ver"
    const wchar_t* liftOffLow = nullptr;          // caption of "LODHeight1"; null keeps the layout's
    const wchar_t* liftOffHigh = nullptr;         // caption of "LODHeight2"
};

// The rows of the sensor options for a sensor chip index; unknown chips
// (5 among them) leave every row as the layout has it.
ChipRows ChipRowsFor(int chip);

constexpr int kMinSleepMinutes = 1;
constexpr int kMaxSleepMinutes = 60;

// value limited to minimum..maximum (a range given the wrong way round
// gives the minimum).
int LimitToRange(int value, int minimum, int maximum);

// True for an address the shell may open: "http://" or "https://" in any
// letter case, followed by a host, with no blanks or control characters.
bool IsWebAddress(const std::wstring& target);
// The same for "https://" only.
bool IsSecureWebAddress(const std::wstring& target);
