/*
 * Edits one step of a macro in a window of its own and hands the result to the owner window.
 * CreateFor makes the window, and SetStep copies the step into m_step and fills the fields from
 * it. Notify and HandleCustomMessage update m_step as the user picks a kind, direction or key, and
 * Apply reads the remaining fields before it sends the step to the owner. m_capturing decides
 * whether a key press becomes the step's key or acts on the editor; StartCapture and EndCapture
 * switch it together with a hook. The editor also serves as the resource manager's text source
 * until OnFinalMessage puts the former one back.
 */
#include "macro/page/PopMacroSetWnd.h"

#include "macro/MacroData.h"
#include "macro/MacroStore.h"
#include "macro/page/KeyCaptureHook.h"
#include "macro/page/StepEditRules.h"

#include "base/WindowMessages.h"
#include "base/KeyCodeTables.h"
#include "shell/VerticalLayoutEx.h"

#include <algorithm>

namespace {

// These are control names to look up, so the mixed spellings "Modify" and "Motify" are part of
// them and must stay as they are.
constexpr LPCTSTR kTitle = L"lab_Motify_Title";
constexpr LPCTSTR kTypeName = L"lab_Motify_TypeName";
constexpr LPCTSTR kKindCombo = L"btn_Modify_ListKeyType";
constexpr LPCTSTR kMouseCombo = L"btn_Modify_MouseType";
constexpr LPCTSTR kMoveCombo = L"btn_Motify_XYType";
constexpr LPCTSTR kXDirection = L"chk_Motify_XDirect";
constexpr LPCTSTR kYDirection = L"chk_Motify_YDirect";
constexpr LPCTSTR kMoveFields = L"Layout_Motify_XYValue";
constexpr LPCTSTR kXField = L"edit_Motify_Xvalue";
constexpr LPCTSTR kYField = L"edit_Motify_Yvalue";
constexpr LPCTSTR kKeyField = L"chk_Modify_KeyboardValue";
constexpr LPCTSTR kStatusText = L"lab_Motify_StatusText";
constexpr LPCTSTR kStatus = L"btn_Motify_Status";
constexpr LPCTSTR kDelayField = L"edit_Motify_Delay";
constexpr LPCTSTR kApply = L"btn_Motify_Apply";
constexpr LPCTSTR kCancel = L"btn_Motify_Cancel";

constexpr WPARAM kVirtualReturn = VK_RETURN;
constexpr WPARAM kVirtualSpace = VK_SPACE;
constexpr DWORD kTabScanCode = 15;
constexpr int kFirstKeyUsage = kStepKeyFirst;  // "A", the key a new keyboard step proposes

// Goes through the scan code, so that a proposed key is named by the same function as a captured
// one.
std::wstring KeyNameOfUsage(int usage)
{
    return ScanCodeKeyName(HidUsageToScanCode(static_cast<uint32_t>(usage)));
}

// Where the capture hook's handle is kept: in the store, as the recording
// hook's is.
HHOOK& CaptureHookSlot(MacroStore* store)
{
    static HHOOK standalone = nullptr;  // an editor opened without a store
    // A reference is returned so that StartCapture can fill the slot and EndCapture can empty it;
    // both must therefore pass the same store. Editors without a store share one slot.
    return store ? store->m_captureHook : standalone;
}

}  // namespace

CPopMacroSetWnd::CPopMacroSetWnd() = default;

CPopMacroSetWnd::~CPopMacroSetWnd() = default;

void CPopMacroSetWnd::OnCreated()
{
    m_pm.EnableTabNavigation(true);
    BecomeTextProvider();
}

bool CPopMacroSetWnd::OnEscapeKey()
{
    // While a key is being captured, Escape must not cancel the editor, so it is reported as not
    // handled.
    if (m_capturing)
        return false;
    Cancel();
    return true;
}

CControlUI* CPopMacroSetWnd::CreateControl(LPCTSTR pstrClass)
{
    return CreateVerticalLayoutEx(pstrClass);
}

LPCTSTR CPopMacroSetWnd::QueryControlText(LPCTSTR lpstrId, LPCTSTR)
{
    return lpstrId ? FindLanguageText(m_texts, lpstrId, true) : nullptr;
}

