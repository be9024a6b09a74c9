// Command-line parsing and the help text of the flags.
#include "engine/platform/FlagParser.h"

#include <algorithm>
#include <charconv>

namespace eng {

void FlagParser::addValue(const std::string& name, const std::string& valueName, const std::string& help,
                          ValueHandler handler) {
    // An empty valueName is what marks a switch in parse() and helpText(), so a flag with a value
    // gets "VALUE" instead.
    flags_.push_back({name, valueName.empty() ? "VALUE" : valueName, help, std::move(handler), {}, currentGroup_});
}

void FlagParser::addSwitch(const std::string& name, const std::string& help, std::function<void()> handler) {
    flags_.push_back({name, "", help, {}, std::move(handler), currentGroup_});
}

void FlagParser::setGroup(const std::string& title) {
    // groups_ holds each title once, in order of first mention, and helpText() prints in that
    // order.
    if (std::find(groups_.begin(), groups_.end(), title) == groups_.end()) groups_.push_back(title);
    currentGroup_ = title;
}

void FlagParser::setFlagGroup(const std::string& flag, const std::string& title) {
    if (std::find(groups_.begin(), groups_.end(), title) == groups_.end()) groups_.push_back(title);
    // An unknown flag moves nothing, though its title has been declared by then; helpText() leaves
    // out a group with no flags.
    for (auto& f : flags_)
        if (f.name == flag) f.group = title;
}

// When a name was added twice, the first one is found. The pointer holds only until flags_ next
// grows.
const FlagParser::Flag* FlagParser::find(const std::string& name) const {
    for (const auto& f : flags_)
        if (f.name == name) return &f;
    return nullptr;
}

bool FlagParser::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Counting starts at 1 to pass over the program name; a null entry is read as an empty
    // argument.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parse(args);
}

bool FlagParser::parse(const std::vector<std::string>& args) {
    error_.clear();
    positional_.clear();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything shorter than three characters or without "--" in front is positional, so "-x"
        // and a bare "--" are too. A bare "--" does not end the flags: those after it are still
        // parsed.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            positional_.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        // The first '=' ends the name, so "--link=a=b" gives "--link" and "a=b". The dashes stay
        // in the name, so flags must be registered with them.
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const Flag* flag = find(name);
        if (!flag) {
            error_ = "unknown flag " + name;
            return false;
        }
        if (flag->valueName.empty()) {
            if (inlineValue) {
                error_ = name + " takes no value";
                return false;
            }
            if (flag->onSwitch) flag->onSwitch();
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error_ = name + " needs " + flag->valueName;
                return false;
            }
            // The next argument is taken whatever it looks like, even if it begins with "--", and
            // the step of i keeps it from being parsed again as a flag.
            value = args[++i];
        }
        std::string why;
        // A flag registered without a handler accepts every value.
        if (flag->onValue && !flag->onValue(value, why)) {
            error_ = "bad value for " + name + (why.empty() ? "" : ": " + why);
            return false;
        }
    }
    return true;
}

std::string FlagParser::helpText() const {
    std::vector<std::string> heads;
    std::size_t width = 0;
    for (const auto& f : flags_) {
        heads.push_back(f.valueName.empty() ? f.name : f.name + " " + f.valueName);
        // The widest head sets the help column, with two spaces after it. With "--help" (6) and
        // "--data-dir DIR" (14), the first is padded with 14 - 6 + 2 = 10 spaces.
        width = std::max(width, heads.back().size());
    }
    auto linesOf = [&](const std::string& group) {
        std::string lines;
        for (std::size_t i = 0; i < flags_.size(); ++i)
            if (flags_[i].group == group)
                lines += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + flags_[i].help + "\n";
        return lines;
    };
    // Flags added before any setGroup() have an empty group, so this collects those without a
    // heading.
    std::string text = linesOf("");
    for (const std::string& group : groups_) {
        const std::string lines = linesOf(group);
        if (lines.empty()) continue;
        if (!text.empty()) text += "\n";
        text += group + ":\n" + lines;
    }
    return text;
}

bool FlagParser::parseWholeNumber(const std::string& text, long min, long max, long& out, std::string& error) {
    long n = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    // from_chars takes no leading space or '+', and it stops at the first character that does not
    // fit: "12a" leaves the pointer short of the end and is rejected. A number too large for long
    // sets ec. In each failing case out keeps its old value.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < min || n > max) {
        error = "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        return false;
    }
    out = n;
    return true;
}

}  // namespace eng
