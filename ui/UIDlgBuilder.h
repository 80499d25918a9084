#pragma once
// CDialogBuilder: builds control trees from XML layouts (files of the skin
// folder or strings) and re-applies layouts to existing controls.
#include <functional>

#include "ui/UIMarkup.h"

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

/// Builds a layout. The root element may be <Window> (size, caption,
/// sizebox, roundcorner, mininfo, maxinfo) with <Font>, <Default> and
/// <Include source=".."> children; other elements are controls by class
/// name ("Button", "VerticalLayout"...). Unknown classes are asked from the
/// callback ("VerticalLayoutEx"). A string starting with '<' is XML text,
/// anything else a file name.
class CDialogBuilder {
public:
    using Factory = std::function<CControlUI*()>;

    CDialogBuilder() = default;
    CControlUI* Create(LPCTSTR xml, LPCTSTR type = nullptr, IDialogBuilderCallback* pCallback = nullptr,
                       CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
    CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr, CPaintManagerUI* pManager = nullptr,
                       CControlUI* pParent = nullptr);
    CMarkup* GetMarkup() { return &m_xml; }
    CDuiString GetLastErrorMessage() const { return m_xml.GetLastErrorMessage(); }

    /// Applies a layout again to the controls that exist: every element with
    /// a name re-applies its attributes to the control of that name, an
    /// element without one to the control the build made of it (the child at
    /// its place in the container of its parent element, when that control is
    /// of the element's class); Window, Font and Default elements are applied
    /// again; nothing is created.
    void _ReParse(CMarkupNode* pRoot, CPaintManagerUI* pManager);
    /// _ReParse of a layout file; false when it cannot be read.
    bool ReParseFile(LPCTSTR xmlFile, CPaintManagerUI* pManager);

    /// Makes a class name known to every builder (menus register theirs).
    static void RegisterControl(LPCTSTR className, Factory factory);
    /// A control of a built-in or registered class; NULL when unknown.
    static CControlUI* CreateBuiltin(LPCTSTR className);

private:
    CControlUI* _Parse(CMarkupNode* parent, CControlUI* pParent, CPaintManagerUI* pManager);
    void ApplyWindowNode(CMarkupNode& node, CPaintManagerUI* pManager);
    // _ReParse of one element; `match` is the control made of it when it has
    // no name (null when unknown).
    void ReParseElement(CMarkupNode& node, CPaintManagerUI* pManager, CControlUI* match);
    // The child elements of `parent`, matched in order with the children of
    // `container` from `index` on (an Include stands for the elements of its file).
    void ReParseChildren(CMarkupNode& parent, CPaintManagerUI* pManager, CControlUI* container, int& index);
    void ReParseInclude(CMarkupNode& node, CPaintManagerUI* pManager, CControlUI* container, int& index);

    CMarkup m_xml;
    IDialogBuilderCallback* m_pCallback = nullptr;
    int m_depth = 0;
};

}  // namespace DuiLib
