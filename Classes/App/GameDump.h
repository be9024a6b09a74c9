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

// JsonString and JsonInts, which the registered sections build with.
#include "Common/JsonText.h"
