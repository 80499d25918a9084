/*
 * Turns XML markup into a tree of controls, and applies markup again to a tree that already
 * exists. Building starts in the Create overloads, which load the markup, hand a Window root's
 * settings to the paint manager and let _Parse make controls recursively, first from the class
 * registry and then from the callback. Reapplying creates nothing: it finds controls by name, or
 * by counting through the children of a container in step with the elements. Both walks open a
 * nested builder for an Include and pass it a raised m_depth, which bounds the nesting.
 */
#include "ui/UIDlgBuilder.h"

#include <map>

#include "ui/UIButton.h"
#include "ui/UIColorPalette.h"
#include "ui/UICombo.h"
#include "ui/UIEdit.h"
#include "ui/UIGifAnim.h"
#include "ui/UIList.h"
#include "ui/UIManager.h"
#include "ui/UIProgress.h"
#include "ui/UITreeView.h"

namespace DuiLib {

using namespace ui_parse;

namespace {

// The outermost builder has depth 0 and each nested one adds 1, so an Include met at depth 16 is
// ignored.
constexpr int kMaxIncludeDepth = 16;

// Filled on first use, so a class registered during static initialization already finds the
// built-in names in place. Keys are stored in lower case; a lookup has to lower its key as well or
// it misses.
std::map<std::wstring, CDialogBuilder::Factory>& Registry() {
    static std::map<std::wstring, CDialogBuilder::Factory> registry = [] {
        std::map<std::wstring, CDialogBuilder::Factory> r;
        auto add = [&r](const wchar_t* name, CDialogBuilder::Factory f) {
            CDuiString key(name);
            key.MakeLower();
            r[key.str()] = std::move(f);
        };
        add(L"Control", [] { return new CControlUI; });
        add(L"Container", [] { return new CContainerUI; });
        add(L"VerticalLayout", [] { return new CVerticalLayoutUI; });
        add(L"HorizontalLayout", [] { return new CHorizontalLayoutUI; });
        add(L"TabLayout", [] { return new CTabLayoutUI; });
        add(L"Label", [] { return new CLabelUI; });
        add(L"Text", [] { return new CTextUI; });
        add(L"Button", [] { return new CButtonUI; });
        add(L"Option", [] { return new COptionUI; });
        add(L"CheckBox", [] { return new CCheckBoxUI; });
        add(L"Edit", [] { return new CEditUI; });
        add(L"Combo", [] { return new CComboUI; });
        add(L"List", [] { return new CListUI; });
        add(L"ListElement", [] { return new CListLabelElementUI; });
        add(L"ListLabelElement", [] { return new CListLabelElementUI; });
        add(L"ListContainerElement", [] { return new CListContainerElementUI; });
        add(L"TreeView", [] { return new CTreeViewUI; });
        add(L"TreeNode", [] { return new CTreeNodeUI; });
        add(L"Progress", [] { return new CProgressUI; });
        add(L"Slider", [] { return new CSliderUI; });
        add(L"ScrollBar", [] { return new CScrollBarUI; });
        add(L"ColorPalette", [] { return new CColorPaletteUI; });
        add(L"GifAnim", [] { return new CGifAnimUI; });
        return r;
    }();
    return registry;
}

// Elements that never become controls. Both walks skip them, and ReParseChildren does not count
// them, because they take no place among a container's children.
bool IsResourceElement(const CDuiString& name) {
    return name.CompareNoCase(L"Font") == 0 || name.CompareNoCase(L"Default") == 0 ||
           name.CompareNoCase(L"Image") == 0 || name.CompareNoCase(L"Window") == 0;
}

// The id and the default flag are independent: one element can register a numbered font, set the
// default font, or do both.
void ApplyFont(CMarkupNode& node, CPaintManagerUI* pm) {
    if (!pm) return;
    CDuiString idText = node.GetAttributeValue(L"id");
    CDuiString name = node.GetAttributeValue(L"name");
    int size = ParseInt(node.GetAttributeValue(L"size"));
    bool bold = ParseBool(node.GetAttributeValue(L"bold"));
    bool underline = ParseBool(node.GetAttributeValue(L"underline"));
    bool italic = ParseBool(node.GetAttributeValue(L"italic"));
    if (size <= 0) size = 12;
    if (!idText.IsEmpty()) pm->AddFont(ParseInt(idText), name, size, bold, underline, italic);
    if (ParseBool(node.GetAttributeValue(L"default"))) pm->SetDefaultFont(name, size, bold, underline, italic);
}

// Attributes are applied in markup order, so when two touch the same setting the later one wins.
// The reapply passes skipName because a named control was just found by that name.
void ApplyAttributes(CMarkupNode& node, CControlUI* c, bool skipName) {
    int n = node.GetAttributeCount();
    for (int i = 0; i < n; ++i) {
        CDuiString name = node.GetAttributeName(i);
        if (skipName && name.CompareNoCase(L"name") == 0) continue;
        c->SetAttribute(name, node.GetAttributeValue(i));
    }
}

}  // namespace

// Replaces an entry of the same name, built-in ones included; names that differ only in case share
// one entry.
void CDialogBuilder::RegisterControl(LPCTSTR className, Factory factory) {
    CDuiString key(className);
    key.MakeLower();
    Registry()[key.str()] = std::move(factory);
}

// Each call runs the factory and returns a new control, which the caller owns until a container
// accepts it.
CControlUI* CDialogBuilder::CreateBuiltin(LPCTSTR className) {
    CDuiString key(className);
    key.MakeLower();
    auto it = Registry().find(key.str());
    return it == Registry().end() ? nullptr : it->second();
}

CControlUI* CDialogBuilder::Create(LPCTSTR xml, LPCTSTR, IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager,
                                   CControlUI* pParent) {
    if (!xml || !*xml) return nullptr;
    // Only the very first character decides, so XML text with a space before its '<' is taken for
    // a file name.
    bool ok = (*xml == L'<') ? m_xml.Load(xml) : m_xml.LoadFromFile(xml);
    if (!ok) return nullptr;
    return Create(pCallback, pManager, pParent);
}

void CDialogBuilder::ApplyWindowNode(CMarkupNode& root, CPaintManagerUI* pm) {
    if (!pm) return;
    int n = root.GetAttributeCount();
    for (int i = 0; i < n; ++i) {
        CDuiString name = root.GetAttributeName(i), value = root.GetAttributeValue(i);
        // Every attribute is handed to the manager as text, known or not; those recognized below
        // are also parsed and applied.
        pm->AddWindowAttribute(name, value);
        if (name.CompareNoCase(L"size") == 0) {
            SIZE s = ParseSize(value);
            pm->SetInitSize(s.cx, s.cy);
        } else if (name.CompareNoCase(L"caption") == 0) {
            RECT rc = ParseRect(value);
            pm->SetCaptionRect(rc);
        } else if (name.CompareNoCase(L"sizebox") == 0) {
            RECT rc = ParseRect(value);
            pm->SetSizeBox(rc);
        } else if (name.CompareNoCase(L"roundcorner") == 0) {
            SIZE s = ParseSize(value);
            pm->SetRoundCorner(s.cx, s.cy);
        } else if (name.CompareNoCase(L"mininfo") == 0) {
            SIZE s = ParseSize(value);
            pm->SetMinInfo(s.cx, s.cy);
        } else if (name.CompareNoCase(L"maxinfo") == 0) {
            SIZE s = ParseSize(value);
            pm->SetMaxInfo(s.cx, s.cy);
        }
    }
    // Runs before _Parse makes any control, so the Default lists are registered by the time
    // controls ask for them. Only direct children of the Window element are looked at.
    for (CMarkupNode child = root.GetChild(); child.IsValid(); child = child.GetSibling()) {
        CDuiString name = child.GetName();
        if (name.CompareNoCase(L"Font") == 0) ApplyFont(child, pm);
        else if (name.CompareNoCase(L"Default") == 0)
            pm->AddDefaultAttributeList(child.GetAttributeValue(L"name"), child.GetAttributeValue(L"value"));
    }
}

// Works on markup already held in m_xml. The callback is kept in a member so that _Parse can also
// pass it to the builders of included files.
CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* pCallback, CPaintManagerUI* pManager, CControlUI* pParent) {
    m_pCallback = pCallback;
    CMarkupNode root = m_xml.GetRoot();
    if (!root.IsValid()) return nullptr;
    if (root.GetName().CompareNoCase(L"Window") == 0) {
        ApplyWindowNode(root, pManager);
        return _Parse(&root, pParent, pManager);
    }
    // A layout fragment: the root element itself is the control.
    CMarkupNode holder = root.GetParent();
    // _Parse visits only the children of the node it gets, so it needs the parent to reach the
    // root element itself.
    return _Parse(&holder, pParent, pManager);
}

