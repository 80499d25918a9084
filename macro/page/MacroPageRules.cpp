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
