#pragma once
// Decisions of the macro page that need no window.
#include <windows.h>

#include <string>

// Where the selection goes after deleting item `index` of `countBefore`
// items: the item that moves into its place, or the one above when it was
// the last; -1 when nothing is left.
int SelectionAfterDelete(int index, int countBefore);

