#pragma once
// Basic types of the UI library: strings, geometry, pointer arrays, the
// notification and event records, constants and the small interfaces that
// windows, builders and text providers implement.
#include <windows.h>
#include <map>
#include <string>
#include <vector>

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

/// Wide string with the operations the application uses (Format, Find, Mid...).
/// Orders by ordinal comparison, so it works as a std::map key.
/// _wcsicmp's answer (its sign and zero). Names of controls, attributes and
/// elements are ASCII, compared here without a call into the runtime, which
/// under Wine costs about a tenth of a microsecond and runs some ten thousand
/// times while a layout is built; other text goes to _wcsicmp.
int CompareNoCaseText(const wchar_t* a, const wchar_t* b);

class CDuiString {
public:
    CDuiString() = default;
    CDuiString(const wchar_t* s) : m_s(s ? s : L"") {}
    CDuiString(const wchar_t* s, int len) : m_s(s ? std::wstring(s, len < 0 ? wcslen(s) : static_cast<size_t>(len)) : std::wstring()) {}
    CDuiString(wchar_t ch) : m_s(1, ch) {}
    CDuiString(const std::wstring& s) : m_s(s) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    wchar_t GetAt(int i) const { return (i >= 0 && i < GetLength()) ? m_s[i] : L'\0'; }
    void SetAt(int i, wchar_t ch) { if (i >= 0 && i < GetLength()) m_s[i] = ch; }
    const wchar_t* GetData() const { return m_s.c_str(); }
    operator const wchar_t*() const { return m_s.c_str(); }
    const std::wstring& str() const { return m_s; }

    void Append(const wchar_t* s) { if (s) m_s += s; }
    void Assign(const wchar_t* s, int len = -1) { *this = CDuiString(s, len); }

    CDuiString& operator=(const wchar_t* s) { m_s = s ? s : L""; return *this; }
    CDuiString& operator=(wchar_t ch) { m_s.assign(1, ch); return *this; }
    CDuiString& operator+=(const wchar_t* s) { Append(s); return *this; }
    CDuiString& operator+=(const CDuiString& s) { m_s += s.m_s; return *this; }
    CDuiString& operator+=(wchar_t ch) { m_s += ch; return *this; }
    CDuiString operator+(const wchar_t* s) const { CDuiString r(*this); r += s; return r; }
    CDuiString operator+(const CDuiString& s) const { CDuiString r(*this); r += s; return r; }
    friend CDuiString operator+(const wchar_t* a, const CDuiString& b) { return CDuiString(a) + b; }

    bool operator==(const CDuiString& o) const { return m_s == o.m_s; }
    bool operator==(const wchar_t* o) const { return Compare(o) == 0; }
    bool operator!=(const CDuiString& o) const { return m_s != o.m_s; }
    bool operator!=(const wchar_t* o) const { return Compare(o) != 0; }
    bool operator<(const CDuiString& o) const { return wcscmp(GetData(), o.GetData()) < 0; }
    bool operator<=(const CDuiString& o) const { return wcscmp(GetData(), o.GetData()) <= 0; }
    bool operator>(const CDuiString& o) const { return wcscmp(GetData(), o.GetData()) > 0; }
    bool operator>=(const CDuiString& o) const { return wcscmp(GetData(), o.GetData()) >= 0; }

    int Compare(const wchar_t* s) const { return wcscmp(GetData(), s ? s : L""); }
    int CompareNoCase(const wchar_t* s) const { return CompareNoCaseText(GetData(), s ? s : L""); }
    void MakeUpper();
    void MakeLower();
    CDuiString Left(int len) const;
    CDuiString Mid(int pos, int len = -1) const;
    CDuiString Right(int len) const;
    int Find(wchar_t ch, int pos = 0) const;
    int Find(const wchar_t* s, int pos = 0) const;
    int ReverseFind(wchar_t ch) const;
    int Replace(const wchar_t* from, const wchar_t* to);
    /// printf-style formatting with the Windows meaning of %s (wide text).
    int __cdecl Format(const wchar_t* fmt, ...);
    int InnerFormat(const wchar_t* fmt, va_list args);

private:
    std::wstring m_s;
};

