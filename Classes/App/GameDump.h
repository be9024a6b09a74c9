// The state of a run as JSON: the profile, the settings and the hub's tables, for checks from outside.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Adds a top-level member whose value is the JSON text the function returns at dump time (other stores
// register theirs). A name registered again replaces the earlier function.
void RegisterDumpSection(const std::string& name, std::function<std::string()> json);

// {"profile": ..., "settings": ..., "hub": ..., and the registered sections}.
std::string GameDumpJson();
// Writes GameDumpJson() to the path; false when it cannot be written.
bool WriteGameDump(const std::string& path);

// A JSON string literal of the text (UTF-8 passes through; quotes, backslashes and controls escaped).
std::string JsonString(const std::string& text);
// A JSON array of the n integers at v: "[1,2,3]".
std::string JsonInts(const int32_t* v, int n);
