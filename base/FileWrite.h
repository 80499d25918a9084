#pragma once
// Files are written whole: the new content goes to a temporary file beside the
// target, is flushed to the disk and then replaces the target in one step, so
// that a write that fails or is cut short (a full disk, a killed process)
// leaves the old file as it was.
#include <cstddef>
#include <string>

// Whether the replace of the target waits (up to a second) for another
// handle on it to go, or fails at once: a window thread never waits.
enum class ReplaceWait { Retry, FailAtOnce };

// Writes `bytes` as the whole content of `path` (the folder must exist). False
// when any step fails; the target is then untouched and no temporary file stays.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes, ReplaceWait wait = ReplaceWait::Retry);