/// RECT with helpers.
class CDuiRect : public RECT {
public:
    CDuiRect() { left = top = right = bottom = 0; }
    CDuiRect(const RECT& rc) { left = rc.left; top = rc.top; right = rc.right; bottom = rc.bottom; }
    CDuiRect(LONG l, LONG t, LONG r, LONG b) { left = l; top = t; right = r; bottom = b; }
    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    void Empty() { left = top = right = bottom = 0; }
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    void Offset(int cx, int cy) { ::OffsetRect(this, cx, cy); }
    void Inflate(int cx, int cy) { ::InflateRect(this, cx, cy); }
    void Deflate(int cx, int cy) { ::InflateRect(this, -cx, -cy); }
    void Join(const RECT& rc);
};

/// rc with each edge moved inwards by the matching edge of by.
inline RECT ShrinkRect(RECT rc, const RECT& by) {
    rc.left += by.left;
    rc.top += by.top;
    rc.right -= by.right;
    rc.bottom -= by.bottom;
    return rc;
}

class CDuiSize : public SIZE {
public:
    CDuiSize() { cx = cy = 0; }
    CDuiSize(int x, int y) { cx = x; cy = y; }
    CDuiSize(const SIZE& s) { cx = s.cx; cy = s.cy; }
};

class CDuiPoint : public POINT {
public:
    CDuiPoint() { x = y = 0; }
    CDuiPoint(int px, int py) { x = px; y = py; }
    CDuiPoint(LPARAM lParam) { x = static_cast<short>(LOWORD(lParam)); y = static_cast<short>(HIWORD(lParam)); }
};

/// Array of untyped pointers (children, option groups, notifiers).
class CStdPtrArray {
public:
    CStdPtrArray() = default;
    explicit CStdPtrArray(int preallocate) { m_items.reserve(preallocate > 0 ? preallocate : 0); }
    void Empty() { m_items.clear(); }
    void Resize(int size) { m_items.resize(size > 0 ? size : 0, nullptr); }
    bool IsEmpty() const { return m_items.empty(); }
    int Find(void* p) const;
    bool Add(void* p) { m_items.push_back(p); return true; }
    bool SetAt(int i, void* p);
    bool InsertAt(int i, void* p);
    bool Remove(int i, int count = 1);
    int GetSize() const { return static_cast<int>(m_items.size()); }
    void** GetData() { return m_items.data(); }
    void* GetAt(int i) const { return (i >= 0 && i < GetSize()) ? m_items[i] : nullptr; }
    void* operator[](int i) const { return GetAt(i); }

private:
    std::vector<void*> m_items;
};

/// Map of names to untyped pointers, iterated in name order.
class CStdStringPtrMap {
public:
    void* Find(const wchar_t* key) const;
    bool Insert(const wchar_t* key, void* p);  // false when the key exists
    void* Set(const wchar_t* key, void* p);    // returns the previous value
    bool Remove(const wchar_t* key);
    void RemoveAll() { m_map.clear(); }
    int GetSize() const { return static_cast<int>(m_map.size()); }
    const wchar_t* GetAt(int i) const;

private:
    std::map<std::wstring, void*> m_map;
};

/// One notification: sent by controls and the paint manager to INotifyUI.
struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,
    UIEVENT_KEYDOWN,
    UIEVENT_KEYUP,
    UIEVENT_CHAR,
    UIEVENT_SYSKEY,
    UIEVENT__KEYEND,
    UIEVENT__MOUSEBEGIN,
    UIEVENT_MOUSEMOVE,
    UIEVENT_MOUSELEAVE,
    UIEVENT_MOUSEENTER,
    UIEVENT_MOUSEHOVER,
    UIEVENT_BUTTONDOWN,
    UIEVENT_BUTTONUP,
    UIEVENT_RBUTTONDOWN,
    UIEVENT_RBUTTONUP,
    UIEVENT_DBLCLICK,
    UIEVENT_CONTEXTMENU,
    UIEVENT_SCROLLWHEEL,
    UIEVENT__MOUSEEND,
    UIEVENT_KILLFOCUS,
    UIEVENT_SETFOCUS,
    UIEVENT_WINDOWSIZE,
    UIEVENT_SETCURSOR,
    UIEVENT_TIMER,
    UIEVENT_NOTIFY,
    UIEVENT_COMMAND,
    UIEVENT__LAST,
};

