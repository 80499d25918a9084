/*
 * Implements the string, rectangle and pointer-container operations, the parsing of attribute
 * values and the UTF-8 conversions. Positions and counts are plain ints, checked or clamped before
 * they reach the standard containers, so a bad index yields an empty string, -1, false or null.
 * The parsers turn null into zero or false. NameIs relies on CompareNoCaseText, the comparison
 * that CDuiString::CompareNoCase also uses.
 */
#include "ui/UIBase.h"

#include <algorithm>
#include <cstdarg>
#include <cwctype>

namespace DuiLib {

void CDuiString::MakeUpper() { for (auto& c : m_s) c = static_cast<wchar_t>(towupper(c)); }
void CDuiString::MakeLower() { for (auto& c : m_s) c = static_cast<wchar_t>(towlower(c)); }

CDuiString CDuiString::Left(int len) const {
    len = std::clamp(len, 0, GetLength());
    return CDuiString(m_s.substr(0, len));
}

CDuiString CDuiString::Mid(int pos, int len) const {
    if (pos < 0) pos = 0;
    if (pos >= GetLength()) return CDuiString();
    // A negative len, the default, means up to the end. "abcdef".Mid(4, 5) asks for 4 + 5 = 9 of 6
    // characters, so len becomes 2 and the result is "ef".
    if (len < 0 || pos + len > GetLength()) len = GetLength() - pos;
    return CDuiString(m_s.substr(pos, len));
}

CDuiString CDuiString::Right(int len) const {
    len = std::clamp(len, 0, GetLength());
    return CDuiString(m_s.substr(m_s.size() - len));
}

int CDuiString::Find(wchar_t ch, int pos) const {
    if (pos < 0 || pos > GetLength()) return -1;
    auto r = m_s.find(ch, pos);
    return r == std::wstring::npos ? -1 : static_cast<int>(r);
}

int CDuiString::Find(const wchar_t* s, int pos) const {
    if (!s || pos < 0 || pos > GetLength()) return -1;
    auto r = m_s.find(s, pos);
    return r == std::wstring::npos ? -1 : static_cast<int>(r);
}

int CDuiString::ReverseFind(wchar_t ch) const {
    auto r = m_s.rfind(ch);
    return r == std::wstring::npos ? -1 : static_cast<int>(r);
}

int CDuiString::Replace(const wchar_t* from, const wchar_t* to) {
    // An empty search text would match at every position without using up a character, so the loop
    // below would not end.
    if (!from || !*from) return 0;
    std::wstring f(from), t(to ? to : L"");
    int count = 0;
    size_t pos = 0;
    while ((pos = m_s.find(f, pos)) != std::wstring::npos) {
        m_s.replace(pos, f.size(), t);
        // Resumes after the inserted text, so replacing "a" with "aa" in "aba" gives "aabaa" and a
        // count of 2.
        pos += t.size();
        ++count;
    }
    return count;
}

int CDuiString::InnerFormat(const wchar_t* fmt, va_list args) {
    if (!fmt) { m_s.clear(); return 0; }
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list copy;
        // An attempt uses up its argument list, so a retry with a larger buffer needs a fresh
        // copy.
        va_copy(copy, args);
        // _vsnwprintf keeps the Windows meaning of %s in wide formats.
        int n = _vsnwprintf(buf.data(), buf.size() - 1, fmt, copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buf.size() - 1) {
            buf[n] = 0;
            m_s.assign(buf.data(), n);
            return n;
        }
        // A negative n can mean too little room or a format error, and both lead to a retry. The
        // buffer doubles from 256 to at most 2097152 characters before the string is cleared and
        // -1 returned.
        if (buf.size() > (1u << 20)) { m_s.clear(); return -1; }
        buf.resize(buf.size() * 2);
    }
}

int __cdecl CDuiString::Format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = InnerFormat(fmt, args);
    va_end(args);
    return n;
}

void CDuiRect::Join(const RECT& rc) {
    if (rc.left < left) left = rc.left;
    if (rc.top < top) top = rc.top;
    if (rc.right > right) right = rc.right;
    if (rc.bottom > bottom) bottom = rc.bottom;
}

