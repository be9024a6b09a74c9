// The script reader, the command registry and the built-in input, timing and shot commands.
#include "engine/backend/headless/ScriptPlayer.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/backend/headless/TextEntryScript.h"
#include "engine/input/Acceleration.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {

constexpr int kScriptTouchId = 0;

bool readPoint(const ScriptLine& line, size_t first, Vec2& p, std::string& error) {
    double x = 0, y = 0;
    if (!ScriptCommands::parseNumber(line.args[first], x) || !ScriptCommands::parseNumber(line.args[first + 1], y)) {
        error = "X and Y must be numbers (points)";
        return false;
    }
    p = Vec2(float(x), float(y));
    return true;
}

bool cmdWait(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    double seconds = 0;
    if (!ScriptCommands::parseNumber(line.args[0], seconds) || seconds < 0 || seconds > 86400) {
        error = "SECONDS must be a number from 0 to 86400";
        return false;
    }
    ctx.advance(seconds);
    return true;
}

bool cmdTap(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    Vec2 p;
    if (!readPoint(line, 0, p, error)) return false;
    Director* d = Director::getInstance();
    d->handleTouchBegin(kScriptTouchId, ctx.toWindow(p));
    ctx.runFrames(1);  // the press shows for one frame
    d->handleTouchEnd(kScriptTouchId, ctx.toWindow(p));
    return true;
}

bool cmdTouch(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    Vec2 p;
    if (!readPoint(line, 1, p, error)) return false;
    Director* d = Director::getInstance();
    const Vec2 w = ctx.toWindow(p);
    const std::string& phase = line.args[0];
    if (phase == "down") d->handleTouchBegin(kScriptTouchId, w);
    else if (phase == "move") d->handleTouchMove(kScriptTouchId, w);
    else if (phase == "up") d->handleTouchEnd(kScriptTouchId, w);
    else if (phase == "cancel") d->handleTouchCancel(kScriptTouchId, w);
    else {
        error = "the phase must be down, move, up or cancel";
        return false;
    }
    return true;
}

bool cmdKey(ScriptContext&, const ScriptLine& line, std::string& error) {
    if (line.args[0] == "back") Director::getInstance()->handleKeyBack();
    else if (line.args[0] == "menu") Director::getInstance()->handleKeyMenu();
    else {
        error = "the key must be back or menu";
        return false;
    }
    return true;
}

bool cmdAccel(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    Acceleration a;
    if (!ScriptCommands::parseNumber(line.args[0], a.x) || !ScriptCommands::parseNumber(line.args[1], a.y) ||
        !ScriptCommands::parseNumber(line.args[2], a.z)) {
        error = "X, Y and Z must be numbers (g)";
        return false;
    }
    a.timestamp = ctx.now();
    Director::getInstance()->handleAcceleration(a);
    return true;
}

bool cmdShot(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    std::string name = line.args[0];
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
    std::string path;
    return ctx.outputPath(name, path, error) && ctx.saveShot(path, error);
}

// A check that the arguments from `first` on are numbers.
ScriptCommands::Check numbersFrom(size_t first) {
    return [first](const ScriptLine& line, std::string& error) {
        for (size_t i = first; i < line.args.size(); ++i) {
            double ignored;
            if (!ScriptCommands::parseNumber(line.args[i], ignored)) {
                error = "'" + line.args[i] + "' is not a number";
                return false;
            }
        }
        return true;
    };
}

// A check that the first argument is one of the words.
ScriptCommands::Check oneOf(std::vector<std::string> words) {
    return [words = std::move(words)](const ScriptLine& line, std::string& error) {
        for (const std::string& w : words)
            if (line.args[0] == w) return true;
        error = "'" + line.args[0] + "' is not one of the choices";
        return false;
    };
}

}  // namespace

ScriptCommands& ScriptCommands::instance() {
    static ScriptCommands commands;
    return commands;
}

ScriptCommands::ScriptCommands() {
    add("wait", 1, 1, "wait SECONDS", cmdWait, numbersFrom(0));
    add("tap", 2, 2, "tap X Y", cmdTap, numbersFrom(0));
    auto touchCheck = [phase = oneOf({"down", "move", "up", "cancel"}), xy = numbersFrom(1)](
                          const ScriptLine& line, std::string& error) { return phase(line, error) && xy(line, error); };
    add("touch", 3, 3, "touch down|move|up|cancel X Y", cmdTouch, touchCheck);
    add("key", 1, 1, "key back|menu", cmdKey, oneOf({"back", "menu"}));
    add("accel", 3, 3, "accel X Y Z", cmdAccel, numbersFrom(0));
    add("shot", 1, 1, "shot NAME", cmdShot);
    add("background", 0, 0, "background", [](ScriptContext&, const ScriptLine&, std::string&) {
        Application::dispatchBackground();
        return true;
    });
    add("foreground", 0, 0, "foreground", [](ScriptContext&, const ScriptLine&, std::string&) {
        Application::dispatchForeground();
        return true;
    });
    addTextEntryCommands(*this);
}

void ScriptCommands::add(const std::string& name, int minArgs, int maxArgs, const std::string& usage,
                         Handler handler, Check check) {
    m_commands[name] = Command{usage, minArgs, maxArgs, std::move(handler), std::move(check)};
}

const ScriptCommands::Command* ScriptCommands::find(const std::string& name) const {
    auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptCommands::names() const {
    std::vector<std::string> out;
    for (const auto& [name, command] : m_commands) out.push_back(name);
    return out;
}

bool ScriptCommands::parseNumber(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [stop, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && stop == end && std::isfinite(out);
}

bool ScriptPlayer::load(const std::string& text, std::string& error) {
    m_lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    const ScriptCommands& commands = ScriptCommands::instance();
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        ScriptLine line;
        line.number = number;
        size_t wordEnd = raw.find_first_of(" \t", start);
        line.command = raw.substr(start, wordEnd == std::string::npos ? std::string::npos : wordEnd - start);
        if (wordEnd != std::string::npos) {
            size_t restStart = raw.find_first_not_of(" \t", wordEnd);
            size_t restEnd = raw.find_last_not_of(" \t");
            if (restStart != std::string::npos) line.rest = raw.substr(restStart, restEnd - restStart + 1);
        }
        std::istringstream words(line.rest);
        for (std::string w; words >> w;) line.args.push_back(w);
        const ScriptCommands::Command* command = commands.find(line.command);
        if (!command) {
            error = "line " + std::to_string(number) + ": unknown command '" + line.command + "'";
            m_lines.clear();
            return false;
        }
        const int n = int(line.args.size());
        if (n < command->minArgs || (command->maxArgs >= 0 && n > command->maxArgs)) {
            error = "line " + std::to_string(number) + ": usage: " + command->usage;
            m_lines.clear();
            return false;
        }
        std::string why;
        if (command->check && !command->check(line, why)) {
            error = "line " + std::to_string(number) + ": " + why + " (usage: " + command->usage + ")";
            m_lines.clear();
            return false;
        }
        m_lines.push_back(std::move(line));
    }
    return true;
}

bool ScriptPlayer::play(ScriptContext& context, std::string& error) const {
    for (const ScriptLine& line : m_lines) {
        if (context.finished()) return true;
        const ScriptCommands::Command* command = ScriptCommands::instance().find(line.command);
        std::string why;
        if (!command || !command->handler(context, line, why)) {
            error = "line " + std::to_string(line.number) + ": " + line.command + ": " +
                    (why.empty() ? "failed" : why);
            return false;
        }
    }
    return true;
}

}  // namespace eng
