#pragma once
// A file held open by another process, as an editor or a scanner holds it:
// a suspended child process (this same test program) owns a read handle on
// the file, shared for reading and writing, until the guard ends. While it
// lives, the file cannot be replaced.
#include <windows.h>

#include <string>

class HeldFile {
public:
    explicit HeldFile(const std::wstring& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // The child runs and holds the file.
    bool Held() const { return m_held; }
    // The child ends and its handle with it.
    void Release();

private:
    PROCESS_INFORMATION m_process = {};
    bool m_held = false;
};
