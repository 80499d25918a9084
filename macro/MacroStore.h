#pragma once
// The macro groups of macroConfig.json with their file, editing and
// recording operations. Owned by the macro page; everything runs on the UI
// thread. The store shows nothing itself: dialogs, boxes, GUIDs, the clock and
// the keyboard hook go through its MacroPlatform.
//
// Memory (m_groups) and the document (m_doc) always hold the same groups and
// macros in the same order, so a memory index is also the document index.
// Every edit changes both and writes the whole file before it returns.
#include "base/FileAside.h"
#include "base/JsonFileRead.h"
#include "macro/MacroData.h"
#include "macro/MacroPlatform.h"
#include "macro/MacroRecord.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The keys held while a recording runs (at most nine at once).
class MacVkAndText {
public:
    static constexpr int kMaxHeld = 9;
    virtual ~MacVkAndText() = default;

    int32_t heldCount = 0;
    int32_t heldScanCodes[kMaxHeld] = {};  // oldest first
};

// Loop option names of the macro page, as SetLoopMode takes them.
extern const wchar_t* const kLoopOptionUntilRelease;  // "opt_Macro_CycleUntilRelease"
extern const wchar_t* const kLoopOptionUntilClick;    // "opt_Macro_CycleUntilClick"
extern const wchar_t* const kLoopOptionTimes;         // "opt_Macro_CycleTimes"

// Answers of MacroStore::RecordKeyEvent besides a key name.
extern const wchar_t* const kRecordRefused;  // "Error": nothing recorded
extern const wchar_t* const kRecordOver;     // "Over": recorded, stop recording

// How the last LoadMacroConfig went.
enum class MacroLoadResult {
    Loaded,     // the file was read whole
    Missing,    // no file (or it cannot be opened): no groups
    Damaged,    // the file does not parse or is too large: it was moved
                // aside to macroConfig.json.bad and the store is empty
    Repaired,   // damaged groups or macros were left out; the file as it was
                // is kept as macroConfig.json.bad and the rest was saved
};

// Texts of the store's own notices, in English until the page hands in the
// language's ([Macro] MacroFileDamaged, MacroFileRepaired, MacroSaveErr,
// MacroExportErr, MacroResetErr, MacroLocked, RecordHookErr; the caption and
// the texts of the plain boxes are fixed; the four language texts of the
// import box are members below).
struct MacroStoreNotices {
    std::wstring caption = L"提示框";  // caption of the plain boxes
    std::wstring deleteFromEmpty = L" DeleteMacro  !";
    std::wstring stepLimit = L" More than limit!";
    std::wstring fileDamaged = L"The macro file could not be read. It was kept as macroConfig.json.bad and the macros start empty.";
    std::wstring fileRepaired = L"Damaged macros in the macro file were left out. The file as it was is kept as macroConfig.json.bad.";
    std::wstring saveFailed = L"The macro file could not be saved.";
    std::wstring exportFailed = L"The macro group could not be exported.";
    std::wstring guidFailed = L"generate guid failed!";
    std::wstring resetFailed = L"The macro file could not be backed up; nothing was reset.";
    std::wstring factoryDamaged = L"The default macro file is damaged. Your macros were kept.";
    std::wstring locked = L"Steps cannot be added: the imported legacy macros are locked.";
    std::wstring hookFailed = L"Recording could not start: the keyboard cannot be watched.";
};

class MacroStore {
public:
    MacroStore() = default;

    // ---- Language and platform ------------------------------------------

    // Language texts "Error", "ImportErr", "MessageOK", "MessageCancel",
    // copied in by the macro page whenever the language changes.
    std::wstring m_errorTitle = L"Error";
    std::wstring m_importErrText = L"ImportErr";
    std::wstring m_okText = L"OK";
    std::wstring m_cancelText = L"Cancel";
    MacroStoreNotices m_notices;

    // The platform the store uses; the Windows one unless a test or the page
    // installs another (which must outlive the store).
    void SetPlatform(MacroPlatform* platform) { m_platform = platform ? platform : &WindowsMacroPlatform(); }
    MacroPlatform& Platform() const { return *m_platform; }

    // ---- The file macroConfig.json ----------------------------------------

