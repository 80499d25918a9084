#pragma once
// A settings file that could not be read is kept, not overwritten: it is moved
// beside the original under the name `<path>.bad` before anything writes the
// original again.
#include <string>

// The name a refused file is kept under.
std::wstring AsidePath(const std::wstring& path);

// Moves `path` to AsidePath(path), replacing an older kept file. False when the
// file could not be moved (it stays where it was).
bool MoveFileAside(const std::wstring& path);
