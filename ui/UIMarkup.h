#pragma once
// CMarkup / CMarkupNode: XML documents (pugixml underneath, UTF-8 inside,
// wide text at this interface).
#include <memory>

#include "ui/UIBase.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace DuiLib {

class CMarkup;

/// One element of a CMarkup document; cheap to copy; invalid when empty.
class CMarkupNode {
public:
    CMarkupNode();
    CMarkupNode(const CMarkupNode& other);
    CMarkupNode& operator=(const CMarkupNode& other);
    ~CMarkupNode();

    bool IsValid() const;
    CMarkupNode GetParent() const;
    CMarkupNode GetSibling() const;
    CMarkupNode GetChild() const;
    CMarkupNode GetChild(LPCTSTR pstrName) const;
    bool HasSiblings() const;
    bool HasChildren() const;
    CDuiString GetName() const;
    CDuiString GetValue() const;
    bool HasAttributes() const;
    bool HasAttribute(LPCTSTR pstrName) const;
    int GetAttributeCount() const;
    CDuiString GetAttributeName(int iIndex) const;
    CDuiString GetAttributeValue(int iIndex) const;
    /// Empty when missing; the name is matched case-insensitively.
    CDuiString GetAttributeValue(LPCTSTR pstrName) const;

private:
    friend class CMarkup;
    explicit CMarkupNode(const pugi::xml_node& node);
    std::unique_ptr<pugi::xml_node> m_node;
};

/// An XML document loaded from a string or a file.
class CMarkup {
public:
    CMarkup();
    explicit CMarkup(LPCTSTR pstrXML);
    ~CMarkup();

    bool Load(LPCTSTR pstrXML);
    bool LoadFromMem(const BYTE* pByte, DWORD dwSize);
    /// A path as given when it exists, else below the resource path.
    bool LoadFromFile(LPCTSTR pstrFilename);
    void Release();
    bool IsValid() const { return m_bValid; }
    CDuiString GetLastErrorMessage() const { return m_sError; }
    CMarkupNode GetRoot() const;

private:
    std::unique_ptr<pugi::xml_document> m_doc;
    bool m_bValid = false;
    CDuiString m_sError;
};

}  // namespace DuiLib