// Returns the first control kept at this level, or null. The recursive call ignores that result,
// since the children have already been added to their parent by then.
CControlUI* CDialogBuilder::_Parse(CMarkupNode* pRoot, CControlUI* pParent, CPaintManagerUI* pManager) {
    CControlUI* pReturn = nullptr;
    for (CMarkupNode node = pRoot->GetChild(); node.IsValid(); node = node.GetSibling()) {
        CDuiString cls = node.GetName();
        if (IsResourceElement(cls)) continue;
        if (cls.CompareNoCase(L"Include") == 0) {
            if (m_depth >= kMaxIncludeDepth) continue;  // include cycles end here
            CDuiString source = node.GetAttributeValue(L"source");
            // Without a count the file is built once; count="3" adds three copies in a row, and
            // zero or less adds none.
            int count = node.HasAttribute(L"count") ? ParseInt(node.GetAttributeValue(L"count")) : 1;
            for (int i = 0; i < count; ++i) {
                // A builder holds one document, so loading the included file into this one would
                // replace the markup being walked.
                CDialogBuilder sub;
                sub.m_depth = m_depth + 1;
                CControlUI* c = sub.Create(source, nullptr, m_pCallback, pManager, pParent);
                if (!pReturn) pReturn = c;
            }
            continue;
        }
        CControlUI* pControl = CreateBuiltin(cls);
        // The callback is asked only for names the registry lacks, so it cannot override a
        // registered class.
        if (!pControl && m_pCallback) pControl = m_pCallback->CreateControl(cls);
        if (!pControl) continue;  // unknown class: skipped with its children

        // Defaults go first so that the element's own attributes, applied next, override them.
        if (pManager) {
            if (LPCTSTR defaults = pManager->GetDefaultAttributeList(cls)) pControl->ApplyAttributeList(defaults);
        }
        ApplyAttributes(node, pControl, false);
        // The subtree is complete before the control is added to its own parent.
        if (node.HasChildren()) _Parse(&node, pControl, pManager);

        if (pParent) {
            auto* container = static_cast<IContainerUI*>(pParent->GetInterface(L"IContainer"));
            // Ownership passes to the container only when Add succeeds. Otherwise the control is
            // deleted here, and the continue keeps the dead pointer from becoming the return
            // value.
            if (!container || !container->Add(pControl)) {
                delete pControl;
                continue;
            }
        }
        if (!pReturn) pReturn = pControl;
    }
    return pReturn;
}