/// One input event routed to a control's DoEvent.
struct TEventUI {
    int Type = 0;
    CControlUI* pSender = nullptr;
    DWORD dwTimestamp = 0;
    POINT ptMouse = {0, 0};
    wchar_t chKey = 0;
    WORD wKeyState = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

/// A font of a paint manager's font table.
struct TFontInfo {
    HFONT hFont = nullptr;
    CDuiString sFontName;
    int iSize = 0;
    bool bBold = false;
    bool bUnderline = false;
    bool bItalic = false;
    TEXTMETRICW tm = {};
};

/// Relative float position (fractions of the parent's size).
struct TPercentInfo {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// FindControl flags.
constexpr UINT UIFIND_ALL = 0x00000000;
constexpr UINT UIFIND_VISIBLE = 0x00000001;
constexpr UINT UIFIND_ENABLED = 0x00000002;
constexpr UINT UIFIND_HITTEST = 0x00000004;
constexpr UINT UIFIND_UPDATETEST = 0x00000008;
constexpr UINT UIFIND_TOP_FIRST = 0x00000010;
constexpr UINT UIFIND_ME_FIRST = 0x80000000;

// Control flags (GetControlFlags).
constexpr UINT UIFLAG_TABSTOP = 0x00000001;
constexpr UINT UIFLAG_SETCURSOR = 0x00000002;
constexpr UINT UIFLAG_WANTRETURN = 0x00000004;

// Control states.
constexpr UINT UISTATE_FOCUSED = 0x00000001;
constexpr UINT UISTATE_SELECTED = 0x00000002;
constexpr UINT UISTATE_DISABLED = 0x00000004;
constexpr UINT UISTATE_HOT = 0x00000008;
constexpr UINT UISTATE_PUSHED = 0x00000010;
constexpr UINT UISTATE_READONLY = 0x00000020;
constexpr UINT UISTATE_CAPTURED = 0x00000040;

// Float alignment flags (the DT_ values).
constexpr UINT UIFLOAT_HCENTER = 0x1;
constexpr UINT UIFLOAT_RIGHT = 0x2;
constexpr UINT UIFLOAT_VCENTER = 0x4;
constexpr UINT UIFLOAT_BOTTOM = 0x8;

typedef CControlUI*(CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

/// Receives notifications of a paint manager.
class INotifyUI {
public:
    virtual ~INotifyUI() = default;
    virtual void Notify(TNotifyUI& msg) = 0;
};

/// Sees the window messages of a paint manager before its controls.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() = default;
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

/// Creates controls of classes the builder does not know.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

/// Answers text ids of resource-text controls; nullptr keeps the old text.
class IQueryControlText {
public:
    virtual ~IQueryControlText() = default;
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) = 0;
};

/// The child list of a container.
class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual CControlUI* GetItemAt(int iIndex) const = 0;
    virtual int GetItemIndex(CControlUI* pControl) const = 0;
    virtual bool SetItemIndex(CControlUI* pControl, int iIndex) = 0;
    virtual int GetCount() const = 0;
    virtual bool Add(CControlUI* pControl) = 0;
    virtual bool AddAt(CControlUI* pControl, int iIndex) = 0;
    virtual bool Remove(CControlUI* pControl) = 0;
    virtual bool RemoveAt(int iIndex) = 0;
    virtual void RemoveAll() = 0;
};

// Attribute value parsing shared by the controls and the builder.
namespace ui_parse {
/// "#AARRGGBB", "#RRGGBB" (opaque), "0xAARRGGBB" or a decimal number.
DWORD ParseColor(LPCTSTR value);
/// "l,t,r,b" (any single separator after each number); missing parts are 0.
RECT ParseRect(LPCTSTR value);
SIZE ParseSize(LPCTSTR value);
bool ParseBool(LPCTSTR value);
int ParseInt(LPCTSTR value);
bool NameIs(LPCTSTR name, LPCTSTR expected);  // case-insensitive
}  // namespace ui_parse

/// UTF-8 <-> UTF-16 at the XML boundary.
std::wstring UiUtf8ToWide(const char* s);
std::string UiWideToUtf8(const wchar_t* s);

}  // namespace DuiLib
