/*
 * Computes the next selection from index and prior count alone.
 */
#include "macro/page/MacroPageRules.h"

int SelectionAfterDelete(int index, int countBefore)
{
    if (countBefore <= 1 || index < 0)
        return -1;
    return index < countBefore - 1 ? index : countBefore - 2;
}