// There is no container at the top, so a root control without a name is left unchanged; named
// elements inside it are still found through the manager.
void CDialogBuilder::_ReParse(CMarkupNode* pRoot, CPaintManagerUI* pManager) {
    if (!pRoot || !pRoot->IsValid() || !pManager) return;
    CDuiString cls = pRoot->GetName();
    int index = 0;
    if (cls.CompareNoCase(L"Window") == 0) {
        ApplyWindowNode(*pRoot, pManager);
        ReParseChildren(*pRoot, pManager, nullptr, index);
    } else if (cls.CompareNoCase(L"Include") == 0) {
        ReParseInclude(*pRoot, pManager, nullptr, index);
    } else if (!IsResourceElement(cls)) {
        ReParseElement(*pRoot, pManager, nullptr);
    }
}

void CDialogBuilder::ReParseElement(CMarkupNode& node, CPaintManagerUI* pManager, CControlUI* match) {
    CDuiString cls = node.GetName();
    CDuiString name = node.GetAttributeValue(L"name");
    // A name is looked up in the whole manager and beats the position, so a named control is found
    // even after it has moved to another container.
    CControlUI* c = name.IsEmpty() ? match : pManager->FindControl(name);
    // Children may have been added or removed since the build, so the control at this place can be
    // of another class. Dropping it also leaves its unnamed child elements without a match.
    if (c && name.IsEmpty() && !c->GetInterface(cls)) c = nullptr;  // not the control made of it
    if (c) {
        // Same order as in _Parse, so an element's own attributes again win over the defaults.
        if (LPCTSTR defaults = pManager->GetDefaultAttributeList(cls)) c->ApplyAttributeList(defaults);
        ApplyAttributes(node, c, true);
    }
    int index = 0;
    ReParseChildren(node, pManager, c, index);
}