// Called on creation and again by SetStep. The test keeps the second call from saving the editor
// as its own predecessor, which would leave OnFinalMessage restoring a pointer to an object about
// to be deleted. The texts are reloaded either way.
void CPopMacroSetWnd::BecomeTextProvider()
{
    CResourceManager* texts = CResourceManager::GetInstance();
    if (texts->GetTextQueryInterface() != this) {
        m_previousTexts = texts->GetTextQueryInterface();
        texts->SetTextQueryInterface(this);
    }
    texts->ReloadText();
}

bool CPopMacroSetWnd::CreateFor(HWND owner, const StepView& step, MacroStore* store, int mode, DWORD style)
{
    // SetStep looks the controls up in the window, so the window must exist first; if it cannot be
    // made, no step is taken over.
    if (!Create(owner, kStepEditorWindowName, style, WS_EX_TOOLWINDOW, 0, 0, 100, 100))
        return false;
    CenterWindow();
    SetStep(step, store, mode);
    return true;
}

void CPopMacroSetWnd::Show(LPCTSTR name, bool visible)
{
    if (CControlUI* c = m_pm.FindControl(name))
        c->SetVisible(visible);
}

// Gives -1 both when nothing is chosen and when the combo is not found; Apply treats the two
// alike.
int CPopMacroSetWnd::SelectedItem(LPCTSTR comboName)
{
    CComboUI* combo = Find<CComboUI>(comboName);
    return combo ? combo->GetCurSel() : -1;
}

void CPopMacroSetWnd::SetStep(StepView step, MacroStore* store, int mode)
{
    m_mode = mode;
    // The members are set before the Show methods run, since ShowStepKind reads the text and state
    // from m_step and not from its argument.
    m_step = std::move(step);
    m_store = store;
    if (CControlUI* title = m_pm.FindControl(kTitle))
        title->SetText(mode == kStepInsertBefore || mode == kStepInsertAfter ? L"Insert item" : L"Edit item");
    ShowStepKind(m_step.code);
    ShowStepState(m_step.code, m_step.state);
    if (m_step.code == kStepMove)
        ShowMoveFields(m_step.text);
    // A step the fields cannot rebuild keeps its code and state: only its
    // delay can be changed.
    const bool editable = IsEditableStepCode(m_step.code);
    for (LPCTSTR name : {kKindCombo, kMouseCombo, kMoveCombo, kKeyField, kStatus, kXField, kYField})
        if (CControlUI* c = m_pm.FindControl(name))
            c->SetEnabled(editable);
    if (CControlUI* delay = m_pm.FindControl(kDelayField))
        delay->SetText(std::to_wstring(m_step.delay).c_str());
    BecomeTextProvider();
}

void CPopMacroSetWnd::ShowStepKind(int code)
{
    const StepKind kind = KindOfCode(code);
    // The values of StepKind double as row numbers of this combo, and Apply and SelectKindByUser
    // cast the row back. The row is selected without a notification, so that Notify does not take
    // it for a choice by the user.
    if (CComboUI* kinds = Find<CComboUI>(kKindCombo))
        kinds->SelectItem(static_cast<int>(kind), false, false);
    Show(kMouseCombo, kind == StepKind::Mouse);
    Show(kMoveCombo, kind == StepKind::Move);
    Show(kMoveFields, kind == StepKind::Move);
    Show(kKeyField, kind == StepKind::Keyboard);
    Show(kStatusText, kind != StepKind::Move);
    Show(kStatus, kind != StepKind::Move);
    CControlUI* typeName = m_pm.FindControl(kTypeName);
    switch (kind) {
    case StepKind::Mouse:
        if (typeName)
            typeName->SetText(L"MouseType");
        // The row is the button's distance from kStepLeftButton: code kStepLeftButton + 1 selects
        // row 1, and Apply adds the row back.
        if (CComboUI* buttons = Find<CComboUI>(kMouseCombo))
            buttons->SelectItem(code - kStepLeftButton, false, false);
        break;
    case StepKind::Move:
        if (typeName)
            typeName->SetText(L"XYType");
        // A state that is no direction selects -1, which leaves the combo without a choice; Apply
        // then stays open until the user picks one.
        if (CComboUI* directions = Find<CComboUI>(kMoveCombo))
            directions->SelectItem(IsMoveState(m_step.state) ? m_step.state - kStateMoveLeftUp : -1, false, false);
        break;
    case StepKind::Keyboard:
        if (typeName)
            typeName->SetText(L"KeyboardValue");
        if (CControlUI* key = m_pm.FindControl(kKeyField))
            key->SetText(m_step.text.c_str());
        break;
    }
}

