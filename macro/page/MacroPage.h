#pragma once
// MacroPage: the editor of the macro store on the main window's macro tab. It
// shows the macro groups and their macros as a tree, the steps of the
// selected macro as a list with its loop mode and repeat count, and the
// device buttons bound to it; it adds, renames, deletes, imports, exports and
// resets groups and macros, records, inserts, edits and deletes steps, and
// asks the main window to send changed bound macros to the device.
//
// The page has no window of its own: it works on controls of the main
// window's layout through the main window's paint manager, and the main
// window hands it every notification of the macro tab (Notify). The tree and
// the store hold the same groups and macros in the same order: a node's place
// in the tree is its group's and macro's index in the store.
//
// Split by concern: MacroPage.cpp (object, texts, dispatchers),
// MacroPageTree.cpp (tree, menus, rename), MacroPageSteps.cpp (step list,
// step editing), MacroPageRecording.cpp, MacroPageBindings.cpp (bindings
// panel, markers, the main window's rules of the macro tab).
#include "macro/MacroStore.h"
#include "shell/LanguageTexts.h"

#include "ui/UIlib.h"

#include <functional>
#include <string>
#include <vector>

// Tags of the tree nodes.
constexpr UINT_PTR kGroupNodeTag = 1;
constexpr UINT_PTR kMacroNodeTag = 2;

class MacroPage {
public:
    MacroPage();
    ~MacroPage();
    MacroPage(const MacroPage&) = delete;
    MacroPage& operator=(const MacroPage&) = delete;

    // ---- Object, layout and texts ----------------------------------------

    // Set-up once the main window's layout exists; returns the names of the
    // page's controls.
    std::vector<CDuiString> Init(CPaintManagerUI* pm, HWND hwnd);
    // Starts parsing the macro file on a worker for Init (called while the
    // main window is being made).
    void PreloadFiles() { m_store.PreloadMacroConfig(); }
    // The page layout file of the skin folder m_resPath.
    void LoadLayout();
    // Copies the language texts into the page's fields and the store's.
    void ApplyLanguageTexts();
    // Every notification the main window routes to the page.
    void Notify(TNotifyUI& msg);

    // ---- Tree -------------------------------------------------------------

    void BuildGroupTree();
    // A group node (tag 1) or macro node (tag 2) with a text; null for other tags.
    CTreeNodeUI* CreateTreeNode(UINT_PTR tag, const std::wstring& text);
    void SelectTreeNode();
    void AddGroup();
    void AddMacro();
    // The node of group g / macro m of group g; null when there is none.
    CTreeNodeUI* GroupNode(int g) const;
    CTreeNodeUI* MacroNode(int g, int m) const;
    // The store indexes of a node (m -1 for a group node); false for a node
    // that is not in the tree.
    bool NodeIndexes(CTreeNodeUI* node, int& g, int& m) const;

    // ---- Step list, editing and recording ---------------------------------

    void RefreshStepList();
    // The bindings panel of the selected macro, in the current language.
    void FillBindingsPanel();
    bool IsRecording() const { return m_recording; }
    void ToggleRecording();
    void StopRecording(int fromButton);
    void ForceStopRecording();
    // A key message of the recording hook, as the main window passes it on.
    void OnRecordingKey(UINT message, WPARAM wParam, LPARAM lParam);
    // The step editor's result ("macsetclose").
    void OnStepEdited(int mode, const StepView& step);

    // ---- The main window's rules of the macro tab -------------------------

    // A left-button press on a control of the main window while the macro
    // tab is shown and no recording runs (control may be null): true when a
    // pending change goes to the device first.
    bool OnMainLeftButtonDown(CControlUI* control, POINT pt);
    // A left-button release: true when it was swallowed (recording notice).
    bool OnMainLeftButtonUp(CControlUI* control);
    // A right-button release over the main window: opens the group menu of
    // an empty tree at the cursor.
    void OnMainRightButtonUp(POINT pt);
    // The keyboard layout changed while the macro tab is shown.
    void OnInputLanguageChange();
    // After the main window sent the bound macros to the device.
    void OnSentToDevice(bool accepted);

    // ---- State the main window reads and writes ---------------------------

    std::vector<CDuiString> m_layoutNames;
    CDuiString m_resPath = L"./res_black";
    MacroStore m_store;
    int m_bindingsDirty = 0;
    CTreeNodeUI* m_renameNode = nullptr;
    CPaintManagerUI* m_pm = nullptr;
    HWND m_hwnd = nullptr;
    CTreeNodeUI* m_menuNode = nullptr;
    bool m_recording = false;
    int m_langIndex = 0;
    int m_curMacro = -1;
    int m_curGroup = 0;
    LanguageTextList m_langTexts;   // [Macro]
    LanguageTextList m_popupTexts;  // [MacroPopUI]
    CTreeViewUI* m_tree = nullptr;
    std::vector<StepView> m_steps;
    CListUI* m_list = nullptr;
    int m_insertPos = 255;

