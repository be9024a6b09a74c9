// The program the engine runs, as its host describes it: the names the engine shows, stores and reads.
#pragma once

#include <string>

namespace eng {

// The host passes one at start (RunnerSettings::app; the runner installs it before it parses
// the command line). Every name the engine writes into a file, a window, a request or the
// environment comes from the description in force; without one, these neutral defaults hold.
struct AppDescription {
    // The settings file's header ("# app settings 1") and the usage line's program name.
    std::string name = "app";
    // The writable directory's folder under $XDG_DATA_HOME (else ~/.local/share).
    std::string dataFolder = "app";
    // The environment variables' prefix: PREFIX_BACKEND, PREFIX_PACKAGE_DIR.
    std::string environmentPrefix = "APP";
    std::string windowTitle = "App";
    // The User-Agent of every HTTP request.
    std::string userAgent = "app";

    // PREFIX_SUFFIX.
    std::string environmentVariable(const std::string& suffix) const;
    // That variable's value, or nullptr when it is not set.
    const char* environment(const std::string& suffix) const;

    // The description in force: the last one installed, else the defaults. Safe from any thread.
    static AppDescription current();
    // Installs it for the whole process. Set it before the settings store or the writable
    // directory are first used: both read it then.
    static void install(AppDescription description);
};

}  // namespace eng
