#include "macro/page/MacroPageRules.h"

#include <cwctype>

std::wstring TrimTypedName(const std::wstring& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::iswspace(text[first]))
        ++first;
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

int SelectionAfterDelete(int index, int countBefore)
{
    if (countBefore <= 1 || index < 0)
        return -1;
    return index < countBefore - 1 ? index : countBefore - 2;
}

bool IsMacroEditingControl(const std::wstring& name)
{
    static const wchar_t* const kEditing[] = {
        L"opt_Macro_CycleUntilRelease", L"opt_Macro_CycleUntilClick", L"opt_Macro_CycleTimes",
        L"Edit_Macro_Time", L"btn_Macro_Record", L"btn_Macro_InsertKey", L"btn_Macro_Delete",
        L"opt_Macro_AddMacGroup", L"opt_Macro_AddNewMac",
    };
    for (const wchar_t* editing : kEditing)
        if (name == editing)
            return true;
    return false;
}

