#pragma once
// CPopMacroSetWnd: the step editor. A small modal window in which the user
// edits one step of a macro, or sets up a new one before it is inserted: a
// mouse button, a pointer move or a keyboard key (captured through a
// low-level keyboard hook), press or release, and the delay. The result goes
// to the owner window as WM_macsetclose (mode, the step) or WM_macsetcancel.
#include "macro/MacroRecord.h"
#include "shell/LanguageTexts.h"

#include "ui/UIlib.h"

class MacroStore;

// Modes of the editor.
constexpr int kStepInsertBefore = 0;
constexpr int kStepInsertAfter = 1;
constexpr int kStepEdit = 255;

// The window name of the editor.
constexpr const wchar_t* kStepEditorWindowName = L"MacroMotifyWnd";

class CPopMacroSetWnd : public WindowImplBase, public IQueryControlText {
public:
    CPopMacroSetWnd();
    ~CPopMacroSetWnd() override;

    LPCTSTR WindowClassName() const override { return L"CPopMacroSetWnd"; }
    CDuiString LayoutFile() override { return L"popmacroset.xml"; }
    void OnCreated() override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    // Escape cancels, unless a key is being captured (then it is the key).
    bool OnEscapeKey() override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
    LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) override;

    // Fills the controls from a step; mode 0/1 insert before/after, 255 edit.
    void SetStep(StepView step, MacroStore* store, int mode);

    // Creates the window owned by `owner`, centred on it, with the step
    // (shown unless the style leaves WS_VISIBLE out).
    bool CreateFor(HWND owner, const StepView& step, MacroStore* store, int mode,
                   DWORD style = WS_POPUP | WS_VISIBLE);

    bool IsCapturing() const { return m_capturing; }
    const StepView& Step() const { return m_step; }

    LanguageTextList m_texts;  // the page's [MacroPopUI] texts
    int m_scanCode = 30;       // scan code of the last key captured with WM_KEYDOWN
    StepView m_step;
    MacroStore* m_store = nullptr;
    int m_mode = -1;
    bool m_capturing = false;

protected:
    void OnFinalMessage(HWND hWnd) override;

private:
    void ShowStepKind(int code);
    void ShowStepState(int code, int state);
    void ShowMoveFields(const std::wstring& text);
    void SelectKindByUser(int item);
    void StartCapture();
    void EndCapture();
    void TakeCapturedKey(DWORD scanCode, bool remember);
    void NormaliseNumberFields();
    void Apply();
    void Cancel();
    bool BuildStepText(int code);
    void BecomeTextProvider();

    template <class T>
    T* Find(LPCTSTR name) { return dynamic_cast<T*>(m_pm.FindControl(name)); }
    void Show(LPCTSTR name, bool visible);
    int SelectedItem(LPCTSTR comboName);

    IQueryControlText* m_previousTexts = nullptr;  // restored when the window goes
    bool m_finished = false;                        // apply or cancel has been sent
};
