#pragma once
// CPaintManagerUI: owns a window's control tree; keeps the name registry,
// option groups, notifiers, focus, fonts, defaults, timers and the image
// cache, and turns window messages into control events. Works without a
// window (Init(NULL)) for tests.
#include <deque>
#include <functional>
#include <future>
#include <memory>

#include "ui/UIBase.h"

#include <commctrl.h>

namespace DuiLib {

class CControlUI;

/// Image entry of the cache (32-bit premultiplied DIB).
struct TImageInfo {
    HBITMAP hBitmap = nullptr;
    int nX = 0;
    int nY = 0;
    bool bAlpha = false;
    CDuiString sResType;
    DWORD dwMask = 0;
    // Frames of an animated image (GIF); the first equals hBitmap.
    std::vector<HBITMAP> frames;
    std::vector<UINT> frameDelays;  // milliseconds
};

/// DPI scaling; this program stays at 100 %.
class CDPI {
public:
    int GetScale() const { return m_scale; }
    void SetScale(int percent) { m_scale = percent > 0 ? percent : 100; }
    int Scale(int value) const { return MulDiv(value, m_scale, 100); }
    RECT Scale(RECT rc) const { return {Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom)}; }
    void Scale(RECT* rc) const { if (rc) *rc = Scale(*rc); }
    SIZE Scale(SIZE s) const { return {Scale(s.cx), Scale(s.cy)}; }

private:
    int m_scale = 100;
};

class CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();
    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

    /// hWnd may be NULL: the manager then works without painting or input.
    void Init(HWND hWnd, LPCTSTR pstrName = nullptr);
    HWND GetPaintWindow() const { return m_hWndPaint; }
    HDC GetPaintDC() const { return m_hDcPaint; }
    CDuiString GetName() const { return m_sName; }

    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void Invalidate();
    void Invalidate(RECT& rcItem);
    /// Lays out the root again if it asked for it (also done by WM_PAINT).
    void UpdateLayout();

    POINT GetMousePos() const { return m_ptLastMousePos; }
    SIZE GetClientSize() const;
    SIZE GetInitSize() const { return m_szInitWindowSize; }
    void SetInitSize(int cx, int cy);
    RECT& GetSizeBox() { return m_rcSizeBox; }
    void SetSizeBox(RECT& rcSizeBox) { m_rcSizeBox = rcSizeBox; }
    /// bottom == -1 means "to the bottom of the client area".
    RECT& GetCaptionRect() { return m_rcCaption; }
    void SetCaptionRect(RECT& rcCaption) { m_rcCaption = rcCaption; }
    SIZE GetRoundCorner() const { return m_szRoundCorner; }
    void SetRoundCorner(int cx, int cy) { m_szRoundCorner = {cx, cy}; }
    SIZE GetMinInfo() const { return m_szMinWindow; }
    void SetMinInfo(int cx, int cy) { m_szMinWindow = {cx, cy}; }
    SIZE GetMaxInfo() const { return m_szMaxWindow; }
    void SetMaxInfo(int cx, int cy) { m_szMaxWindow = {cx, cy}; }
    void SetShowUpdateRect(bool) {}

    static HINSTANCE GetInstance();
    static CDuiString GetInstancePath();
    static CDuiString GetCurrentPath();
    static CDuiString GetResourcePath();
    static void SetInstance(HINSTANCE hInst);
    /// Overrides the folder GetInstancePath gives (a test runs the program
    /// from a copy of its folder); an empty path restores the module's folder.
    /// A trailing backslash is added when missing.
    static void SetInstancePath(LPCTSTR pStrPath);
    static void SetCurrentPath(LPCTSTR pStrPath);
    /// A trailing backslash is added when missing.
    static void SetResourcePath(LPCTSTR pStrPath);
    /// Drops every cached image and repaints every window.
    static void ReloadSkin();
    /// GetMessage loop until WM_QUIT.
    static void MessageLoop();
    static bool TranslateMessage(const LPMSG pMsg);
    /// Frees records the library allocated for the application (menu commands).
    static void DeletePtr(void* ptr);
    static CPaintManagerUI* GetPaintManager(LPCTSTR pstrName);
    static CStdPtrArray* GetPaintManagers();

    CDPI* GetDPIObj() { return &m_dpi; }
    int ScaleValue(int v) const { return m_dpi.Scale(v); }
    void ScaleRect(RECT& rc) const { rc = m_dpi.Scale(rc); }

    // Fonts: a table of ids; GetFont of an unknown id is NULL, GetFontInfo of
    // an unknown handle the default font.
    TFontInfo* GetDefaultFontInfo();
    void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    HFONT AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    HFONT GetFont(int id);
    TFontInfo* GetFontInfo(int id);
    TFontInfo* GetFontInfo(HFONT hFont);
    /// Creates the font again from the (possibly edited) info.
    void RebuildFont(TFontInfo* pFontInfo);
    void RemoveAllFonts();

    // Default attribute lists per control class name (from <Default>).
    void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList);
    LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;
    void RemoveAllDefaultAttributeList();
    /// Window-level attributes as given in the layout (<Window ...>).
    void AddWindowAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
    CDuiString GetWindowAttribute(LPCTSTR pstrName) const;

    // The control tree.
    bool AttachDialog(CControlUI* pControl);
    bool InitControls(CControlUI* pControl, CControlUI* pParent = nullptr);
    /// Forgets a control that is being destroyed (name, focus, timers...).
    void ReapObjects(CControlUI* pControl);
    /// Keeps the name registry in step with a renamed control.
    void RenameControl(CControlUI* pControl, LPCTSTR oldName, LPCTSTR newName);
    CControlUI* GetRoot() const { return m_pRoot; }
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(LPCTSTR pstrName) const;
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
    CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex = 0);

    bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    /// Options of the group in creation order; NULL when the group is unknown.
    CStdPtrArray* GetOptionGroup(LPCTSTR pStrGroupName);
    void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    CControlUI* GetFocus() const { return m_pFocus; }
    /// Moves the focus, raising "killfocus" on the old and "setfocus" on the
    /// new control synchronously. Works on hidden controls too.
    void SetFocus(CControlUI* pControl, bool bFocusWnd = true);
    void SetFocusNeeded(CControlUI* pControl);
    /// Moves the focus to the next (or the previous) visible, enabled edit
    /// field of the window, round from the last to the first; the field's
    /// text is selected, as the system's edit boxes do when tabbed into.
    /// False when the window has no such field.
    bool SetNextTabControl(bool bForward = true);
    /// With tab navigation on, Tab and Shift+Tab move between the window's
    /// edit fields (a dialog's); off, the window gets the key itself.
    void EnableTabNavigation(bool bEnable) { m_bTabNavigation = bEnable; }

    /// Control timers never reach the window's own WM_TIMER handling.
    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();
    /// Fires every due timer of this manager (tests and the timer callback).
    void FireTimer(CControlUI* pControl, UINT nTimerID);

    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return m_bMouseCapture; }

    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    /// Synchronous by default: returns after every notifier has run.
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);
    void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0, bool bAsync = false);
    /// Delivers queued asynchronous notifications (posted to the window, or
    /// called directly without one).
    void ProcessAsyncNotify();
    /// Called as a control is destroyed: queued notifications it sent keep
    /// a stand-in sender with the same name (any manager's queue).
    static void SenderDestroyed(CControlUI* pControl);
    /// Sends "windowinit" once per attached root.
    void SendWindowInit();
    /// Notifiers that see notifications of another manager (menus forward
    /// the clicks of their controls to the owner window's manager).
    /// Only the listed types are forwarded (all when empty).
    void SetForwardManager(CPaintManagerUI* pm, std::vector<std::wstring> types = {}) {
        m_pForward = pm;
        m_forwardTypes = std::move(types);
    }

    /// Pre-filters see the messages of the window (and of its child
    /// windows) in the message loop, before they are dispatched; `bFirst`
    /// puts one ahead of the others (a drop-down list takes the keys of
    /// its owner while it is open).
    bool AddPreMessageFilter(IMessageFilterUI* pFilter, bool bFirst = false);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);

    void AddDelayedCleanup(CControlUI* pControl);
    /// Destroys the controls handed to AddDelayedCleanup.
    void DoDelayedCleanup();

    // Images (cache per manager, keyed by the file description).
    const TImageInfo* GetImage(LPCTSTR bitmap);
    const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = nullptr, DWORD mask = 0);
    void RemoveImage(LPCTSTR bitmap);
    void RemoveAllImages();
    void ReloadImages();
    // Decodes, on a worker thread, the images that the visible controls draw
    // in their present state and that are not loaded yet: the next paint
    // takes them instead of reading the files itself.
    void PrefetchImages();
    // Images that workers decode or hold for the next take.
    size_t PrefetchPending() const;
    // Makes the paint's double buffer for the window's present client size on
    // a worker thread, memory touched: under Wine the first writes to fresh
    // memory cost the first paint about 10 ms for a window of 1000 x 700.
    void PrepareOffscreen();

    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    /// Turns false when the manager is destroyed (a handler may destroy the
    /// window and its manager while a message or notification is handled).
    std::shared_ptr<const bool> GetAliveToken() const { return m_alive; }

    /// Registered message used for posted notifications and "windowinit".
    static UINT InternalMessage();