    // Texts of the page's messages, by language id.
    struct Texts {
        std::wstring newMacro = L"New Macro", jsonWarn = L"Json Warn", tip = L"Tip", recordWarn = L"RecordWarn",
                     newGroup = L"New Group", exceed = L"Exceed", selMacro = L"SelMacro", delMacro = L"DelMacro",
                     selWarn = L"SelWarn", selOne = L"SelOne", macroRecord = L"MacroRecord", ok = L"MessageOK",
                     cancel = L"MessageCancel", resetWarn = L"ResetWarn";
    } m_texts;

    // Opens the step editor modally (tests may replace it).
    std::function<void(const StepView& step, int mode)> m_openStepEditor;
    // How a stored binding reads in the bindings panel (its profile and its
    // button in the user's language); unset, the stored texts show.
    std::function<BindKeyEntry(const BindKeyEntry&)> m_shownBinding;

private:
    // Notification and click handlers, by name.
    using Handler = void (MacroPage::*)(TNotifyUI& msg);
    void OnClick(TNotifyUI& msg);
    void OnRightClick(TNotifyUI& msg);
    void OnMenuClick(TNotifyUI& msg);
    void OnItemSelect(TNotifyUI& msg);
    void OnSelectChanged(TNotifyUI& msg);
    void OnKillFocus(TNotifyUI& msg);
    // The edit `sender` is done with: the inline rename, or the repeat count.
    void ApplyEdit(const CDuiString& sender);
    void OnStepEditorClosed(TNotifyUI& msg);
    void OnTextChanged(TNotifyUI& msg);
    void OnReturn(TNotifyUI& msg);
    void OnOpenRename(TNotifyUI& msg);

    // Tree and menus.
    void ShowGroupSelection();
    void ShowMacroSelection();
    void OnTreeMenuCommand(const std::wstring& item);
    void DeleteGroup();
    void DeleteMacro();
    void ImportGroup();
    void ExportGroup();
    void ResetGroups();
    void OpenMenu(LPCTSTR file, POINT screenPt, const std::vector<LPCTSTR>& hiddenItems);
    void SelectRow(CTreeNodeUI* node);
    void OpenRename(UINT_PTR kind);
    void ApplyRename(bool closeAfter);
    void CloseRename();
    bool HasBindings(int g, int m) const;
    bool GroupHasBindings(int g) const;
    bool ConfirmDeleteBound();

    // Step list.
    void ClearStepList();
    CControlUI* AppendRow();
    void FillRow(CControlUI* row, const StepView& step, int index);
    void SetRowIcons(CControlUI* row, int code, int state, int index);
    void ShowLoopMode();
    void ShowLoopControls(bool visible);
    void OnLoopOption(const std::wstring& option);
    void ApplyRepeatCount();
    void OpenInsertMenu(CControlUI* button);
    void ShowInsertPositions(CMenuWnd& menu);
    void InsertProposedStep(const std::wstring& item);
    void EditStepOfRow(CControlUI* button);
    void DeleteSelectedStep();
    void OpenStepEditor(const StepView& step, int mode);
    void ApplyEditedStep(int index, const StepView& step);
    void AppendStepRow();
    // The record button's caption: its stop text while a recording runs.
    void ShowRecordButtonText();
    bool CurrentHasBindings() const;

    // Bindings.
    void HideBindings();
    void MarkCurrentChanged();
    void ShowMarker(int g, int m, bool visible);
    void OnMarkerClicked();
    void SendToDevice();

    int Ask(const std::wstring& message, int layout);
    void Tell(const std::wstring& message);
    template <class T>
    T* Find(LPCTSTR name) const { return m_pm ? dynamic_cast<T*>(m_pm->FindControl(name)) : nullptr; }
    void SetText(LPCTSTR name, const std::wstring& text);
    void SetVisible(LPCTSTR name, bool visible);

    unsigned m_nodeSerial = 0;        // generated node names
    // The layouts of group and macro nodes, read once per skin folder and
    // built again for each node.
    struct NodeLayout {
        CDialogBuilder builder;
        CDuiString skin;
        bool read = false;
    };
    NodeLayout m_nodeLayouts[2];
    bool m_hideMarkersOnSend = false;  // a marker asked for the send
    bool m_closingRename = false;
};
