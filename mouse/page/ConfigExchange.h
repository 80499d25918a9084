#pragma once
// The exchange file of a mouse's configuration (*.Mouse.Config): the
// MouseConfig.json document with the mouse's name added, so that a file made
// for one model is refused by another. What needs no window: building the
// exported document, checking a file before it may replace MouseConfig.json,
// and reading a small file whole. Files are written whole with the macro
// library's WriteFileWhole and MacroFileText (macro/MacroJson.h).
#include <nlohmann/json.hpp>

#include <string>

// Largest exchange or configuration file taken (a real one is a few dozen
// kilobytes).
constexpr size_t kMaxConfigFileBytes = 1u << 20;

// The configuration document with "MouseName": the UTF-16 code units of
// `deviceName`. False when `configDoc` is not a configuration document (no
// "mouseconfig" object).
bool MakeExportDocument(const nlohmann::json& configDoc, const std::wstring& deviceName, nlohmann::json& out);

// The name an exchange file carries: each element's low 16 bits as one code
// unit, ending at the first 0. False when "MouseName" is missing or holds
// something other than numbers.
bool ReadExchangeName(const nlohmann::json& doc, std::wstring& name);

// True when the names are equal without regard to case.
bool SameDeviceName(const std::wstring& a, const std::wstring& b);

// True when the document is a whole configuration: read to its end by the
// configuration reader into a scratch record, with three profiles of eight
// DPI stages, 14 lighting modes of seven colours, and every button of the
// four key maps as numbers (and macro links as texts). `why` tells what is
// wrong otherwise.
bool IsWholeConfiguration(const nlohmann::json& doc, std::string& why);

// Reads a file of at most maxBytes; false when it cannot be read or is larger.
bool ReadSmallFile(const std::wstring& path, size_t maxBytes, std::string& bytes);