int CStdPtrArray::Find(void* p) const {
    auto it = std::find(m_items.begin(), m_items.end(), p);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

bool CStdPtrArray::SetAt(int i, void* p) {
    if (i < 0 || i >= GetSize()) return false;
    m_items[i] = p;
    return true;
}

bool CStdPtrArray::InsertAt(int i, void* p) {
    if (i == GetSize()) return Add(p);
    if (i < 0 || i > GetSize()) return false;
    m_items.insert(m_items.begin() + i, p);
    return true;
}

bool CStdPtrArray::Remove(int i, int count) {
    if (i < 0 || count <= 0 || i + count > GetSize()) return false;
    m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
    return true;
}

void* CStdStringPtrMap::Find(const wchar_t* key) const {
    auto it = m_map.find(key ? key : L"");
    return it == m_map.end() ? nullptr : it->second;
}

bool CStdStringPtrMap::Insert(const wchar_t* key, void* p) {
    return m_map.emplace(key ? key : L"", p).second;
}

void* CStdStringPtrMap::Set(const wchar_t* key, void* p) {
    auto& slot = m_map[key ? key : L""];
    // A new key starts with a null slot, so null comes back both for a new key and for one that
    // held null.
    void* old = slot;
    slot = p;
    return old;
}

bool CStdStringPtrMap::Remove(const wchar_t* key) { return m_map.erase(key ? key : L"") > 0; }

const wchar_t* CStdStringPtrMap::GetAt(int i) const {
    if (i < 0 || i >= GetSize()) return nullptr;
    auto it = m_map.begin();
    // Map iterators cannot jump, so this walks i steps. The returned text belongs to the map and
    // lasts until that entry is removed.
    std::advance(it, i);
    return it->first.c_str();
}

int CompareNoCaseText(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        wchar_t x = *a, y = *b;
        if (x >= 0x80 || y >= 0x80) return _wcsicmp(a, b);  // the equal part before does not change its answer
        if (x >= L'A' && x <= L'Z') x += L'a' - L'A';
        if (y >= L'A' && y <= L'Z') y += L'a' - L'A';
        // A shorter text ends the loop through its terminator: "Tab" against "table" compares 0
        // with 'l' and returns -108.
        if (x != y || !x) return static_cast<int>(x) - static_cast<int>(y);
    }
}

namespace ui_parse {

static const wchar_t* SkipSpace(const wchar_t* p) {
    while (*p == L' ' || *p == L'\t') ++p;
    return p;
}

DWORD ParseColor(LPCTSTR value) {
    if (!value) return 0;
    const wchar_t* p = SkipSpace(value);
    if (*p == L'#') {
        ++p;
        size_t digits = 0;
        while (iswxdigit(p[digits])) ++digits;
        DWORD v = static_cast<DWORD>(wcstoul(p, nullptr, 16));
        // Up to six digits carry no alpha and become opaque: "#FF0000" gives 0xFFFF0000, while
        // "#80FF0000" stays as written.
        return digits <= 6 ? (0xFF000000u | v) : v;
    }
    // No alpha is added to this form, so "0xFF0000" has alpha 0.
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) return static_cast<DWORD>(wcstoul(p + 2, nullptr, 16));
    return static_cast<DWORD>(wcstoul(p, nullptr, 10));
}

RECT ParseRect(LPCTSTR value) {
    RECT rc = {0, 0, 0, 0};
    if (!value) return rc;
    LONG* parts[4] = {&rc.left, &rc.top, &rc.right, &rc.bottom};
    const wchar_t* p = value;
    for (int i = 0; i < 4 && *p; ++i) {
        wchar_t* end = nullptr;
        *parts[i] = wcstol(p, &end, 10);
        if (end == p) break;
        p = end;
        // Just one character is skipped: "5,3" gives 5,3,0,0, but in "5 ,3" the comma remains, the
        // next number fails to parse and the result is 5,0,0,0.
        if (*p) ++p;  // one separator
    }
    return rc;
}

SIZE ParseSize(LPCTSTR value) {
    SIZE s = {0, 0};
    if (!value) return s;
    wchar_t* end = nullptr;
    s.cx = wcstol(value, &end, 10);
    if (end && *end) s.cy = wcstol(end + 1, nullptr, 10);
    return s;
}

bool ParseBool(LPCTSTR value) { return value && _wcsicmp(value, L"true") == 0; }
int ParseInt(LPCTSTR value) { return value ? static_cast<int>(wcstol(value, nullptr, 10)) : 0; }
bool NameIs(LPCTSTR name, LPCTSTR expected) { return name && CompareNoCaseText(name, expected) == 0; }

}  // namespace ui_parse

std::wstring UiUtf8ToWide(const char* s) {
    if (!s || !*s) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    // With length -1 the count n includes the terminator, so the string gets n - 1 characters and
    // the second call writes its null over the one the string already keeps at its end. A failed
    // conversion gives n = 0 and an empty string.
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, s, -1, out.data(), n);
    return out;
}

std::string UiWideToUtf8(const wchar_t* s) {
    if (!s || !*s) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace DuiLib
