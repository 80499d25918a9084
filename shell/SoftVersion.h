#pragma once
// SoftVersion: the version window. It shows the installed version beside the
// latest one (downloaded as a version description) and starts the companion
// upgrader; the user compares the two.
#include "shell/LiveWindows.h"

#include "ui/UIlib.h"

#include <string>

// The executable's folder, without a trailing backslash.
CDuiString GetModuleFolder();

class SoftVersion : public WindowImplBase, public LiveWindows<SoftVersion> {
public:
    SoftVersion();

    CDuiString m_serverUrl = L"0";   // address of the version description
    CDuiString m_curVersion = L"0";  // the installed version
    CDuiString m_maxVersion = L"0";  // the latest version
    // Where the version files and the upgrader are: the executable's folder.
    std::wstring m_folder;
    // What "btn_TempBtn" downloads into the folder "123".
    std::wstring m_testDownloadAddress;

    // Creates the window over its owner (800 x 572, centred, not yet modal);
    // null when it cannot be made (the object is then gone).
    static SoftVersion* Make(HWND owner);

    // The version of this build, shown as the installed one until the local
    // version file says otherwise.
    static const wchar_t* BuildVersion();

    LPCTSTR WindowClassName() const override { return L"SoftVersion"; }
    void OnCreated() override;
    CDuiString LayoutFile() override { return L"SoftVersion.xml"; }
    void OnClick(TNotifyUI& msg) override;
    // Escape closes the window, as its close button does.
    bool OnEscapeKey() override;

    void ReadLocalVersion(const std::wstring& path);
    void ReadServerVersion(const std::wstring& path);
    void ShowVersions();
    // Downloads an address into folder (ending in a backslash) under the
    // address's file name: the written file's path, or empty on failure.
    std::wstring DownloadToFolder(const std::wstring& address, const std::wstring& folder);

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    void CheckOnline();
    void DownloadVersion();
    void StartUpgrade();
    void TestDownload();
    void OpenDocument();
    void CloseWindow();
    void Tell(const wchar_t* text);
    // The installed and the latest version under their headings.
    void ShowVersionValues();
};
