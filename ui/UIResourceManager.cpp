/*
 * Answers text lookups from a map of id to text that fills as ids are first asked for. ReloadText
 * rewrites the entries in place, then has each paint manager lay out and repaint.
 */
#include "ui/UIResourceManager.h"

#include "ui/UIManager.h"

namespace DuiLib {

CResourceManager* CResourceManager::GetInstance() {
    static CResourceManager instance;
    return &instance;
}

LPCTSTR CResourceManager::GetText(LPCTSTR lpstrId, LPCTSTR lpstrType) {
    if (!lpstrId) return L"";
    auto it = m_texts.find(lpstrId);
    if (it == m_texts.end()) {
        std::wstring text = lpstrId;
        if (m_pQuerypInterface) {
            LPCTSTR answer = m_pQuerypInterface->QueryControlText(lpstrId, lpstrType);
            if (answer) text = answer;
        }
        it = m_texts.emplace(lpstrId, text).first;
    }
    // Points into the map's own string, so it holds only until ReloadText rewrites the entry or
    // ResetTextMap clears the map.
    return it->second.c_str();
}

void CResourceManager::ReloadText() {
    if (m_pQuerypInterface) {
        for (auto& [id, text] : m_texts) {
            // The type given to GetText is not stored, so a reload asks with null.
            LPCTSTR answer = m_pQuerypInterface->QueryControlText(id.c_str(), nullptr);
            if (answer) text = answer;
        }
    }
    CStdPtrArray* managers = CPaintManagerUI::GetPaintManagers();
    for (int i = 0; i < managers->GetSize(); ++i) {
        auto* pm = static_cast<CPaintManagerUI*>(managers->GetAt(i));
        pm->NeedUpdate();
        pm->Invalidate();
    }
}

void CResourceManager::ResetTextMap() { m_texts.clear(); }

}  // namespace DuiLib
