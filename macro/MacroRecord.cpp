/*
 * Defines how a macro record is moved: just the binding map changes hands, and it is cleared
 * explicitly because std::move alone does not promise an empty source.
 */
#include "macro/MacroRecord.h"

MacroRecord::MacroRecord(MacroRecord&& other) noexcept
    : guid(other.guid),
      name(other.name),
      data(other.data),
      bindKeys(other.bindKeys),
      bindKeysInfo(std::move(other.bindKeysInfo))
{
    other.bindKeysInfo.clear();
}

MacroRecord& MacroRecord::operator=(MacroRecord&& other) noexcept
{
    // Without this test a self-move would clear the record's own bindings.
    if (this != &other) {
        guid = other.guid;
        name = other.name;
        data = other.data;
        bindKeys = other.bindKeys;
        bindKeysInfo = std::move(other.bindKeysInfo);
        other.bindKeysInfo.clear();
    }
    return *this;
}
