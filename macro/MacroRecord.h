#pragma once
// One macro with its bindings, a named group of macros, and one step as the
// step list shows it.
#include "macro/MacroData.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One device button bound to a macro.
struct BindKeyEntry {
    std::wstring config;   // "MouseProfile<n>", n the 1-based key map
    std::wstring keyName;  // display name of the button
};

class MacroRecord {
public:
    MacroRecord() = default;
    MacroRecord(const MacroRecord&) = default;
    MacroRecord& operator=(const MacroRecord&) = default;
    // Moving copies the strings and the data and takes the binding map over;
    // the source keeps its strings and data and is left with an empty map.
    MacroRecord(MacroRecord&& other) noexcept;
    MacroRecord& operator=(MacroRecord&& other) noexcept;

    std::wstring guid;  // upper-case 8-4-4-4-12 without braces
    std::wstring name;
    MacroData data;
    int32_t bindKeys = 0;  // how many device buttons are bound to it
    std::map<std::wstring, std::vector<BindKeyEntry>> bindKeysInfo;  // by device name
};

struct MacroGroup {
    MacroGroup() = default;
    MacroGroup(const std::wstring& groupGuid, const std::wstring& groupName,
               const std::vector<MacroRecord>& records)
        : guid(groupGuid), name(groupName), macros(records)
    {
    }

    std::wstring guid;
    std::wstring name;
    std::vector<MacroRecord> macros;  // in display order
};

// One step as the step list and the step editor see it.
struct StepView {
    int32_t code = 0;   // macVal
    std::wstring text;  // display text
    int32_t state = 0;  // macSta
    int32_t delay = 0;  // macDly, ms
};