// The index is passed by reference so that included elements advance the same count. With a
// Button, an Include with count="2" of a one-Label fragment, and an Edit, the Button is child 0,
// the Labels are 1 and 2, and the Edit is 3.
void CDialogBuilder::ReParseChildren(CMarkupNode& parent, CPaintManagerUI* pManager, CControlUI* container,
                                     int& index) {
    auto* items = container ? static_cast<IContainerUI*>(container->GetInterface(L"IContainer")) : nullptr;
    for (CMarkupNode child = parent.GetChild(); child.IsValid(); child = child.GetSibling()) {
        CDuiString cls = child.GetName();
        if (IsResourceElement(cls)) continue;
        if (cls.CompareNoCase(L"Include") == 0) {
            ReParseInclude(child, pManager, container, index);
            continue;
        }
        CControlUI* match = items ? items->GetItemAt(index) : nullptr;
        // Named elements are counted too, since they hold a place in the container although they
        // are matched by name.
        ++index;
        ReParseElement(child, pManager, match);
    }
}

// Follows the Include handling of _Parse, with the same depth limit and count rule, so the
// positions line up with what was built. The nested builder needs no callback because nothing is
// created.
void CDialogBuilder::ReParseInclude(CMarkupNode& node, CPaintManagerUI* pManager, CControlUI* container,
                                    int& index) {
    if (m_depth >= kMaxIncludeDepth) return;  // include cycles end here
    int count = node.HasAttribute(L"count") ? ParseInt(node.GetAttributeValue(L"count")) : 1;
    for (int i = 0; i < count; ++i) {
        CDialogBuilder sub;
        sub.m_depth = m_depth + 1;
        if (!sub.m_xml.LoadFromFile(node.GetAttributeValue(L"source"))) return;
        CMarkupNode root = sub.m_xml.GetRoot();
        if (root.GetName().CompareNoCase(L"Window") == 0) {
            sub.ApplyWindowNode(root, pManager);
            sub.ReParseChildren(root, pManager, container, index);
        } else {
            // A layout fragment: the root element itself is the control.
            CMarkupNode holder = root.GetParent();
            sub.ReParseChildren(holder, pManager, container, index);
        }
    }
}

// Replaces the markup this builder held. True means only that the file was loaded; with a null
// manager _ReParse then does nothing.
bool CDialogBuilder::ReParseFile(LPCTSTR xmlFile, CPaintManagerUI* pManager) {
    if (!m_xml.LoadFromFile(xmlFile)) return false;
    CMarkupNode root = m_xml.GetRoot();
    _ReParse(&root, pManager);
    return true;
}

}  // namespace DuiLib
