/*
 * Converts between the texts the step editor shows and the numbers a step holds. LeadingNumber
 * underlies the number fields: the normalising functions clamp its result, while the move parser
 * first insists on digits alone and refuses a value out of range. FormatMoveText and ParseMoveText
 * are counterparts, so the prefix lengths in one must match the literals in the other. The
 * remaining functions sort step codes by range or name them.
 */
#include "macro/page/StepEditRules.h"

#include "macro/MacroData.h"

#include <cwctype>

uint32_t LeadingNumber(const std::wstring& text)
{
    uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        value = value * 10 + static_cast<uint64_t>(c - L'0');
        // Before each multiplication the value is at most UINT32_MAX, so the 64-bit arithmetic
        // cannot wrap.
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

std::wstring NormaliseEditorNumber(const std::wstring& text, uint32_t max)
{
    uint32_t value = LeadingNumber(text);
    if (value > max)
        value = max;
    const std::wstring plain = std::to_wstring(value);
    return plain == text ? text : plain;
}

std::wstring NormaliseRepeatCount(const std::wstring& text)
{
    uint32_t value = LeadingNumber(text);
    if (value == 0)
        return L"1";
    if (value > kMaxRepeatCount)
        value = kMaxRepeatCount;
    return std::to_wstring(value);
}

bool IsMoveState(int state)
{
    return state >= kStateMoveLeftUp && state <= kStateMoveRightDown;
}

std::wstring FormatMoveText(int state, uint32_t x, uint32_t y)
{
    if (!IsMoveState(state))
        return L"";
    // Works only while both right states are numbered after both left ones.
    const bool right = state >= kStateMoveRightUp;
    const bool up = state == kStateMoveLeftUp || state == kStateMoveRightUp;
    return std::wstring(right ? L"[\u2192]:" : L"[\u2190]:") + std::to_wstring(x) +
           (up ? L",[\u2191]:" : L",[\u2193]:") + std::to_wstring(y);
}

namespace {

// Digits only, at least one, fitting the move range.
std::optional<uint32_t> Distance(const std::wstring& digits)
{
    // Ten digits are enough for any uint32_t, so longer texts are refused even when they are only
    // padded with zeros.
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    for (wchar_t c : digits)
        if (c < L'0' || c > L'9')
            return std::nullopt;
    const uint32_t value = LeadingNumber(digits);
    if (value > kMaxMoveDistance)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<MoveDistances> ParseMoveText(const std::wstring& text)
{
    constexpr size_t kXPrefix = 4;  // "[→]:"
    constexpr size_t kYPrefix = 5;  // ",[↓]:": the comma and the four characters of the arrow
    const size_t comma = text.find(L',');
    // These bounds keep the subtraction below from wrapping and substr from throwing. In
    // "[←]:3,[↓]:9" the comma is at 5, so x is the one character at 4 and y starts at 10. The
    // arrows themselves are not compared.
    if (comma == std::wstring::npos || comma < kXPrefix || comma + kYPrefix > text.size())
        return std::nullopt;
    const auto x = Distance(text.substr(kXPrefix, comma - kXPrefix));
    const auto y = Distance(text.substr(comma + kYPrefix));
    if (!x || !y)
        return std::nullopt;
    return MoveDistances{*x, *y};
}

StepKind KindOfCode(int code)
{
    if (code >= kStepLeftButton && code <= kStepButton5)
        return StepKind::Mouse;
    if (code == kStepMove)
        return StepKind::Move;
    return StepKind::Keyboard;
}

bool IsEditableStepCode(int code)
{
    return (code >= kStepKeyFirst && code <= kStepKeyLast) ||
           (code >= kStepLeftButton && code <= kStepRightButton) || code == kStepMove;
}

std::wstring MouseButtonText(int code)
{
    switch (code) {
    case kStepLeftButton: return L"Left Click";
    case kStepMiddleButton: return L"Middle Click";
    case kStepRightButton: return L"Right Click";
    default: return L"";
    }
}