    // The default place of the files, relative to the program folder (the
    // current directory). SetFolders moves them (tests, a portable copy).
    static constexpr const wchar_t* kDefaultConfigPath = L"./res/MacroSkev/MacroData/macroConfig.json";
    static constexpr const wchar_t* kDefaultResetPath = L"./res/MacroSkev/MacroDataReset/macroConfigReset.json";
    void SetPaths(const std::wstring& configPath, const std::wstring& resetPath);
    const std::wstring& ResetPath() const { return m_resetPath; }
    std::wstring BackupPath() const { return m_configPath + L".bak"; }      // written by the reset
    std::wstring DamagedPath() const { return AsidePath(m_configPath); }  // a file that failed to load

    // Replaces the document and the groups with the file. A missing file
    // leaves both as they were. A file that does not parse is moved aside
    // and the store becomes empty; damaged groups and macros are left out
    // of memory and document alike, after the file was copied aside. Either
    // of these tells the user (notices fileDamaged / fileRepaired).
    MacroLoadResult LoadMacroConfig();
    MacroLoadResult LastLoadResult() const { return m_lastLoad; }
    // Starts parsing the file on a worker; the next LoadMacroConfig takes the
    // document from it when the file is unchanged (the page starts it while
    // its window is being made).
    void PreloadMacroConfig();

    // Writes the document whole (temporary file, then replace), creating the
    // folder when missing. False, after telling the user, when it failed.
    bool SaveMacroConfig();

    // Writes m_current into the document at (g, m) and saves. Keeps the macro
    // object's other keys. Does nothing (and saves nothing) when (g, m) is
    // not in the document.
    bool SaveMacroToJson(int g, int m);
    // Inserts {"GrpGuid", "GrpName"} at position (appends when position is
    // not below the group count) and saves.
    bool AddGroupToJson(const std::pair<std::wstring, std::wstring>& guidAndName, int position);
    // Rebuilds the whole document from m_groups; does not write the file.
    void RebuildMacroJson();
    // Replaces the file by the factory file, keeping a backup, and reloads.
    // Without a factory file the backup receives the document and the file
    // keeps no groups. Stops (false, user told) when the backup fails.
    bool ResetMacroConfig();

    // ---- Exchange files ---------------------------------------------------

    // Writes group g to a "*.Macro.Config" file the user chooses, without its
    // bindings. False when cancelled or when the file cannot be written (the
    // user is told of the latter).
    bool ExportMacroGroup(int g, HWND owner);
    // Lets the user choose a "*.Macro.Config" or legacy "*.dat" file and
    // inserts its group at position (appends when position is past the end),
    // then saves and reloads. True when a group was added.
    bool ImportMacroGroup(int position, HWND owner);
    // Decodes every macro of a legacy file into m_datBlocks and sets m_locked.
    void ReadDatMacros(const std::wstring& path);
    // Legacy virtual-key code to HID usage under the table of m_langIndex.
    uint8_t VkToHidUsage(uint8_t vk) const;

    // ---- Editing ----------------------------------------------------------
    // g is a group index, m a macro index; the step and loop operations work
    // on m_current and expect it to be macro (g, m) (SelectMacro first).
    // Indexes out of range change nothing and answer false.

    bool SelectMacro(int g, int m);
    std::wstring UniqueGroupName(const std::wstring& base) const;
    std::wstring UniqueMacroName(int g, const std::wstring& base) const;
    // A new empty group after group index (only group when there are none,
    // appended when index equals the group count). False, user told, when no
    // GUID could be made.
    bool NewMacroGroup(const std::wstring& name, int index);
    bool RenameMacroGroup(int g, const std::wstring& name);
    // A new empty macro after macro index of group g; it becomes m_current.
    bool AddMacro(int g, int index, const std::wstring& name);
    bool RenameMacro(int g, int m, const std::wstring& name);
    bool DeleteMacro(int g, int m);
    // option: one of the kLoopOption names; count: the repeat count.
    bool SetLoopMode(int g, int m, const std::wstring& option, int count);
    // Inserts step at position (0..num). Refused when the store is locked or
    // the macro holds 500 steps (the user is told either way).
    bool InsertStep(int g, int m, int position, const StepView& step);
    bool DeleteStep(int g, int m, int position);