void CPopMacroSetWnd::ShowStepState(int code, int state)
{
    if (code == kStepMove) {
        if (!IsMoveState(state))
            return;
        // This rests on the order of the states: both right-hand directions must be numbered from
        // kStateMoveRightUp upward and both left-hand ones below it.
        const bool right = state >= kStateMoveRightUp;
        const bool up = state == kStateMoveLeftUp || state == kStateMoveRightUp;
        if (CCheckBoxUI* x = Find<CCheckBoxUI>(kXDirection))
            x->SetCheck(right, false);
        if (CCheckBoxUI* y = Find<CCheckBoxUI>(kYDirection))
            y->SetCheck(up, false);
        return;
    }
    // For keys and buttons the box means release: any state but kStatePress checks it, and
    // BuildStepText reads it back the same way.
    if (CCheckBoxUI* status = Find<CCheckBoxUI>(kStatus))
        status->SetCheck(state != kStatePress, false);
}

void CPopMacroSetWnd::ShowMoveFields(const std::wstring& text)
{
    // Text that cannot be parsed as a move shows the default distances instead.
    const MoveDistances distances = ParseMoveText(text).value_or(MoveDistances{});
    if (CControlUI* x = m_pm.FindControl(kXField))
        x->SetText(std::to_wstring(distances.x).c_str());
    if (CControlUI* y = m_pm.FindControl(kYField))
        y->SetText(std::to_wstring(distances.y).c_str());
}

// The user chose another kind: the step becomes a step of that kind with the
// fields of that kind shown.
void CPopMacroSetWnd::SelectKindByUser(int item)
{
    // Choosing the current kind again must change nothing, since the code below would replace the
    // step's key, button or direction with the starting values.
    if (item < 0 || item == static_cast<int>(KindOfCode(m_step.code)))
        return;
    switch (static_cast<StepKind>(item)) {
    case StepKind::Mouse:
        m_step.code = kStepLeftButton;
        m_step.text = MouseButtonText(kStepLeftButton);
        m_step.state = kStatePress;
        break;
    case StepKind::Keyboard:
        m_step.code = kFirstKeyUsage;
        m_step.text = KeyNameOfUsage(kFirstKeyUsage);
        m_step.state = kStatePress;
        break;
    case StepKind::Move:
        m_step.code = kStepMove;
        // The state is set before the text, which is formatted from it: a new move starts as left
        // and down with x = 0 and y = 1.
        m_step.state = kStateMoveLeftDown;
        m_step.text = FormatMoveText(m_step.state, 0, 1);
        ShowMoveFields(m_step.text);
        break;
    }
    // All fields follow the new kind, while the delay keeps its value whichever kind is chosen.
    ShowStepKind(m_step.code);
    ShowStepState(m_step.code, m_step.state);
    m_pm.Invalidate();
}

void CPopMacroSetWnd::StartCapture()
{
    m_capturing = true;
    HHOOK& hook = CaptureHookSlot(m_store);
    // A hook already in the slot is kept, so starting twice does not install a second one and lose
    // the first handle.
    if (!hook)
        hook = CurrentKeyCaptureHooks().install(m_hWnd);
    if (CCheckBoxUI* key = Find<CCheckBoxUI>(kKeyField))
        key->SetCheck(true, false);
}

void CPopMacroSetWnd::EndCapture()
{
    m_capturing = false;
    HHOOK& hook = CaptureHookSlot(m_store);
    // Emptying the slot lets the next StartCapture install a hook again and makes a repeated call
    // harmless. That matters because OnFinalMessage calls this whether or not a capture is
    // running.
    if (hook) {
        CurrentKeyCaptureHooks().remove(hook);
        hook = nullptr;
    }
    if (CCheckBoxUI* key = Find<CCheckBoxUI>(kKeyField); key && key->GetCheck())
        key->SetCheck(false, false);
}

