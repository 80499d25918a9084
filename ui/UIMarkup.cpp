/*
 * Wraps pugixml behind wide-text classes: CMarkup owns the parsed document, and CMarkupNode is a
 * small handle to one place in its tree. Every load path, from text or from a file, ends in
 * LoadFromMem, which clears the old state, parses, and sets the valid flag and the error text.
 * Callers then walk from GetRoot through GetChild and GetSibling, which step over anything that is
 * not an element. Handles point into the document, so they must not be used after it is released,
 * reloaded or destroyed.
 */
#include "ui/UIMarkup.h"

#include <pugixml.hpp>

#include <fstream>
#include <iterator>

#include "ui/UIManager.h"

namespace DuiLib {

CMarkupNode::CMarkupNode() : m_node(std::make_unique<pugi::xml_node>()) {}
CMarkupNode::CMarkupNode(const pugi::xml_node& node) : m_node(std::make_unique<pugi::xml_node>(node)) {}
// The declared copy operations suppress implicit moves, so even a temporary is copied and m_node
// is never null; the other methods dereference it unchecked.
CMarkupNode::CMarkupNode(const CMarkupNode& other) : m_node(std::make_unique<pugi::xml_node>(*other.m_node)) {}
CMarkupNode& CMarkupNode::operator=(const CMarkupNode& other) {
    *m_node = *other.m_node;
    return *this;
}
CMarkupNode::~CMarkupNode() = default;

// Starts with the node passed in, so callers hand over first_child() or next_sibling(). Gives a
// null node when no element follows.
static pugi::xml_node NextElement(pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
}

bool CMarkupNode::IsValid() const { return static_cast<bool>(*m_node); }
// For the root element this is the document node, which still counts as valid but has an empty
// name.
CMarkupNode CMarkupNode::GetParent() const { return CMarkupNode(m_node->parent()); }
CMarkupNode CMarkupNode::GetSibling() const { return CMarkupNode(*m_node ? NextElement(m_node->next_sibling()) : pugi::xml_node()); }
CMarkupNode CMarkupNode::GetChild() const { return CMarkupNode(*m_node ? NextElement(m_node->first_child()) : pugi::xml_node()); }
// Looks at direct children only and returns the first match. Unlike attribute names, element names
// are compared case-sensitively.
CMarkupNode CMarkupNode::GetChild(LPCTSTR pstrName) const {
    std::string name = UiWideToUtf8(pstrName);
    for (pugi::xml_node c = m_node->first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && name == c.name()) return CMarkupNode(c);
    return CMarkupNode();
}
bool CMarkupNode::HasSiblings() const { return *m_node && NextElement(m_node->next_sibling()); }
bool CMarkupNode::HasChildren() const { return *m_node && NextElement(m_node->first_child()); }
CDuiString CMarkupNode::GetName() const { return UiUtf8ToWide(m_node->name()); }
// Only the first text child counts: <a>x<b/>y</a> gives "x".
CDuiString CMarkupNode::GetValue() const { return UiUtf8ToWide(m_node->child_value()); }
bool CMarkupNode::HasAttributes() const { return static_cast<bool>(m_node->first_attribute()); }
bool CMarkupNode::HasAttribute(LPCTSTR pstrName) const {
    CDuiString want(pstrName);
    for (pugi::xml_attribute a = m_node->first_attribute(); a; a = a.next_attribute())
        if (want.CompareNoCase(UiUtf8ToWide(a.name()).c_str()) == 0) return true;
    return false;
}
int CMarkupNode::GetAttributeCount() const {
    int n = 0;
    for (pugi::xml_attribute a = m_node->first_attribute(); a; a = a.next_attribute()) ++n;
    return n;
}
// Counts from the first attribute on each call; a negative or too large index matches nothing and
// gives an empty string.
CDuiString CMarkupNode::GetAttributeName(int iIndex) const {
    int i = 0;
    for (pugi::xml_attribute a = m_node->first_attribute(); a; a = a.next_attribute(), ++i)
        if (i == iIndex) return UiUtf8ToWide(a.name());
    return CDuiString();
}
CDuiString CMarkupNode::GetAttributeValue(int iIndex) const {
    int i = 0;
    for (pugi::xml_attribute a = m_node->first_attribute(); a; a = a.next_attribute(), ++i)
        if (i == iIndex) return UiUtf8ToWide(a.value());
    return CDuiString();
}
// A missing attribute and one with an empty value look the same here; HasAttribute tells them
// apart.
CDuiString CMarkupNode::GetAttributeValue(LPCTSTR pstrName) const {
    CDuiString want(pstrName);
    for (pugi::xml_attribute a = m_node->first_attribute(); a; a = a.next_attribute())
        if (want.CompareNoCase(UiUtf8ToWide(a.name()).c_str()) == 0) return UiUtf8ToWide(a.value());
    return CDuiString();
}

CMarkup::CMarkup() : m_doc(std::make_unique<pugi::xml_document>()) {}
// Delegates first so that m_doc exists before Load uses it. The result is only visible through
// IsValid.
CMarkup::CMarkup(LPCTSTR pstrXML) : CMarkup() { Load(pstrXML); }
CMarkup::~CMarkup() = default;

bool CMarkup::Load(LPCTSTR pstrXML) {
    std::string utf8 = UiWideToUtf8(pstrXML);
    // The local string may die after this call, because load_buffer parses a copy of its own.
    return LoadFromMem(reinterpret_cast<const BYTE*>(utf8.data()), static_cast<DWORD>(utf8.size()));
}

bool CMarkup::LoadFromMem(const BYTE* pByte, DWORD dwSize) {
    Release();
    // pugixml detects UTF-8 and UTF-16 (with BOM) and converts to UTF-8.
    pugi::xml_parse_result r = m_doc->load_buffer(pByte, dwSize, pugi::parse_default, pugi::encoding_auto);
    // A failed parse can leave a partial tree behind, so callers should ask IsValid rather than
    // rely on GetRoot.
    m_bValid = r && NextElement(m_doc->first_child());
    if (!r) {
        m_sError.Format(L"%hs at offset %d", r.description(), static_cast<int>(r.offset));
    } else if (!m_bValid) {
        m_sError = L"no root element";
    }
    return m_bValid;
}

bool CMarkup::LoadFromFile(LPCTSTR pstrFilename) {
    Release();
    CDuiString path(pstrFilename);
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        // Leading slashes are dropped so that "\skin\a.xml" is appended to the resource path as a
        // relative name.
        const wchar_t* rel = pstrFilename;
        while (rel && (*rel == L'/' || *rel == L'\\')) ++rel;
        path = CPaintManagerUI::GetResourcePath() + rel;
    }
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        m_sError = CDuiString(L"cannot open ") + path;
        return false;
    }
    LARGE_INTEGER size = {};
    GetFileSizeEx(h, &size);
    // The limit is 67,108,864 bytes, which also keeps the later casts to DWORD lossless.
    if (size.QuadPart > (64 << 20)) {
        CloseHandle(h);
        m_sError = L"file too large";
        return false;
    }
    std::string data(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips the read and is left for the parser to reject.
    BOOL ok = data.empty() || ReadFile(h, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    CloseHandle(h);
    if (!ok) {
        m_sError = L"read error";
        return false;
    }
    // Keeps only the bytes actually read, in case the file shrank after its size was taken.
    data.resize(read);
    return LoadFromMem(reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
}

// Frees the whole tree, so node handles taken earlier dangle from here on.
void CMarkup::Release() {
    m_doc->reset();
    m_bValid = false;
    m_sError.Empty();
}

CMarkupNode CMarkup::GetRoot() const { return CMarkupNode(NextElement(m_doc->first_child())); }

}  // namespace DuiLib
