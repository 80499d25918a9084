#pragma once
// Decisions of the step list and the step editor that need no window: the
// number fields, the move texts, and which steps the editor can represent.
#include "macro/MacroRecord.h"

#include <cstdint>
#include <optional>
#include <string>

// The kinds of the step editor's kind combo, in its item order.
enum class StepKind { Mouse = 0, Keyboard = 1, Move = 2 };

constexpr uint32_t kMaxStepDelay = 50000;    // ms, the editor's delay field
constexpr uint32_t kMaxMoveDistance = 65535; // the move fields
constexpr uint32_t kMaxRepeatCount = 65535;  // the page's repeat count
constexpr int kProposedStepDelay = 10;       // ms, a new step from the insert menu

// The number formed by the leading decimal digits of a text (0 without any);
// saturates instead of overflowing.
uint32_t LeadingNumber(const std::wstring& text);

// An editor number field after typing: a value above max becomes max, and a
// text that is not the plain decimal form of its value (leading zeros,
// trailing letters, no digits) becomes that form.
std::wstring NormaliseEditorNumber(const std::wstring& text, uint32_t max);

// The repeat count field: digits only, 1..65535; 0, an empty text, a sign or
// letters give "1", a value above the range "65535", "007" gives "7".
std::wstring NormaliseRepeatCount(const std::wstring& text);

// Move states 3..6: left/right and up/down.
bool IsMoveState(int state);
// The move text of a state with the two distances ("[←]:3,[↓]:9"); empty for
// a state outside 3..6.
std::wstring FormatMoveText(int state, uint32_t x, uint32_t y);

struct MoveDistances {
    uint32_t x = 0;
    uint32_t y = 0;
};
// The distances of a move text: the digits after the four characters of the
// first arrow up to the first comma, and after the five characters that
// follow it. Nothing for a text that does not have that shape.
std::optional<MoveDistances> ParseMoveText(const std::wstring& text);

// The kind a step's code shows in the step list and the editor: 241..245
// mouse, 246 move, everything else keyboard.
StepKind KindOfCode(int code);
// Steps the editor can rebuild from its fields: keys, the three main mouse
// buttons and moves. Other codes (the delay-only step, the side buttons,
// wheel, DPI, lighting, media and extension steps) keep their code and state;
// only their delay is edited.
bool IsEditableStepCode(int code);

// The display text of a mouse button code 241..243 ("Left Click"...), empty
// for other codes.
std::wstring MouseButtonText(int code);
