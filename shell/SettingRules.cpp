/*
 * Picks row states for a chip, limits numbers and checks web addresses, without keeping any state.
 * An address is checked in two steps: its scheme is compared without regard to case, then
 * AddressAfterScheme looks at the rest, so the length passed to it must be that of the scheme just
 * matched.
 */
#include "shell/SettingRules.h"

#include <climits>
#include <cwctype>

ChipRows ChipRowsFor(int chip)
{
    constexpr RowState H = RowState::Hidden, S = RowState::Shown;
    switch (chip) {
    case 0:
    case 1:
    case 2:
    case 9:
        return {H, H, H};
    case 3:
        return {S, H, H};
    case 4:
        return {S, S, S};
    case 6:
        return {S, S, S, L"1mm", L"2mm"};
    case 7:
        return {S, S, S, L"2mm", L"3mm"};
    case 8:
        return {S, S, H};
    default:
        // All members keep their defaults: rows Unchanged and captions null.
        return {};
    }
}

int LimitToRange(int value, int minimum, int maximum)
{
    // The minimum is applied last and so wins: 5 in the range 10 to 3 becomes 3, then 10.
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}

namespace {

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i) {
        // Only the text is lowered, so the prefix must be given in lower case.
        if (i >= text.size() || std::towlower(text[i]) != prefix[i])
            return false;
    }
    return true;
}

bool AddressAfterScheme(const std::wstring& target, size_t schemeLength)
{
    if (target.size() <= schemeLength || target[schemeLength] == L'/')
        return false;  // no host
    for (wchar_t c : target) {
        if (c <= L' ' || c == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

bool IsSecureWebAddress(const std::wstring& target)
{
    return StartsWithNoCase(target, L"https://") && AddressAfterScheme(target, 8);
}

bool IsWebAddress(const std::wstring& target)
{
    if (StartsWithNoCase(target, L"http://"))
        return AddressAfterScheme(target, 7);
    return IsSecureWebAddress(target);
}