// Capturing goes on after a key is taken, so the last key pressed before the capture ends is the
// one that stays in the step. The remember flag only decides whether m_scanCode follows; the step
// takes the key either way.
void CPopMacroSetWnd::TakeCapturedKey(DWORD scanCode, bool remember)
{
    const uint8_t usage = ScanCodeToHidUsage(scanCode);
    if (usage == kNoHidUsage)
        return;  // a key the device cannot send stays out of the macro
    if (remember)
        m_scanCode = static_cast<int>(scanCode);
    m_step.code = usage;
    m_step.text = ScanCodeKeyName(scanCode);
    if (CControlUI* key = m_pm.FindControl(kKeyField))
        key->SetText(m_step.text.c_str());
}

void CPopMacroSetWnd::NormaliseNumberFields()
{
    const std::pair<LPCTSTR, uint32_t> fields[] = {
        {kDelayField, kMaxStepDelay}, {kXField, kMaxMoveDistance}, {kYField, kMaxMoveDistance}};
    for (const auto& [name, max] : fields) {
        CControlUI* field = m_pm.FindControl(name);
        if (!field)
            continue;
        const std::wstring text = field->GetText().GetData();
        const std::wstring normal = NormaliseEditorNumber(text, max);
        // This runs on textchanged, and writing the text can raise that again. Writing only a
        // differing text ends the cycle once the text is in its normal form.
        if (normal != text)
            field->SetText(normal.c_str());
    }
}

// For a move it makes the text from the distances, and m_step.state must already hold the
// direction. For other kinds it sets only the state and leaves the text alone. False means that a
// move gave no text, and Apply then leaves the editor open.
bool CPopMacroSetWnd::BuildStepText(int code)
{
    if (code == kStepMove) {
        const uint32_t x = LeadingNumber(m_pm.FindControl(kXField)->GetText().GetData());
        const uint32_t y = LeadingNumber(m_pm.FindControl(kYField)->GetText().GetData());
        // Distances above kMaxMoveDistance are cut down to it, whatever the fields hold at this
        // moment.
        m_step.text = FormatMoveText(m_step.state, std::min(x, kMaxMoveDistance), std::min(y, kMaxMoveDistance));
        return !m_step.text.empty();
    }
    CCheckBoxUI* status = Find<CCheckBoxUI>(kStatus);
    m_step.state = status && status->GetCheck() ? kStateRelease : kStatePress;
    return true;
}

void CPopMacroSetWnd::Apply()
{
    // A step the fields cannot rebuild skips all of this and keeps its code, state and text; only
    // the delay below is taken.
    if (IsEditableStepCode(m_step.code)) {
        switch (static_cast<StepKind>(SelectedItem(kKindCombo))) {
        case StepKind::Mouse:
            // Row 2 gives kStepLeftButton + 2. Without a valid row the step keeps the button it
            // had.
            if (const int button = SelectedItem(kMouseCombo); button >= 0 && button <= 2) {
                m_step.code = kStepLeftButton + button;
                m_step.text = MouseButtonText(m_step.code);
            }
            break;
        case StepKind::Move: {
            const int direction = SelectedItem(kMoveCombo);
            if (direction < 0 || direction > 3)
                return;  // a move needs a direction: the editor stays open
            m_step.code = kStepMove;
            // The rows follow the order of the states: row 0 is kStateMoveLeftUp and row 3 is
            // kStateMoveLeftUp + 3. It has to be set before BuildStepText formats the move.
            m_step.state = kStateMoveLeftUp + direction;
            break;
        }
        default:
            break;  // the proposed key, or the key captured last
        }
        if (!BuildStepText(m_step.code))
            return;
    }
    const uint32_t delay = LeadingNumber(m_pm.FindControl(kDelayField)->GetText().GetData());
    // The limit is applied while the number is still unsigned, so a huge entry becomes
    // kMaxStepDelay before the cast to a signed value.
    m_step.delay = static_cast<int32_t>(std::min(delay, kMaxStepDelay));
    // SendMessageW returns only after the owner has handled the message, so the pointer to m_step
    // is good during that call. The owner must copy what it keeps, because the editor deletes
    // itself once its window is gone; for the same reason Close comes last.
    m_finished = true;
    ::SendMessageW(::GetWindow(m_hWnd, GW_OWNER), WM_macsetclose, static_cast<WPARAM>(m_mode),
                   reinterpret_cast<LPARAM>(&m_step));
    Close(IDOK);
}

