/*
 * Keeps a window's control tree and the pointers into it: names, focus, hover and click targets,
 * option groups. AttachDialog takes a root, gives the tree its manager, registers its names and
 * lays it out; UpdateLayout later redoes the parts that ask for it. A discarded control passes
 * through AddDelayedCleanup, which clears the pointers to its subtree at once, and
 * DoDelayedCleanup, which deletes it later. Each manager also enters a process-wide list, through
 * which static methods reach the other windows. That list and the shared paths have no lock, so
 * calls belong on one UI thread.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "ui/UIControl.h"
#include "ui/UIRender.h"

namespace DuiLib {

namespace {

HINSTANCE g_hInstance = nullptr;
CDuiString g_resourcePath;
CDuiString g_currentPath;
CDuiString g_instancePath;  // SetInstancePath; empty: the module's folder

// Built on first use, so even a manager that is a global object in another source file can
// register itself. The array holds plain pointers and owns no manager: the constructor adds, the
// destructor removes.
CStdPtrArray& Managers() {
    static CStdPtrArray managers;
    return managers;
}

// Returning null keeps FindControl walking, so the whole tree is visited. No old name is passed,
// so RenameControl only adds, and a name already taken stays with its holder.
CControlUI* CALLBACK RegisterName(CControlUI* c, LPVOID data) {
    auto* pm = static_cast<CPaintManagerUI*>(data);
    CDuiString name = c->GetName();
    if (!name.IsEmpty()) pm->RenameControl(c, nullptr, name);
    return nullptr;
}

// Accepts the first control it is offered; the choice lies in the UIFIND flags of the caller.
CControlUI* CALLBACK HitTest(CControlUI* c, LPVOID) { return c; }

CControlUI* CALLBACK LayoutIfNeeded(CControlUI* c, LPVOID) {
    if (c->IsUpdateNeeded()) {
        // The present rectangle is passed back in: the control keeps its place while its content
        // is arranged again.
        c->SetPos(c->GetPos(), true);
        return c;  // stop descending: SetPos placed the subtree
    }
    return nullptr;
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() {
    Managers().Add(this);
    NONCLIENTMETRICSW ncm = {};
    // The system tells the structure's version by cbSize, so it must be set before the call.
    ncm.cbSize = sizeof(ncm);
    LOGFONTW lf = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) lf = ncm.lfMessageFont;
    else GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfCharSet = DEFAULT_CHARSET;
    // A height of 0 would leave the default font with size 0. Negative heights measure the
    // character and positive ones the cell; the size below drops the sign, so -12 becomes 12.
    if (lf.lfHeight == 0) lf.lfHeight = -12;
    m_defaultFont.sFontName = lf.lfFaceName;
    m_defaultFont.iSize = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    m_defaultFont.bBold = lf.lfWeight >= FW_BOLD;
    RebuildFont(&m_defaultFont);
}

// The order matters: the alive token turns false first, so whoever holds it can tell, and the
// manager leaves the shared list last. Controls are deleted before the fonts and images, while the
// members they may call back into still exist.
CPaintManagerUI::~CPaintManagerUI() {
    *m_alive = false;
    m_asyncNotify.clear();
    RemoveAllTimers();
    DoDelayedCleanup();
    CControlUI* root = m_pRoot;
    // Cleared before the delete, so that a ReapObjects call made while the tree is destroyed
    // cannot search the half-destroyed tree for another holder of a name.
    m_pRoot = nullptr;
    m_pFocus = m_pEventHover = m_pEventClick = m_pEventRClick = nullptr;
    m_mNameHash.RemoveAll();
    delete root;
    RemoveAllFonts();
    if (m_defaultFont.hFont) DeleteObject(m_defaultFont.hFont);
    RemoveAllImages();
    if (m_hwndTooltip) DestroyWindow(m_hwndTooltip);
    // The DC goes before its bitmap, because GDI does not delete a bitmap that is still selected
    // into a DC.
    if (m_hDcOffscreen) DeleteDC(m_hDcOffscreen);
    if (m_hbmpOffscreen) DeleteObject(m_hbmpOffscreen);
    DropOffscreenAhead();
    if (m_hDcPaint && m_hWndPaint) ReleaseDC(m_hWndPaint, m_hDcPaint);
    int i = Managers().Find(this);
    if (i >= 0) Managers().Remove(i);
}

void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName) {
    m_sName = pstrName ? pstrName : L"";
    // The DC belongs to the old window, so it is released before m_hWndPaint changes. This lets
    // Init be called again, also with NULL to let go of the window.
    if (m_hDcPaint && m_hWndPaint) ReleaseDC(m_hWndPaint, m_hDcPaint);
    m_hWndPaint = hWnd;
    m_hDcPaint = hWnd ? GetDC(hWnd) : nullptr;
}

UINT CPaintManagerUI::InternalMessage() {
    // Registered once per process; the same string gives the same number everywhere, and it cannot
    // collide with the WM_USER messages of a window class.
    static UINT msg = RegisterWindowMessageW(L"DuiLibInternalMessage");
    return msg;
}

void CPaintManagerUI::NeedUpdate() { m_bUpdateNeeded = true; }

void CPaintManagerUI::Invalidate() {
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, nullptr, FALSE);
}

void CPaintManagerUI::Invalidate(RECT& rcItem) {
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

SIZE CPaintManagerUI::GetClientSize() const {
    if (m_hWndPaint) {
        RECT rc;
        ::GetClientRect(m_hWndPaint, &rc);
        return {rc.right - rc.left, rc.bottom - rc.top};
    }
    // Without a window the initial size stands in for the client area, so layout still gets a
    // rectangle to work with.
    return m_szInitWindowSize;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    m_szInitWindowSize = {cx, cy};
    // The window is resized only while no root is attached; afterwards the call merely records the
    // size.
    if (m_pRoot == nullptr && m_hWndPaint) {
        ::SetWindowPos(m_hWndPaint, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

void CPaintManagerUI::UpdateLayout() {
    if (!m_pRoot) return;
    SIZE client = GetClientSize();
    RECT rcClient = {0, 0, client.cx, client.cy};
    // A full layout runs the first time, when the root asks, or when the client area changed, for
    // example from 800 x 600 to 1000 x 600. The first-time flag forces it even if the rectangle
    // already matches.
    if (m_bFirstLayout || m_pRoot->IsUpdateNeeded() || !EqualRect(&rcClient, &m_pRoot->GetPos())) {
        m_bFirstLayout = false;
        m_pRoot->SetPos(rcClient, false);
    } else {
        // The root is fine, so only visible controls that ask are placed again.
        m_pRoot->FindControl(LayoutIfNeeded, nullptr, UIFIND_VISIBLE | UIFIND_ME_FIRST | UIFIND_UPDATETEST);
        // The update test stops at the first hit of each branch: repeat until
        // nothing asks any more.
        for (int guard = 0; guard < 64; ++guard) {
            // A null result means no control asks any more. The limit of 64 rounds keeps a control
            // that asks again during its own SetPos from hanging the program.
            if (!m_pRoot->FindControl(LayoutIfNeeded, nullptr, UIFIND_VISIBLE | UIFIND_ME_FIRST | UIFIND_UPDATETEST)) break;
        }
    }
    m_bUpdateNeeded = false;
}

// ------------------------------------------------------------------ statics

HINSTANCE CPaintManagerUI::GetInstance() { return g_hInstance ? g_hInstance : GetModuleHandleW(nullptr); }

CDuiString CPaintManagerUI::GetInstancePath() {
    if (!g_instancePath.IsEmpty()) return g_instancePath;
    wchar_t path[MAX_PATH + 1] = {};
    ::GetModuleFileNameW(GetInstance(), path, MAX_PATH);
    CDuiString s(path);
    int slash = s.ReverseFind(L'\\');
    // The backslash is kept, so a file name can be appended directly: C:\App\demo.exe gives
    // C:\App\. A path without a backslash gives an empty string.
    return slash >= 0 ? s.Left(slash + 1) : CDuiString();
}

CDuiString CPaintManagerUI::GetCurrentPath() {
    wchar_t path[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH, path);
    return path;
}

CDuiString CPaintManagerUI::GetResourcePath() { return g_resourcePath; }
void CPaintManagerUI::SetInstance(HINSTANCE hInst) { g_hInstance = hInst; }
void CPaintManagerUI::SetCurrentPath(LPCTSTR p) { ::SetCurrentDirectoryW(p); g_currentPath = p; }

void CPaintManagerUI::SetInstancePath(LPCTSTR p) {
    g_instancePath = p ? p : L"";
    if (g_instancePath.IsEmpty()) return;
    // The empty case has returned above, so the index is at least 0. A closing forward slash
    // counts as well: D:\copy becomes D:\copy\, while D:/copy/ stays as it is.
    wchar_t last = g_instancePath.GetAt(g_instancePath.GetLength() - 1);
    if (last != L'\\' && last != L'/') g_instancePath += L'\\';
}

void CPaintManagerUI::SetResourcePath(LPCTSTR p) {
    g_resourcePath = p;
    if (g_resourcePath.IsEmpty()) return;
    wchar_t last = g_resourcePath.GetAt(g_resourcePath.GetLength() - 1);
    if (last != L'\\' && last != L'/') g_resourcePath += L'\\';
}

void CPaintManagerUI::ReloadSkin() {
    for (int i = 0; i < Managers().GetSize(); ++i) {
        auto* pm = static_cast<CPaintManagerUI*>(Managers().GetAt(i));
        pm->RemoveAllImages();
        pm->Invalidate();
    }
}

void CPaintManagerUI::MessageLoop() {
    MSG msg = {};
    // GetMessage gives 0 for WM_QUIT and -1 on an error; the comparison with 0 ends the loop for
    // both.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg) {
    // Pre-filters of the window the message goes to (or of its owners).
    HWND hwnd = pMsg->hwnd;
    while (hwnd) {
        for (int i = 0; i < Managers().GetSize(); ++i) {
            auto* pm = static_cast<CPaintManagerUI*>(Managers().GetAt(i));
            if (pm->GetPaintWindow() != hwnd) continue;
            LRESULT lRes = 0;
            // True means that a filter consumed the message: MessageLoop then neither translates
            // nor dispatches it.
            if (pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
        }
        HWND parent = ::GetParent(hwnd);
        // GetParent also returns the owner of a popup window. The WS_CHILD test ends the climb at
        // the top-level window, so a message for an edit box inside a dialog reaches the dialog's
        // manager but goes no higher.
        if (!parent || !(::GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) break;
        hwnd = parent;
    }
    return false;
}

// Frees the memory without running a destructor, so it suits only plain records that came from
// operator new.
void CPaintManagerUI::DeletePtr(void* ptr) { ::operator delete(ptr); }

CPaintManagerUI* CPaintManagerUI::GetPaintManager(LPCTSTR pstrName) {
    for (int i = 0; i < Managers().GetSize(); ++i) {
        auto* pm = static_cast<CPaintManagerUI*>(Managers().GetAt(i));
        if (pm->m_sName == CDuiString(pstrName)) return pm;
    }
    return nullptr;
}

CStdPtrArray* CPaintManagerUI::GetPaintManagers() { return &Managers(); }

// ----------------------------------------------------------------- defaults

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR name, LPCTSTR list) {
    // Keys are stored in lower case and looked up the same way, so "Button" and "BUTTON" share one
    // entry. A second call for the same name replaces the list.
    CDuiString key(name);
    key.MakeLower();
    m_defaultAttrs[key.str()] = list ? list : L"";
}

LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR name) const {
    CDuiString key(name);
    key.MakeLower();
    auto it = m_defaultAttrs.find(key.str());
    // The pointer leads into the map's own string: it is valid until that entry is set again or
    // the lists are cleared. A list stored as null comes back as an empty string, and only an
    // unknown name gives null.
    return it == m_defaultAttrs.end() ? nullptr : it->second.c_str();
}

void CPaintManagerUI::RemoveAllDefaultAttributeList() { m_defaultAttrs.clear(); }

void CPaintManagerUI::AddWindowAttribute(LPCTSTR name, LPCTSTR value) {
    CDuiString key(name);
    key.MakeLower();
    m_windowAttrs[key.str()] = value ? value : L"";
}

CDuiString CPaintManagerUI::GetWindowAttribute(LPCTSTR name) const {
    CDuiString key(name);
    key.MakeLower();
    auto it = m_windowAttrs.find(key.str());
    return it == m_windowAttrs.end() ? CDuiString() : CDuiString(it->second);
}

// ------------------------------------------------------------- control tree

bool CPaintManagerUI::AttachDialog(CControlUI* pControl) {
    // Done while the old tree is still complete, because the control losing the focus gets an
    // event and a notification.
    SetFocus(nullptr, false);
    m_pEventHover = m_pEventClick = m_pEventRClick = nullptr;
    if (m_pRoot && m_pRoot != pControl) {
        CControlUI* old = m_pRoot;
        // With the root and the names cleared first, AddDelayedCleanup finds no tree to register
        // names from; the new tree does that in InitControls.
        m_pRoot = nullptr;
        m_mNameHash.RemoveAll();
        AddDelayedCleanup(old);
    }
    m_pRoot = pControl;
    m_bUpdateNeeded = true;
    m_bFirstLayout = true;
    // A null control still replaces the old root, and the call then returns false.
    if (!InitControls(pControl, nullptr)) return false;
    // Lay out at once so that rectangles are known before the first paint.
    UpdateLayout();
    if (m_hWndPaint && !m_bWindowInitSent) ::PostMessageW(m_hWndPaint, InternalMessage(), kWindowInit, 0);
    return true;
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent) {
    if (!pControl) return false;
    // The manager is set on the tree before the names are registered. Without a given parent the
    // control keeps the one it has.
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
    pControl->FindControl(RegisterName, this, UIFIND_ALL);
    return true;
}

void CPaintManagerUI::RenameControl(CControlUI* pControl, LPCTSTR oldName, LPCTSTR newName) {
    // The entry is removed only if it leads to this control. With two controls named "ok" the
    // first holds the name, so renaming the second leaves the first findable.
    if (oldName && *oldName && m_mNameHash.Find(oldName) == pControl) m_mNameHash.Remove(oldName);
    if (newName && *newName && !m_mNameHash.Find(newName)) m_mNameHash.Insert(newName, pControl);
}

void CPaintManagerUI::ReapObjects(CControlUI* pControl) {
    if (!pControl) return;
    if (pControl == m_pEventClick) m_pEventClick = nullptr;
    if (pControl == m_pEventRClick) m_pEventRClick = nullptr;
    if (pControl == m_pEventHover) m_pEventHover = nullptr;
    if (pControl == m_pFocus) m_pFocus = nullptr;
    if (pControl == m_pRoot) m_pRoot = nullptr;
    KillTimer(pControl);
    CDuiString name = pControl->GetName();
    if (!name.IsEmpty() && m_mNameHash.Find(name) == pControl) {
        // The entry has to go first, since RenameControl never overwrites a name that is taken.
        // When the root itself is being destroyed, m_pRoot is already null here and no search is
        // made.
        m_mNameHash.Remove(name);
        // Another control of that name may still exist: find it again.
        if (m_pRoot) m_pRoot->FindControl(RegisterName, this, UIFIND_ALL);
    }
    for (auto& [group, arr] : m_optionGroups) {
        int i = arr->Find(pControl);
        if (i >= 0) arr->Remove(i);
    }
}

void CPaintManagerUI::SenderDestroyed(CControlUI* pControl) {
    for (int i = 0; i < Managers().GetSize(); ++i) {
        auto* pm = static_cast<CPaintManagerUI*>(Managers().GetAt(i));
        CControlUI* standIn = nullptr;
        for (TNotifyUI& n : pm->m_asyncNotify) {
            if (n.pSender != pControl) continue;
            if (!standIn) {
                // Held by unique_ptr, so the addresses stored in the queue stay valid when the
                // vector grows.
                pm->m_standIns.push_back(std::make_unique<CControlUI>());
                standIn = pm->m_standIns.back().get();
                standIn->SetName(pControl->GetName());
            }
            n.pSender = standIn;
        }
    }
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    if (!m_pRoot) return nullptr;
    return m_pRoot->FindControl(HitTest, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const {
    return static_cast<CControlUI*>(m_mNameHash.Find(pstrName));
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const {
    if (!pParent) pParent = m_pRoot;
    return pParent ? pParent->FindControl(HitTest, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST) : nullptr;
}

static CControlUI* CALLBACK FindByName(CControlUI* c, LPVOID data) {
    return c->GetName() == CDuiString(static_cast<LPCTSTR>(data)) ? c : nullptr;
}

// Walks the tree instead of asking the name registry, so it also finds a control whose name
// another one holds there, and it can be limited to a subtree.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const {
    if (!pParent) pParent = m_pRoot;
    return pParent ? pParent->FindControl(FindByName, const_cast<LPTSTR>(pstrName), UIFIND_ALL) : nullptr;
}

namespace {
struct ClassSearch {
    LPCTSTR cls;
    int index;
};
CControlUI* CALLBACK FindByClass(CControlUI* c, LPVOID d) {
    auto* x = static_cast<ClassSearch*>(d);
    if (_wcsicmp(c->GetClass(), x->cls) != 0) return nullptr;
    // The index counts down at each match: starting from 2, the matches see 2, 1 and 0, so the
    // third is returned. The counter lives in the caller's ClassSearch, which must be fresh for
    // each search.
    return x->index-- == 0 ? c : nullptr;
}
}  // namespace

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex) {
    if (!pParent) pParent = m_pRoot;
    if (!pParent) return nullptr;
    ClassSearch ctx{pstrClass, iIndex};
    return pParent->FindControl(FindByClass, &ctx, UIFIND_ALL);
}

// ------------------------------------------------------------ option groups

bool CPaintManagerUI::AddOptionGroup(LPCTSTR name, CControlUI* pControl) {
    if (!name || !*name || !pControl) return false;
    auto& arr = m_optionGroups[name];
    if (!arr) arr = std::make_unique<CStdPtrArray>();
    // A control enters a group once; adding it again returns false and keeps its place.
    if (arr->Find(pControl) >= 0) return false;
    arr->Add(pControl);
    return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCTSTR name) {
    auto it = m_optionGroups.find(name ? name : L"");
    // A group whose last member left stays in the map, but counts as unknown to the caller.
    return (it == m_optionGroups.end() || it->second->IsEmpty()) ? nullptr : it->second.get();
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR name, CControlUI* pControl) {
    auto it = m_optionGroups.find(name ? name : L"");
    if (it == m_optionGroups.end()) return;
    int i = it->second->Find(pControl);
    if (i >= 0) it->second->Remove(i);
}

void CPaintManagerUI::RemoveAllOptionGroups() { m_optionGroups.clear(); }

// -------------------------------------------------------------------- focus

void CPaintManagerUI::SetFocus(CControlUI* pControl, bool bFocusWnd) {
    if (m_hWndPaint && bFocusWnd && ::GetFocus() != m_hWndPaint) ::SetFocus(m_hWndPaint);
    if (pControl == m_pFocus) return;
    if (m_pFocus) {
        CControlUI* old = m_pFocus;
        // Cleared before the event, so a handler that asks for the focus sees none, and any value
        // found afterwards was set by a handler.
        m_pFocus = nullptr;
        TEventUI event;
        event.Type = UIEVENT_KILLFOCUS;
        // The sender of the kill event is the control about to gain the focus, or null when there
        // is none.
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        old->Event(event);
        SendNotify(old, L"killfocus");
        if (m_pFocus) return;  // the handler moved the focus itself
    }
    // A control of another manager, or of none, cannot take the focus; the old one has lost it all
    // the same.
    if (pControl && pControl->GetManager() == this) {
        m_pFocus = pControl;
        TEventUI event;
        event.Type = UIEVENT_SETFOCUS;
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        m_pFocus->Event(event);
        // Skipped when the event handler has already passed the focus on.
        if (m_pFocus == pControl) SendNotify(pControl, L"setfocus");
    }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl) {
    if (m_hWndPaint) ::SetFocus(m_hWndPaint);
    m_bFocusNeeded = pControl != nullptr;
}

// ----------------------------------------------------------- delayed cleanup

static CControlUI* CALLBACK CollectAll(CControlUI* c, LPVOID data) {
    // Gathers the controls first, so that the tree walk is over before the caller changes
    // anything.
    static_cast<std::vector<CControlUI*>*>(data)->push_back(c);
    return nullptr;
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl) {
    if (!pControl) return;
    // The control leaves the tree now: forget its subtree's names, focus and
    // groups, so nothing reaches it until it is destroyed.
    std::vector<CControlUI*> subtree;
    pControl->FindControl(CollectAll, &subtree, UIFIND_ALL);
    bool forgotName = false;
    for (CControlUI* c : subtree) {
        CDuiString name = c->GetName();
        if (!name.IsEmpty() && m_mNameHash.Find(name) == c) {
            m_mNameHash.Remove(name);
            forgotName = true;
        }
        if (c == m_pFocus) m_pFocus = nullptr;
        if (c == m_pEventHover) m_pEventHover = nullptr;
        if (c == m_pEventClick) m_pEventClick = nullptr;
        if (c == m_pEventRClick) m_pEventRClick = nullptr;
        for (auto& [group, arr] : m_optionGroups) {
            int i = arr->Find(c);
            if (i >= 0) arr->Remove(i);
        }
    }
    // The manager stays set while the parent link is dropped. From here on the cleanup list owns
    // the control, so the caller must neither delete it nor hand it in twice.
    pControl->SetManager(this, nullptr, false);
    m_delayedCleanup.push_back(pControl);
    // Controls of the same name elsewhere in the tree take over the name.
    if (forgotName && m_pRoot && m_pRoot != pControl) m_pRoot->FindControl(RegisterName, this, UIFIND_ALL);
    // Deletion waits for the posted message, so a control may be discarded from its own event
    // handler. Without a window nothing is posted, and the control stays until DoDelayedCleanup is
    // called or the manager is destroyed.
    if (m_hWndPaint) ::PostMessageW(m_hWndPaint, InternalMessage(), kCleanup, 0);
}

void CPaintManagerUI::DoDelayedCleanup() {
    while (!m_delayedCleanup.empty()) {
        std::vector<CControlUI*> items;
        // A destructor may hand in further controls. The swap keeps them out of the vector being
        // walked, and the outer loop deletes them in the next round.
        items.swap(m_delayedCleanup);
        for (CControlUI* c : items) delete c;
    }
}

}  // namespace DuiLib
