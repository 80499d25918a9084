/*
 * Renames a refused file within its own folder and traces the outcome.
 */
#include "base/FileAside.h"

#include "base/Trace.h"

#include <windows.h>

std::wstring AsidePath(const std::wstring& path)
{
    return path + L".bad";
}

bool MoveFileAside(const std::wstring& path)
{
    const std::wstring aside = AsidePath(path);
    // Replacing lets a second refusal succeed although a kept file exists; write-through returns
    // only once the move is on disk.
    const bool moved = MoveFileExW(path.c_str(), aside.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != 0;
    if (moved)
        Trace(L"unreadable file kept as " + aside + L"\n");
    else
        Trace(L"unreadable file could not be moved aside: " + path + L"\n");
    return moved;
}
