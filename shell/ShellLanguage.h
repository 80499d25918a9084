#pragma once
// The interface language of the main window: the texts of the current
// language file, the answers to the resource manager's text queries, and the
// application of a language to the window and its pages.
#include "base/FileReadAhead.h"
#include "shell/LanguageTexts.h"

#include "ui/UIlib.h"

#include <string>
#include <vector>

// What applying a language asks of the main window besides its controls.
class LanguageHost {
public:
    virtual ~LanguageHost() = default;
    // The tray icon again, with the new tip.
    virtual void RecreateTrayIcon(const std::wstring& tip) = 0;
    // The pages take their texts: the macro page its language index and its
    // [Macro] and [MacroPopUI] lists, the mouse page its [Mouse] list.
    virtual void HandTextsToPages(int languageIndex, const LanguageFile& texts) = 0;
};

class ShellLanguage : public IQueryControlText {
public:
    // The window whose controls are asked for and changed; host may be null.
    void Attach(HWND window, CPaintManagerUI* pm, LanguageHost* host);

    // Loads the language file of the index ("lan_en" for any index outside
    // the table) and applies it.
    void ApplyLanguage(int index);
    // The same with the file given.
    void ApplyLanguageFile(const std::wstring& path, int index);
    void LoadLanguageFile(const std::wstring& path);
    // Starts reading the language file of the index on a worker: the next
    // load of that file takes it, when the file is unchanged since.
    void PreloadLanguage(int index);
    void PreloadLanguageFile(const std::wstring& path);
    // Gives every font of the window the language's face name.
    void ApplyFontName();

    // The text of a resource-id control; null when no list holds the id.
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

    const LanguageFile& Texts() const { return m_texts; }

    std::wstring m_langFilePath;
    int m_langIndex = 0;      // requested
    int m_curLangIndex = 0;   // applied
    int m_curDevType = 1;     // device type of the selected device (1 = mouse)

private:
    HWND m_window = nullptr;
    CPaintManagerUI* m_pm = nullptr;
    LanguageHost* m_host = nullptr;
    LanguageFile m_texts;
    FileReadAhead<LanguageFile> m_preload;
};

// Per-control size rules of a language file, in file order.
void ApplyControlOverrides(CPaintManagerUI& pm, const std::vector<ControlOverride>& overrides);
// Face name of fonts 0 to 99 of the window (and of its default font description).
void ApplyFontName(CPaintManagerUI& pm, const std::wstring& faceName);
