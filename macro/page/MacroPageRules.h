#pragma once
// Decisions of the macro page that need no window.
#include <windows.h>

#include <string>

// A name typed into the tree's rename field without the white space around
// it, kept as UTF-16 (never through a code page). Empty when nothing but
// white space was typed.
std::wstring TrimTypedName(const std::wstring& text);

// Where the selection goes after deleting item `index` of `countBefore`
// items: the item that moves into its place, or the one above when it was
// the last; -1 when nothing is left.
int SelectionAfterDelete(int index, int countBefore);