void CPopMacroSetWnd::Cancel()
{
    // The owner is told before the window closes, and no step goes with the message, so edits made
    // to m_step are dropped.
    m_finished = true;
    ::SendMessageW(::GetWindow(m_hWnd, GW_OWNER), WM_macsetcancel, 0, 0);
    Close(IDCANCEL);
}

void CPopMacroSetWnd::Notify(TNotifyUI& msg)
{
    const CDuiString sender = msg.pSender ? msg.pSender->GetName() : CDuiString();
    // A click, list choice or focus change elsewhere ends the capture. The key field is left out
    // because its own click toggles the capture below: ending it here first would make that click
    // start it again.
    if (m_capturing && ((msg.sType == L"click" && sender != kKeyField) || msg.sType == L"itemselect" ||
                        (msg.sType == L"setfocus" && sender != kKeyField)))
        EndCapture();

    if (msg.sType == L"click") {
        if (sender == kCancel)
            Cancel();
        else if (sender == kApply)
            Apply();
        else if (sender == kKeyField)
            m_capturing ? EndCapture() : StartCapture();
    } else if (msg.sType == L"itemselect") {
        // wParam is unsigned, so a row of -1 arrives as a huge number and fails the test along
        // with any row above 3.
        if (sender == kMoveCombo && msg.wParam <= 3) {
            m_step.state = kStateMoveLeftUp + static_cast<int>(msg.wParam);
            ShowStepState(kStepMove, m_step.state);
        } else if (sender == kKindCombo) {
            SelectKindByUser(static_cast<int>(msg.wParam));
        }
    } else if (msg.sType == L"textchanged") {
        NormaliseNumberFields();
    } else if (msg.sType == L"return" && msg.pSender && msg.pSender->IsFocused() && !m_capturing) {
        // Enter in a field applies, as it does anywhere else in the editor.
        Apply();
    }
}

LRESULT CPopMacroSetWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    switch (uMsg) {
    case WM_KEYDOWN:
        if (m_capturing) {
            // During a capture the whole of lParam is taken as the scan code, without unpacking
            // the bit fields of an ordinary WM_KEYDOWN, so the sender must put the bare code
            // there. Enter and Space are then keys like any other.
            TakeCapturedKey(static_cast<DWORD>(lParam), true);
            bHandled = true;
        } else if (wParam == kVirtualReturn) {
            bHandled = true;
            Apply();
        } else if (wParam == kVirtualSpace) {
            // Outside a capture Space is marked as handled without doing anything, which keeps it
            // from being processed further.
            bHandled = true;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (m_capturing) {
            // Keys pressed together with Alt arrive as system keys. They go into the step too, but
            // m_scanCode keeps its former value.
            TakeCapturedKey(static_cast<DWORD>(lParam), false);
            bHandled = true;
        }
        return 0;
    case WM_INPUTLANGCHANGE:
        // The key's name in the new keyboard layout.
        if (KindOfCode(m_step.code) == StepKind::Keyboard && IsEditableStepCode(m_step.code)) {
            // The name is made afresh from the code, which does not depend on the layout, so the
            // step itself stays the same key.
            m_step.text = KeyNameOfUsage(m_step.code);
            if (CControlUI* key = m_pm.FindControl(kKeyField))
                key->SetText(m_step.text.c_str());
        }
        return 0;
    default:
        if (uMsg == WM_Recording_KeyUp && m_capturing) {
            // This message stands for the Tab key: scan code 15 is passed whatever its parameters
            // hold, and only while a capture runs.
            TakeCapturedKey(kTabScanCode, true);
            bHandled = true;
        }
        return 0;
    }
}

void CPopMacroSetWnd::OnFinalMessage(HWND hWnd)
{
    // The capture hook never outlives the editor.
    EndCapture();
    CResourceManager* texts = CResourceManager::GetInstance();
    // The former source is put back only if the editor is still the current one; otherwise a
    // source set since then would be overwritten.
    if (texts->GetTextQueryInterface() == this) {
        texts->SetTextQueryInterface(m_previousTexts);
        texts->ReloadText();
    }
    WindowImplBase::OnFinalMessage(hWnd);
    // The editor must have been made with new, and nothing may touch it after this line.
    delete this;
}
