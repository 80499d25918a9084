#pragma once
// The fonts the program ships (res\Language\ExFont.json): registered while the
// program runs, removed again at exit, and at the latest when the object ends
// (a main window whose creation failed never reaches the exit).
#include <functional>
#include <map>
#include <string>

class ExtraFonts {
public:
    // fontFolder holds the font resource files the installation creates
    // (normally "./res/Font/", with its trailing slash).
    explicit ExtraFonts(std::wstring fontFolder = L"./res/Font/");
    ~ExtraFonts();
    ExtraFonts(const ExtraFonts&) = delete;
    ExtraFonts& operator=(const ExtraFonts&) = delete;

    // Reads the font list and registers every font of it, then tells the
    // windows once (WM_FONTCHANGE). A missing or damaged list registers
    // nothing (or what was read before the damage).
    void InstallExtraFonts(const std::wstring& listPath);
    // Removes every registered font and its resource file, then tells the
    // windows once.
    void RemoveAll();

    // Font name -> font path, one entry per distinct name (the first wins).
    const std::map<std::wstring, std::wstring>& Listed() const { return m_exFonts; }
    // Resource file -> font path of the fonts registered now.
    const std::map<std::wstring, std::wstring>& Installed() const { return m_tempFonts; }

    // Tells every top-level window that the fonts changed (a WM_FONTCHANGE
    // broadcast); a test may count the notices instead.
    std::function<void()> notifyFontChange;

    // A font name becomes a file name inside the font folder: only a plain
    // name is accepted (no folder parts, drive, stream or reserved device name).
    static bool IsPlainFileName(const std::wstring& name);
    static constexpr size_t kMaxFontNameLength = 200;

private:
    void ReadList(const std::wstring& listPath);

    std::wstring m_fontFolder;
    std::map<std::wstring, std::wstring> m_exFonts;
    std::map<std::wstring, std::wstring> m_tempFonts;
};
