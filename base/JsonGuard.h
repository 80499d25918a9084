#pragma once
// The one way the program parses a JSON file or text: documents nested too
// deep, holding too many values or too large to be a file of ours are refused
// before they can exhaust the stack or the memory.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct JsonLimits {
    size_t maxBytes = 32u << 20;     // size of the text
    size_t maxDepth = 64;            // nesting of objects and arrays
    size_t maxValues = 4'000'000;    // values of every kind, containers included
};

// Parses `text` into `out`. With `strict` false, text after the first value is
// ignored. On failure `out` is left unchanged and `error` tells why (the JSON
// library's message for syntax errors).
bool ParseJsonGuarded(std::string_view text, nlohmann::json& out, std::string& error, bool strict = true,
                      const JsonLimits& limits = {});

// Reads the whole file and parses it as above. False, with `error` set, when
// the file cannot be read or does not parse.
bool ReadJsonFileGuarded(const std::wstring& path, nlohmann::json& out, std::string& error, bool strict = false,
                         const JsonLimits& limits = {});

// A JSON number as a 32-bit int: an integer within that range, or another
// number whose whole part is within it (the fraction is cut off). Nothing for
// any other value, a number out of range, or one that is not finite.
std::optional<int32_t> JsonToInt32(const nlohmann::json& value);
