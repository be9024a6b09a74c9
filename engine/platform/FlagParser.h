// A small command-line parser: named flags with or without a value, and the --help text listing them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

// Flags are "--name VALUE", "--name=VALUE" or bare switches "--name". Handlers run in the order the
// flags appear on the command line.
class FlagParser {
public:
    // A flag taking one value; valueName is shown in the help ("--data-dir DIR").
    // The handler returns false (and may set the error text) to reject the value.
    using ValueHandler = std::function<bool(const std::string& value, std::string& error)>;
    void addValue(const std::string& name, const std::string& valueName, const std::string& help,
                  ValueHandler handler);
    // A switch without a value.
    void addSwitch(const std::string& name, const std::string& help, std::function<void()> handler);

    // Parses argv[1..argc-1]. Arguments that are not flags are collected in positional().
    // An unknown flag, a missing or rejected value: false, with error() saying which and why;
    // handlers of the flags before it have run.
    bool parse(int argc, const char* const* argv);
    bool parse(const std::vector<std::string>& args);
    const std::string& error() const { return error_; }
    // Whether a flag of that name ("--seed") was added.
    bool has(const std::string& name) const { return find(name) != nullptr; }
    const std::vector<std::string>& positional() const { return positional_; }

    // Groups for the help: flags added after setGroup(title) belong to that group (declared
    // at its first mention; groups show in the order they were declared). setFlagGroup moves
    // one flag already added. Flags of no group come first, under no heading.
    void setGroup(const std::string& title);
    void setFlagGroup(const std::string& flag, const std::string& title);

    // One line per flag, in the order they were added: "  --name VALUE  help"; with groups,
    // each group's lines follow a blank line and "title:". Empty groups are left out.
    std::string helpText() const;

    // For value handlers: the whole text as a number from min to max, else false with
    // "expected a whole number from MIN to MAX".
    static bool parseWholeNumber(const std::string& text, long min, long max, long& out, std::string& error);

private:
    struct Flag {
        std::string name;
        std::string valueName;  // empty for a switch
        std::string help;
        ValueHandler onValue;
        std::function<void()> onSwitch;
        std::string group;
    };
    const Flag* find(const std::string& name) const;

    std::vector<Flag> flags_;
    std::vector<std::string> groups_;
    std::string currentGroup_;
    std::vector<std::string> positional_;
    std::string error_;
};

}  // namespace eng
