#pragma once
// Tables that map a control's name to the window's handler of its click.
#include <cstddef>
#include <cwchar>

template <class Owner>
struct NamedHandler {
    const wchar_t* name;
    void (Owner::*handler)();
};

// Calls the handler of `name` (exact match); false when the table has none.
template <class Owner, size_t N>
bool CallNamedHandler(Owner& owner, const NamedHandler<Owner> (&table)[N], const wchar_t* name)
{
    for (const NamedHandler<Owner>& entry : table) {
        if (name && std::wcscmp(name, entry.name) == 0) {
            (owner.*entry.handler)();
            return true;
        }
    }
    return false;
}
