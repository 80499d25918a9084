#pragma once
// Small macro fixtures: step blocks, macro objects and files written as the
// test gives them.
#include "macro/MacroJson.h"
#include "macro/MacroRecord.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>

struct TestStep {
    uint8_t code;
    uint8_t state;
    uint32_t delay;
    uint16_t x = 0;
    uint16_t y = 0;
};

inline MacroData MakeBlock(std::initializer_list<TestStep> steps, uint8_t rptType = 0, uint16_t macRpt = 1)
{
    MacroData data;
    data.rptType = rptType;
    data.macRpt = macRpt;
    for (const TestStep& s : steps) {
        data.macVal[data.num] = s.code;
        data.macSta[data.num] = s.state;
        data.macDly[data.num] = s.delay;
        data.extVal[data.num] = {s.x, s.y};
        ++data.num;
    }
    return data;
}

inline MacroRecord MakeMacro(const std::wstring& guid, const std::wstring& name,
                             std::initializer_list<TestStep> steps = {})
{
    MacroRecord record;
    record.guid = guid;
    record.name = name;
    record.data = MakeBlock(steps);
    return record;
}

inline MacroGroup MakeGroup(const std::wstring& guid, const std::wstring& name,
                            std::initializer_list<MacroRecord> macros = {})
{
    return MacroGroup(guid, name, std::vector<MacroRecord>(macros));
}

// A document of macroConfig.json holding the groups.
inline nlohmann::json MakeDocument(std::initializer_list<MacroGroup> groups)
{
    nlohmann::json doc = nlohmann::json::object();
    for (const MacroGroup& group : groups)
        doc["MacroGrpInfo"].push_back(GroupToJson(group));
    return doc;
}