    // ---- Recording --------------------------------------------------------
    // The page calls StartRecording, then RecordKeyEvent for every key
    // message its window receives from the hook, then CommitRecording.

    // Prepares m_current for a recording (no steps, no held keys, the loop
    // option index 0 until released / 1 until clicked / 2 times in rptType),
    // forgets the last recorded event and installs the hook. False, user
    // told, when the hook cannot be installed: nothing is recording then.
    bool StartRecording(int loopOptionIndex);
    // Appends one key event (scan code with 0xE000 for extended keys; the key
    // message). Answers kRecordRefused, kRecordOver or the key's name.
    std::wstring RecordKeyEvent(uint32_t scanCode, UINT message);
    // Ends a recording into macro (g, m): keys still held get their
    // releases, the steps replace the macro's, the file is saved and the
    // hook removed. Also removes the hook when (g, m) is out of range.
    bool CommitRecording(int g, int m);

    // ---- Step texts -------------------------------------------------------

    // Step p of m_current as the step list shows it.
    StepView MacroStepText(int p) const;

    // ---- State (read directly by the pages and the device layer) ----------

    std::wstring m_configPath = kDefaultConfigPath;
    std::vector<MacroRecord> m_scratch;     // staging while loading and importing
    std::vector<MacroGroup> m_groups;       // in file order
    std::vector<MacroData> m_datBlocks;     // blocks of the last legacy file
    MacroRecord m_current;                  // the macro the page shows
    int32_t m_langIndex = 0;                // chooses the legacy keyboard table
    nlohmann::json m_doc;                   // the document of macroConfig.json
    int32_t m_recordIndex = 0;              // index of the next recorded event
    MacVkAndText m_keys;                    // keys held while recording
    int32_t m_locked = 0;                   // 1 after a locking legacy import
    HHOOK m_recordHook = nullptr;
    HHOOK m_captureHook = nullptr;
    JsonFileRead m_configRead;              // started by PreloadMacroConfig

private:
    nlohmann::json* DocGroup(int g);
    nlohmann::json* DocMacro(int g, int m);
    bool DocInsertGroup(nlohmann::json group, int position);
    bool DocInsertMacro(int g, nlohmann::json macro, int position);
    bool ValidGroup(int g) const;
    bool ValidMacro(int g, int m) const;
    bool NewGuid(std::wstring& out, HWND owner);
    void StoreCurrent(int g, int m);  // the stored macro (g, m) := m_current
    bool InsertGroup(nlohmann::json group, int position, HWND owner);
    bool ImportExchangeFile(const std::wstring& path, int position, HWND owner);
    bool ImportDatFile(const MacroFileChoice& choice, int position, HWND owner);
    void ShowImportError(HWND owner);

    MacroPlatform* m_platform = &WindowsMacroPlatform();
    std::wstring m_resetPath = kDefaultResetPath;
    MacroLoadResult m_lastLoad = MacroLoadResult::Missing;
    bool m_saveBlocked = false;  // a damaged file could not be moved aside
};

// A group or macro name as the user typed it without the blanks (0x20) at
// either end. Works on the UTF-16 text itself, so every character survives.
std::wstring TrimName(const std::wstring& name);

// A new GUID as upper-case 8-4-4-4-12 text without braces. Throws
// std::runtime_error("generate guid failed!") when none can be made.
std::wstring MakeGuidString(MacroPlatform& platform = WindowsMacroPlatform());

// A built-in list file read into its macros on a worker, with what its
// reader is to trace (empty for nothing).
struct MacroListFile {
    std::vector<MacroRecord> list;
    std::string trace;
};
using MacroListRead = FileReadAhead<MacroListFile>;

// The macros of a built-in list file ({"MacroInfo": [...]}) in file order,
// with use counter 0 and no bindings. A missing file gives none; a damaged
// macro ends the list before it. With `preload`, the list is taken from it
// (see FileReadAhead::Take).
std::vector<MacroRecord> ReadMacroList(const std::wstring& path, MacroListRead* preload = nullptr);
// Starts reading a list file on a worker for ReadMacroList.
void PreloadMacroList(MacroListRead& read, const std::wstring& path);
