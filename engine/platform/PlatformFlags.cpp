// The platform's command-line flags: where the package and the writable directory are, configuration overrides.
#include "engine/platform/PlatformFlags.h"

#include "engine/platform/AppDescription.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"

namespace eng {

namespace {

// Registers flags whose handlers check the value and then write it straight into the Config or
// FileUtils singleton while the parser runs. A handler that refuses a value fills in error and
// returns false, leaving the setting as it was. The functions here only register handlers; nothing
// is set until a flag is parsed.
bool isHttpUrl(const std::string& v) {
    // With position 0, rfind tests the start of the string only. The match is case-sensitive.
    return v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
}

bool nonEmptyDir(const std::string& value, std::string& error) {
    if (!value.empty()) return true;
    error = "empty directory";
    return false;
}

}  // namespace

void addConfigUrlFlag(FlagParser& parser, const std::string& flag, const std::string& key, const std::string& help) {
    // key is captured by copy because the handler runs during parsing, after this function's
    // reference parameters may be gone.
    parser.addValue(flag, "URL", help, [key](const std::string& value, std::string& error) {
        if (!isHttpUrl(value)) {
            error = "expected an http:// or https:// address, got \"" + value + "\"";
            return false;
        }
        Config::getInstance()->setOverride(key, value);
        return true;
    });
}

void addConfigFlag(FlagParser& parser) {
    parser.addValue("--config", "KEY=VALUE", "set any configuration value (overrides config.ini)",
                    [](const std::string& v, std::string& error) {
                        auto eq = v.find('=');
                        // The split is at the first '=': "a=b=c" sets a to "b=c", and "a=" sets an
                        // empty value. "=b" is refused, since its key would be empty.
                        if (eq == std::string::npos || eq == 0) {
                            error = "expected KEY=VALUE";
                            return false;
                        }
                        Config::getInstance()->setOverride(v.substr(0, eq), v.substr(eq + 1));
                        return true;
                    });
}

void addPlatformFlags(FlagParser& parser) {
    parser.addValue("--package-dir", "DIR", "the application package (default: \"package\" beside the binary, else ../share/" +
                        AppDescription::current().dataFolder + "/ from it)",
                    [](const std::string& v, std::string& error) {
                        if (!nonEmptyDir(v, error)) return false;
                        FileUtils::getInstance()->setPackagePath(v);
                        return true;
                    });
    parser.addValue("--data-dir", "DIR",
                    "the writable directory (default: $XDG_DATA_HOME/" + AppDescription::current().dataFolder + "/)",
                    [](const std::string& v, std::string& error) {
                        if (!nonEmptyDir(v, error)) return false;
                        FileUtils::getInstance()->setWritablePath(v);
                        return true;
                    });
    addConfigFlag(parser);
}

}  // namespace eng
