#pragma once
// CResourceManager: texts of resource-text controls by id, asked from the
// current IQueryControlText provider.
#include "ui/UIBase.h"

namespace DuiLib {

/// Process-wide text table. A text id is shown as the provider's answer;
/// when the provider answers NULL the previous text stays (the id itself at
/// first). ReloadText asks again for every known id and repaints.
class CResourceManager {
public:
    static CResourceManager* GetInstance();

    void SetTextQueryInterface(IQueryControlText* pInterface) { m_pQuerypInterface = pInterface; }
    IQueryControlText* GetTextQueryInterface() const { return m_pQuerypInterface; }
    /// The text for an id; a new id is registered and asked once.
    LPCTSTR GetText(LPCTSTR lpstrId, LPCTSTR lpstrType = nullptr);
    void ReloadText();
    /// Forgets every id (tests).
    void ResetTextMap();

private:
    CResourceManager() = default;
    IQueryControlText* m_pQuerypInterface = nullptr;
    std::map<std::wstring, std::wstring> m_texts;
};

}  // namespace DuiLib
