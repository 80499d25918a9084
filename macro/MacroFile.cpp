// The macro file macroConfig.json: loading, saving, the document-side edits,
// the rebuild from memory and the reset to the factory file.
#include "macro/MacroJson.h"
#include "macro/MacroStore.h"

#include "base/FileAside.h"
#include "base/JsonGuard.h"
#include "base/Trace.h"

#include <windows.h>

using nlohmann::json;

namespace {

const char* const kGroups = "MacroGrpInfo";
// GroupFromJson and GroupToJson spell this key out as a literal, so a change here has to be made
// there too.
const char* const kMacros = "MacroInfo";

void Debug(const std::string& text)
{
    Trace(text + "\n");
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Keeps the readable groups and macros of a parsed document and removes the
// others from it; returns how many were removed.
size_t DropDamaged(json& doc, std::vector<MacroGroup>& groups)
{
    size_t dropped = 0;
    // The index operator would add a missing key, so callers first make sure that the group list
    // exists and is an array.
    json& list = doc[kGroups];
    // The index advances only past a group that stays. With groups A, bad, C, erasing index 1
    // moves C into its place, and the next pass reads index 1 again.
    for (size_t g = 0; g < list.size();) {
        json& group = list[g];
        MacroGroup read;
        try {
            read = GroupFromJson(group);
        } catch (const std::exception& e) {
            Debug(e.what());
            // The group's own keys decide whether it stays; macros that fail
            // are left out one by one.
            try {
                json bare = group;
                // Erasing a key from a value that is not an object throws as well, so such an
                // element lands in the catch below and is dropped as a whole group.
                bare.erase(kMacros);
                read = GroupFromJson(bare);
            } catch (const std::exception&) {
                list.erase(g);
                ++dropped;
                continue;
            }
            // The group read without this key but not with it, so the key is present and holds
            // what failed.
            json& macros = group[kMacros];
            if (!macros.is_array()) {
                // A macro list of the wrong kind counts as one removal, and the group stays with
                // no macros.
                group.erase(kMacros);
                ++dropped;
            } else {
                for (size_t m = 0; m < macros.size();) {
                    try {
                        read.macros.push_back(MacroFromJson(macros[m]));
                        ++m;
                    } catch (const std::exception&) {
                        macros.erase(m);
                        ++dropped;
                    }
                }
            }
        }
        // Each kept group is added in the same pass that leaves it in the list, so index g means
        // the same group in both. DocGroup and DocMacro look groups and macros up by index and
        // depend on this.
        groups.push_back(std::move(read));
        ++g;
    }
    return dropped;
}

} // namespace

MacroLoadResult MacroStore::LoadMacroConfig()
{
    json doc;
    std::string error;
    if (!FileExists(m_configPath) || !m_configRead.Take(m_configPath, doc, error, false, MacroConfigLimits())) {
        // The comparison needs the reader's exact wording. With any other text, a file that merely
        // could not be opened would be treated as damaged, moved aside and its groups cleared.
        if (!FileExists(m_configPath) || error == "file cannot be opened") {
            // Nothing to read: the groups and the document stay as they were.
            return m_lastLoad = MacroLoadResult::Missing;
        }
        // A discarded value marks every kind of damage from here on; the two shape checks below
        // use the same mark, so one branch handles them all.
        doc = json::value_t::discarded;  // does not parse or is too large
    }
    // A file holding just null is accepted as a document without groups; DocInsertGroup turns it
    // into an object when the first group is added.
    if (!doc.is_discarded() && !doc.is_null() && !doc.is_object())
        doc = json::value_t::discarded;
    if (!doc.is_discarded() && doc.is_object() && doc.contains(kGroups) && !doc[kGroups].is_array())
        doc = json::value_t::discarded;

    if (doc.is_discarded()) {
        Debug(error.empty() ? "macro file is not an object of groups" : error);
        // Moved aside so that no later save can overwrite what the user had.
        const bool kept = MoveFileAside(m_configPath);
        m_doc = json::object();
        m_groups.clear();
        m_scratch.clear();
        // If the move failed, the damaged file is still at the config path, and this flag makes
        // SaveMacroConfig refuse to write over it.
        m_saveBlocked = !kept;
        m_platform->ShowError(nullptr, m_errorTitle, m_notices.fileDamaged, m_okText);
        return m_lastLoad = MacroLoadResult::Damaged;
    }

    // Groups are collected in a local list, and the members are replaced together once reading is
    // over. A document without a group list gives an empty list and still counts as loaded.
    std::vector<MacroGroup> groups;
    size_t dropped = 0;
    if (doc.is_object() && doc.contains(kGroups))
        dropped = DropDamaged(doc, groups);
    m_doc = std::move(doc);
    m_groups = std::move(groups);
    m_scratch.clear();
    m_saveBlocked = false;
    if (dropped == 0)
        return m_lastLoad = MacroLoadResult::Loaded;

    // The file as it was is kept before the repaired document replaces it.
    if (!CopyFileW(m_configPath.c_str(), DamagedPath().c_str(), FALSE)) {
        // Without the copy, the file on disk is the sole record of the removed parts, so the
        // repaired document stays in memory and saving is blocked.
        m_saveBlocked = true;
    } else {
        SaveMacroConfig();
    }
    m_platform->ShowError(nullptr, m_errorTitle, m_notices.fileRepaired, m_okText);
    return m_lastLoad = MacroLoadResult::Repaired;
}

void MacroStore::PreloadMacroConfig()
{
    m_configRead.Start(m_configPath, false, MacroConfigLimits());
}

bool MacroStore::SaveMacroConfig()
{
    // What gets written is m_doc, not m_groups, so an edit must reach the document before this
    // call. A blocked save ends here before the file is touched.
    if (m_saveBlocked || !WriteFileWhole(m_configPath, MacroFileText(m_doc))) {
        m_platform->ShowError(nullptr, m_errorTitle, m_notices.saveFailed, m_okText);
        return false;
    }
    return true;
}

json* MacroStore::DocGroup(int g)
{
    if (!m_doc.is_object() || g < 0)
        return nullptr;
    // Lookup goes through find because the index operator would add an empty group list to the
    // document. The pointer returned points into m_doc and must not be kept across insertions or a
    // reload.
    const auto list = m_doc.find(kGroups);
    if (list == m_doc.end() || !list->is_array() || static_cast<size_t>(g) >= list->size())
        return nullptr;
    json& group = (*list)[static_cast<size_t>(g)];
    return group.is_object() ? &group : nullptr;
}

json* MacroStore::DocMacro(int g, int m)
{
    json* group = DocGroup(g);
    if (!group || m < 0)
        return nullptr;
    const auto list = group->find(kMacros);
    if (list == group->end() || !list->is_array() || static_cast<size_t>(m) >= list->size())
        return nullptr;
    json& macro = (*list)[static_cast<size_t>(m)];
    return macro.is_object() ? &macro : nullptr;
}

// Takes the values from m_current, whatever g and m are, and replaces three keys; the others, such
// as BindKeys, stay as the document has them. A failed write does not undo the change in memory.
bool MacroStore::SaveMacroToJson(int g, int m)
{
    json* macro = DocMacro(g, m);
    if (!macro) {
        Debug("macro to save is not in the document");
        return false;
    }
    (*macro)["MacroName"] = NameToJson(m_current.name);
    (*macro)["MacroGuid"] = TextToJson(m_current.guid);
    (*macro)["macData"] = MacroDataToJson(m_current.data);
    return SaveMacroConfig();
}

namespace {

// Inserts value at position of the array (appends when position is past it).
void InsertAt(json& array, int position, json value)
{
    // In an array of three, position 1 inserts before the second element, while 3 or -1 appends.
    // An empty or null array also takes the append path, and push_back turns null into an array.
    if (position >= 0 && static_cast<size_t>(position) < array.size())
        array.insert(array.begin() + position, std::move(value));
    else
        array.push_back(std::move(value));
}

} // namespace

json NewGroupObject(const std::wstring& guid, const std::wstring& name)
{
    return {{"GrpGuid", TextToJson(guid)}, {"GrpName", NameToJson(name)}};
}

json NewMacroObject(const MacroRecord& record)
{
    return {{"BindKeys", record.bindKeys},
            {"MacroGuid", TextToJson(record.guid)},
            {"MacroName", NameToJson(record.name)},
            {"macData", MacroDataToJson(record.data)}};
}

bool MacroStore::DocInsertGroup(json group, int position)
{
    if (m_doc.is_null())
        m_doc = json::object();
    // The contains test comes first so that a refused call does not leave a new key behind.
    if (!m_doc.is_object() || (m_doc.contains(kGroups) && !m_doc[kGroups].is_array())) {
        Debug("macro document holds no group list");
        return false;
    }
    InsertAt(m_doc[kGroups], position, std::move(group));
    return true;
}

bool MacroStore::DocInsertMacro(int g, json macro, int position)
{
    json* group = DocGroup(g);
    if (!group || (group->contains(kMacros) && !(*group)[kMacros].is_array())) {
        Debug("group of the new macro is not in the document");
        return false;
    }
    // A group without a macro list gets one here: the index operator adds a null, which InsertAt
    // makes an array.
    InsertAt((*group)[kMacros], position, std::move(macro));
    return true;
}

bool MacroStore::AddGroupToJson(const std::pair<std::wstring, std::wstring>& guidAndName, int position)
{
    return DocInsertGroup(NewGroupObject(guidAndName.first, guidAndName.second), position) && SaveMacroConfig();
}

// Changes the document in memory but not the file. Keys that GroupToJson does not write are lost,
// and with no groups the result is an empty object, which LoadMacroConfig accepts.
void MacroStore::RebuildMacroJson()
{
    m_doc = json::object();
    if (m_groups.empty())
        return;
    json& list = m_doc[kGroups] = json::array();
    for (const MacroGroup& group : m_groups)
        list.push_back(GroupToJson(group));
}

namespace {

// The factory file as a document every group and macro of which reads.
bool ReadWholeMacroFile(const std::wstring& path, json& doc)
{
    std::string error;
    if (!ReadJsonFileGuarded(path, doc, error, false, MacroConfigLimits()) || !doc.is_object() ||
        (doc.contains(kGroups) && !doc[kGroups].is_array())) {
        Debug("factory macro file refused: " + (error.empty() ? std::string("not an object of groups") : error));
        return false;
    }
    // DropDamaged edits what it is given, so it runs on a copy; here it serves as a test, and its
    // groups are thrown away.
    json copy = doc;
    std::vector<MacroGroup> groups;
    if (doc.contains(kGroups) && DropDamaged(copy, groups) != 0) {
        Debug("factory macro file refused: damaged groups or macros");
        return false;
    }
    return true;
}

} // namespace

bool MacroStore::ResetMacroConfig()
{
    // Opening the file tests that it exists and can be read. If it cannot be opened, the other
    // branch resets by removing the groups.
    HANDLE factory = CreateFileW(m_resetPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (factory != INVALID_HANDLE_VALUE) {
        CloseHandle(factory);
        // A damaged factory file replaces nothing.
        json doc;
        if (!ReadWholeMacroFile(m_resetPath, doc)) {
            m_platform->ShowError(nullptr, m_errorTitle, m_notices.factoryDamaged, m_okText);
            return false;
        }
        // The backup must exist before anything is replaced.
        if (FileExists(m_configPath) && !CopyFileW(m_configPath.c_str(), BackupPath().c_str(), FALSE)) {
            m_platform->ShowError(nullptr, m_errorTitle, m_notices.resetFailed, m_okText);
            return false;
        }
        if (!WriteFileWhole(m_configPath, MacroFileText(doc))) {
            m_platform->ShowError(nullptr, m_errorTitle, m_notices.saveFailed, m_okText);
            return false;
        }
        m_saveBlocked = false;
    } else {
        // This backup comes from the document in memory, whereas the branch above copies the file
        // on disk.
        if (!WriteFileWhole(BackupPath(), MacroFileText(m_doc))) {
            m_platform->ShowError(nullptr, m_errorTitle, m_notices.resetFailed, m_okText);
            return false;
        }
        // Just the group list goes; other top-level keys survive the reset.
        if (m_doc.is_object())
            m_doc.erase(kGroups);
        // SaveMacroConfig refuses while this flag is set, so it has to be cleared first.
        m_saveBlocked = false;
        if (!SaveMacroConfig())
            return false;
    }
    LoadMacroConfig();
    return true;
}