private:
    struct TimerInfo {
        CPaintManagerUI* manager;
        CControlUI* control;
        UINT id;
        UINT_PTR systemId;
    };
    // What a posted InternalMessage asks for (its wParam).
    enum InternalCode : WPARAM { kCleanup = 1, kAsyncNotify = 2, kWindowInit = 3 };
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR idEvent, DWORD);
    void Paint();
    void SendMouseEvent(CControlUI* target, int type, WPARAM wParam, LPARAM lParam, POINT pt);
    void SetHover(CControlUI* pNew, POINT pt);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CDuiString m_sName;
    HWND m_hWndPaint = nullptr;
    HDC m_hDcPaint = nullptr;
    HDC m_hDcOffscreen = nullptr;
    HBITMAP m_hbmpOffscreen = nullptr;
    BYTE* m_pOffscreenBits = nullptr;
    struct OffscreenBuffer {
        HBITMAP bitmap = nullptr;
        BYTE* bits = nullptr;
        SIZE size = {0, 0};
    };
    std::future<OffscreenBuffer> m_offscreenAhead;
    // The double buffer for a paint of cx x cy: the one made ahead when it
    // fits, otherwise a new one.
    HBITMAP MakeOffscreen(HDC dc, int cx, int cy);
    void DropOffscreenAhead();
    HWND m_hwndTooltip = nullptr;
    TOOLINFOW m_ToolTip = {};
    CDPI m_dpi;

    CControlUI* m_pRoot = nullptr;
    CControlUI* m_pFocus = nullptr;
    CControlUI* m_pEventHover = nullptr;
    CControlUI* m_pEventClick = nullptr;
    CControlUI* m_pEventRClick = nullptr;
    bool m_bUpdateNeeded = false;
    bool m_bFocusNeeded = false;
    bool m_bTabNavigation = false;
    bool m_bMouseTracking = false;
    bool m_bTrackingAtRest = false;  // the pointer rests: its leave is watched slowly
    // How often the leave of a resting pointer is looked for where the system
    // polls for it.
    static constexpr DWORD kRestingTrackMs = 20000;
    bool m_bMouseCapture = false;
    bool m_bWindowInitSent = false;
    bool m_bFirstLayout = true;
    POINT m_ptLastMousePos = {-1, -1};
    SIZE m_szInitWindowSize = {0, 0};
    SIZE m_szMinWindow = {0, 0};
    SIZE m_szMaxWindow = {0, 0};
    SIZE m_szRoundCorner = {0, 0};
    RECT m_rcSizeBox = {0, 0, 0, 0};
    RECT m_rcCaption = {0, 0, 0, 0};

    std::vector<INotifyUI*> m_notifiers;
    std::vector<IMessageFilterUI*> m_preFilters;
    std::vector<IMessageFilterUI*> m_filters;
    std::deque<TNotifyUI> m_asyncNotify;
    std::vector<std::unique_ptr<CControlUI>> m_standIns;  // senders of queued notifications that are gone
    std::vector<CControlUI*> m_delayedCleanup;
    std::vector<std::unique_ptr<TimerInfo>> m_timers;
    CStdStringPtrMap m_mNameHash;
    std::map<std::wstring, std::unique_ptr<CStdPtrArray>> m_optionGroups;
    std::map<std::wstring, std::wstring> m_defaultAttrs;  // key: lower-case class
    std::map<std::wstring, std::wstring> m_windowAttrs;
    std::map<int, std::unique_ptr<TFontInfo>> m_fonts;
    TFontInfo m_defaultFont;
    std::map<std::wstring, std::unique_ptr<TImageInfo>> m_images;
    struct ImageBatch {  // images being decoded on a worker
        struct Item {
            std::wstring key;
            CDuiString file;
            DWORD mask = 0;
            TImageInfo* image = nullptr;
        };
        std::vector<Item> items;
        std::future<void> done;
    };
    std::vector<std::unique_ptr<ImageBatch>> m_imageBatches;
    // Moves the batch that holds `key` (waiting for it) into m_images; false
    // when no batch holds it.
    bool TakePrefetched(const std::wstring& key);
    void DropPrefetched();
    CPaintManagerUI* m_pForward = nullptr;
    std::vector<std::wstring> m_forwardTypes;
};

}  // namespace DuiLib
