// The script reader, the command registry and the built-in input, timing and shot commands.
#include "engine/backend/headless/ScriptPlayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/backend/headless/TextEntryScript.h"
#include "engine/input/Acceleration.h"
#include "engine/platform/Application.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/ControlLookup.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

// Scripts are read into lines, and each command line is tested against the registry before the
// first one plays. load() splits the text, looks the command up, compares its argument count and
// runs its Check; play() then hands the lines in order to their Handlers, which act on the
// Director, the Application or the ScriptContext that runs the frames. The registry is one shared
// object that fills itself on first use, so a further command must be added before a script naming
// it is loaded. Failures travel up as false plus a message, which gains its line number on the
// way.
constexpr int kScriptTouchId = 0;

// The length of the character at i when it is printable text (ASCII from the space to '~', or a
// well-formed UTF-8 sequence of a code point that is no control), else 0.
std::size_t textCharAt(const std::string& s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return c >= 0x20 && c != 0x7f ? 1 : 0;
    std::size_t length;
    char32_t cp, minimum;
    // The first byte tells the length and gives the top bits; minimum is the smallest code point
    // that needs that length. For the bytes C3 A9, length is 2 and cp starts as 3, then 3 << 6 |
    // 0x29 makes 0xE9, which is text. C0 AF gives 0x2F, below 0x80, so it is refused as overlong.
    if ((c & 0xE0) == 0xC0) length = 2, cp = c & 0x1F, minimum = 0x80;
    else if ((c & 0xF0) == 0xE0) length = 3, cp = c & 0x0F, minimum = 0x800;
    else if ((c & 0xF8) == 0xF0) length = 4, cp = c & 0x07, minimum = 0x10000;
    else return 0;
    if (i + length > s.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates, values past U+10FFFF and the C1 controls are no text.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0xA0) return 0;
    return length;
}

std::string hexByte(unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("\\x") + digits[c >> 4] + digits[c & 15];
}

// Where the line first holds a byte that is no script text (tabs separate words), or npos.
std::size_t firstNonText(const std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] == '\t') {
            ++i;
            continue;
        }
        const std::size_t n = textCharAt(line, i);
        if (n == 0) return i;
        i += n;
    }
    return std::string::npos;
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    out.append(quoteForTerminal(text)).append("'");
    return out;
}

// The bounds of a command's numbers, and the words of its message.
struct Range {
    double low, high;
    const char* what;  // "X and Y must be numbers"
};
constexpr Range kSeconds{0, 86400, "SECONDS must be a number"};
// Far beyond any screen, yet well inside what a float holds.
constexpr Range kPoints{-10000, 10000, "X and Y must be numbers"};
constexpr Range kGs{-100, 100, "X, Y and Z must be numbers"};

// Used twice for one argument: by the Check at load, and again by the handler, which needs the
// value. out may hold the number even when the range refuses it, so go by the result. For 90000
// seconds the message is "SECONDS must be a number from 0 to 86400".
bool readNumber(const std::string& text, const Range& range, double& out, std::string& error) {
    if (!ScriptCommands::parseNumber(text, out)) {
        error = quoted(text) + " is not a number";
        return false;
    }
    if (out < range.low || out > range.high) {
        error = std::string(range.what) + " from " + std::to_string(std::llround(range.low)) + " to " +
                std::to_string(std::llround(range.high));
        return false;
    }
    return true;
}

// Reads args[first] and args[first + 1] without testing that they exist; the argument counts given
// to add() guarantee them for lines that passed load(). p is set only when both numbers are good.
bool readPoint(const ScriptLine& line, size_t first, Vec2& p, std::string& error) {
    double x = 0, y = 0;
    if (!readNumber(line.args[first], kPoints, x, error) || !readNumber(line.args[first + 1], kPoints, y, error))
        return false;
    p = Vec2(float(x), float(y));
    return true;
}

bool cmdWait(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    double seconds = 0;
    if (!readNumber(line.args[0], kSeconds, seconds, error)) return false;
    ctx.advance(seconds);
    return true;
}

// Touch down at the point (design points), one frame, touch up there.
bool tapAt(ScriptContext& ctx, const Vec2& p, std::string& error) {
    Director::getInstance()->handleTouchBegin(kScriptTouchId, ctx.toWindow(p));
    // The press shows for one frame.
    return ctx.afterFrames(1, [&ctx, p](std::string&) {
        // May run after tapAt has returned, in a context that plays its frames later, so p is
        // captured by value and ctx has to outlive the wait. The point is mapped to the window
        // anew, in case the output changed during the frame.
        Director::getInstance()->handleTouchEnd(kScriptTouchId, ctx.toWindow(p));
        return true;
    }, error);
}

bool cmdTap(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    Vec2 p;
    return readPoint(line, 0, p, error) && tapAt(ctx, p, error);
}

// Control names are words a screen chooses: letters, digits, '_', '-' and '.'.
constexpr std::size_t kMaxControlName = 64;

bool checkControlName(const ScriptLine& line, std::string& error) {
    const std::string& name = line.args[0];
    const bool word = name.size() <= kMaxControlName && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.';
    });
    if (word) return true;
    error = quoted(name) + " is not a control name (letters, digits, '_', '-' and '.', at most " +
            std::to_string(kMaxControlName) + ")";
    return false;
}

// "; on screen: a, b" naming the shown controls (a few of them), or "; no control is on screen".
std::string controlsOnScreen(Node* scene) {
    constexpr std::size_t kMaxListed = 16;
    const std::vector<std::string> names = shownControlNames(scene);
    if (names.empty()) return "; no control is on screen";
    std::string out = "; on screen: ";
    for (std::size_t i = 0; i < names.size() && i < kMaxListed; ++i)
        out.append(i ? ", " : "").append(quoteForTerminal(names[i], kMaxControlName));
    if (names.size() > kMaxListed) out += ", ...";
    return out;
}

// The control is looked up when the line plays, not at load, since the screen depends on what ran
// before. Several shown matches are refused rather than one picked, and a hidden match gets its
// own message. The centre goes through tapAt, so the press arrives as an ordinary touch.
bool cmdPress(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    const std::string& name = line.args[0];
    Scene* scene = Director::getInstance()->getRunningScene();
    const ControlMatches found = findControls(scene, name);
    const std::string control = "the control \"" + name + "\"";
    if (found.shown.size() == 1) return tapAt(ctx, worldCentre(found.shown.front()), error);
    if (found.shown.size() > 1) error = control + " is on screen twice";
    else if (!found.hidden.empty()) error = control + " is hidden";
    else error = "no control named \"" + name + "\" on the running screen";
    error += controlsOnScreen(scene);
    return false;
}

// Sends one event and asks for no frames, so a drag is written as down, move and up with wait
// lines between them. The shared touch id makes these lines, and those of tap and press, one and
// the same finger.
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
    // These words must match the oneOf list given for "key" in the constructor: a word only there
    // would pass load() and fail at play, a word only here would be refused at load.
    static const std::pair<const char*, KeypadKey> kKeys[] = {
        {"back", KeypadKey::Back}, {"menu", KeypadKey::Menu}, {"space", KeypadKey::Space}, {"enter", KeypadKey::Enter}};
    for (const auto& [word, key] : kKeys) {
        if (line.args[0] == word) {
            Director::getInstance()->handleKey(key);
            return true;
        }
    }
    error = "the key must be back, menu, space or enter";
    return false;
}

// Script time stands still while servers answer in real time: this waits for every answer still
// out (at most kAnswersWait seconds of real time, running no frames), then runs one frame to hand
// them to their handlers.
constexpr double kAnswersWait = 30;
bool cmdAnswers(ScriptContext& ctx, const ScriptLine&, std::string& error) {
    // The second lambda is the final step once no answer is out. The third builds its message at
    // the deadline, so it counts what is missing then, as in "2 HTTP answers still out after 30
    // s".
    return ctx.afterReady(
        [] { return HttpClient::getInstance()->unansweredCount() == 0; }, kAnswersWait,
        [&ctx](std::string& e) { return ctx.afterFrames(1, [](std::string&) { return true; }, e); },
        [] {
            return std::to_string(HttpClient::getInstance()->unansweredCount()) + " HTTP answers still out after " +
                   std::to_string(static_cast<int>(kAnswersWait)) + " s";
        },
        error);
}

bool cmdAccel(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    Acceleration a;
    if (!readNumber(line.args[0], kGs, a.x, error) || !readNumber(line.args[1], kGs, a.y, error) ||
        !readNumber(line.args[2], kGs, a.z, error))
        return false;
    a.timestamp = ctx.now();
    Director::getInstance()->handleAcceleration(a);
    return true;
}

// The file a shot writes: the name, with ".png" added unless it has it.
std::string shotName(const std::string& name) {
    // The size test comes first because size() - 4 would wrap around for a shorter name. The
    // compare is case-sensitive: "menu" gives "menu.png", "menu.png" stays, "menu.PNG" gives
    // "menu.PNG.png".
    const bool hasPng = name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return hasPng ? name : name + ".png";
}

bool cmdShot(ScriptContext& ctx, const ScriptLine& line, std::string& error) {
    std::string path;
    return ctx.outputPath(shotName(line.args[0]), path, error) && ctx.saveShot(path, error);
}

// A check that the arguments from `first` on are numbers in the range.
ScriptCommands::Check numbersFrom(size_t first, Range range) {
    return [first, range](const ScriptLine& line, std::string& error) {
        for (size_t i = first; i < line.args.size(); ++i) {
            double ignored;
            if (!readNumber(line.args[i], range, ignored, error)) return false;
        }
        return true;
    };
}

// A check that the first argument is one of the words.
ScriptCommands::Check oneOf(std::vector<std::string> words) {
    return [words = std::move(words)](const ScriptLine& line, std::string& error) {
        for (const std::string& w : words)
            if (line.args[0] == w) return true;
        error = quoted(line.args[0]) + " is not one of the choices";
        return false;
    };
}

}  // namespace

bool ScriptContext::afterFrames(int frames, const Then& then, std::string& error) {
    // For a context whose runFrames returns when the frames are done: `then` runs before this
    // returns, so its result is the line's result. A context that defers its frames must override
    // this.
    runFrames(frames);
    return then(error);
}

bool ScriptContext::afterReady(const std::function<bool()>& ready, double maxSeconds, const Then& then,
                               const std::function<std::string()>& late, std::string& error) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    // ready() is asked before the deadline is looked at, so a condition that already holds
    // succeeds even with a maxSeconds of 0.
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= until) {
            error = late();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return then(error);
}

ScriptCommands& ScriptCommands::instance() {
    // Built on the first call, with the built-in commands in place when that call returns. The
    // constructor must not call instance() while it runs, so addTextEntryCommands takes the
    // registry as an argument.
    static ScriptCommands commands;
    return commands;
}

ScriptCommands::ScriptCommands() {
    add("wait", 1, 1, "wait SECONDS", cmdWait, numbersFrom(0, kSeconds));
    add("tap", 2, 2, "tap X Y", cmdTap, numbersFrom(0, kPoints));
    auto touchCheck = [phase = oneOf({"down", "move", "up", "cancel"}), xy = numbersFrom(1, kPoints)](
                          const ScriptLine& line, std::string& error) { return phase(line, error) && xy(line, error); };
    add("touch", 3, 3, "touch down|move|up|cancel X Y", cmdTouch, touchCheck);
    add("press", 1, 1, "press NAME", cmdPress, checkControlName);
    add("key", 1, 1, "key back|menu|space|enter", cmdKey, oneOf({"back", "menu", "space", "enter"}));
    add("accel", 3, 3, "accel X Y Z", cmdAccel, numbersFrom(0, kGs));
    add("answers", 0, 0, "answers", cmdAnswers);
    add("shot", 1, 1, "shot NAME", cmdShot, [](const ScriptLine& line, std::string& error) {
        // Tests the name with its ending on, as it will be written: 251 bytes plus ".png" just fit
        // the 255, and 252 are refused.
        return ScriptCommands::checkOutputName(shotName(line.args[0]), error);
    });
    add("background", 0, 0, "background", [](ScriptContext&, const ScriptLine&, std::string&) {
        Application::dispatchBackground();
        return true;
    });
    add("foreground", 0, 0, "foreground", [](ScriptContext&, const ScriptLine&, std::string&) {
        Application::dispatchForeground();
        return true;
    });
    addTextEntryCommands(*this);
    // Has to follow the add() calls, the one for "type" in addTextEntryCommands included, because
    // describe() ignores a name it does not know.
    const std::pair<const char*, const char*> summaries[] = {
        {"wait", "run frames for that long"},
        {"tap", "touch down at the point, one frame, touch up"},
        {"touch", "one touch event"},
        {"press", "tap the centre of the shown control of that name"},
        {"key", "the back key, the menu key, or a shortcut key"},
        {"accel", "an accelerometer sample in g"},
        {"answers", "wait in real time until every HTTP request sent has its answer"},
        {"shot", "write the last frame as NAME.png in the output directory"},
        {"background", "the application leaves (the frame loop stops)"},
        {"foreground", "the application returns"},
        {"type", "type into the focused text box"},
    };
    for (const auto& [name, summary] : summaries) describe(name, summary);
}

void ScriptCommands::add(const std::string& name, int minArgs, int maxArgs, const std::string& usage,
                         Handler handler, Check check) {
    std::string summary;
    // The summary is carried over by hand because the assignment below replaces the whole Command.
    // A pointer from find() stays valid, but then shows the new command.
    if (auto it = m_commands.find(name); it != m_commands.end()) summary = it->second.summary;
    m_commands[name] = Command{usage, minArgs, maxArgs, std::move(handler), std::move(check), std::move(summary)};
}

void ScriptCommands::describe(const std::string& name, const std::string& summary) {
    if (auto it = m_commands.find(name); it != m_commands.end()) it->second.summary = summary;
}

std::string ScriptCommands::helpText() const {
    std::size_t width = 0;
    for (const auto& [name, command] : m_commands) width = std::max(width, command.usage.size());
    std::string text;
    for (const auto& [name, command] : m_commands) {
        text += "  " + command.usage;
        // Pads to the longest usage plus two. Among the built-in commands that is "touch
        // down|move|up|cancel X Y" with 29 characters, so "press NAME", 10 long, gets 21 blanks.
        if (!command.summary.empty()) text += std::string(width - command.usage.size() + 2, ' ') + command.summary;
        text += "\n";
    }
    return text;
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
    // Takes "-1.5" and "1e3". "12px" fails because stop lies before end, an empty text and "1e999"
    // by ec, and "inf" and "nan", which from_chars can read, by isfinite.
    return ec == std::errc() && stop == end && std::isfinite(out);
}

bool ScriptCommands::checkOutputName(const std::string& name, std::string& error) {
    constexpr std::size_t kMaxName = 255;  // what a directory entry holds
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos || name.size() > kMaxName) {
        error = "output names are plain file names of at most 255 bytes, not \"" + quoteForTerminal(name) + "\"";
        return false;
    }
    return true;
}

std::string quoteForTerminal(const std::string& text, std::size_t maxBytes) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = textCharAt(text, i);
        const std::string piece = n ? text.substr(i, n) : hexByte(static_cast<unsigned char>(text[i]));
        // Size is counted as shown, so an escaped byte costs four, and a piece goes in whole or
        // not at all. The dots come on top of the limit: a result may be maxBytes + 3 long.
        if (out.size() + piece.size() > maxBytes) return out + "...";
        out += piece;
        i += n ? n : 1;
    }
    return out;
}

bool ScriptPlayer::load(const std::string& text, std::string& error) {
    // Emptied first and again at each failure below, so a refused script leaves nothing to play.
    m_lines.clear();
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    const ScriptCommands& commands = ScriptCommands::instance();
    while (std::getline(in, raw)) {
        ++number;
        // CRLF files leave a '\r' here, which firstNonText would otherwise refuse as byte \x0D.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        // Comment lines have been skipped by now, so they may hold any bytes. The column in the
        // message counts bytes from 1, not characters.
        if (size_t bad = firstNonText(raw); bad != std::string::npos) {
            error = "line " + std::to_string(number) + ": not text: byte " +
                    hexByte(static_cast<unsigned char>(raw[bad])) + " at column " + std::to_string(bad + 1);
            m_lines.clear();
            return false;
        }
        ScriptLine line;
        line.number = number;
        size_t wordEnd = raw.find_first_of(" \t", start);
        line.command = raw.substr(start, wordEnd == std::string::npos ? std::string::npos : wordEnd - start);
        if (wordEnd != std::string::npos) {
            size_t restStart = raw.find_first_not_of(" \t", wordEnd);
            // Cannot be npos, since the line holds at least the command. "type  Hi  there " gives
            // the command "type", the rest "Hi  there" with its inner blanks, and the args "Hi"
            // and "there".
            size_t restEnd = raw.find_last_not_of(" \t");
            if (restStart != std::string::npos) line.rest = raw.substr(restStart, restEnd - restStart + 1);
        }
        std::istringstream words(line.rest);
        for (std::string w; words >> w;) line.args.push_back(w);
        const ScriptCommands::Command* command = commands.find(line.command);
        if (!command) {
            error = "line " + std::to_string(number) + ": unknown command " + quoted(line.command);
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

bool ScriptPlayer::loadFile(const std::string& path, std::string& error) {
    m_lines.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot read the script (") + std::strerror(errno) + ")";
        return false;
    }
    const std::string tooLarge = "the script holds more than 1 MiB (" + std::to_string(kMaxScriptBytes) +
                                 " bytes), the most a script may hold";
    struct stat st {};
    std::string text;
    // Asks about the open descriptor rather than the path, so the answers concern the very file
    // that is read below.
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = std::string("cannot read the script (") + std::strerror(errno) + ")";
    } else if (S_ISDIR(st.st_mode)) {
        error = "the script is a directory";
        ok = false;
    } else if (S_ISREG(st.st_mode) && std::uintmax_t(st.st_size) > kMaxScriptBytes) {
        error = tooLarge;
        ok = false;
    }
    // Devices and pipes tell no size: the bound holds while reading.
    char buffer[65536];
    while (ok) {
        // Errors end the loop through ok instead of returning, so the descriptor is closed once,
        // after the loop, whatever happened.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot read the script (") + std::strerror(errno) + ")";
            ok = false;
        } else if (text.size() + std::size_t(n) > kMaxScriptBytes) {
            // The size is tested before the append, so text never grows past 1048576 bytes; a
            // script of exactly that size is accepted.
            error = tooLarge;
            ok = false;
        } else {
            text.append(buffer, std::size_t(n));
        }
    }
    ::close(fd);
    return ok && load(text, error);
}

bool ScriptPlayer::play(ScriptContext& context, std::string& error) const {
    for (const ScriptLine& line : m_lines) {
        // Asked before each line, so when a line ends the game the rest are skipped and the run
        // still counts as a success.
        if (context.finished()) return true;
        if (!playLine(context, line, error)) return false;
    }
    return true;
}

bool ScriptPlayer::playLine(ScriptContext& context, const ScriptLine& line, std::string& error) {
    // Looked up again by name rather than kept from load(), so a command replaced in between plays
    // with its new handler. Argument counts and checks are not repeated here, so the line must
    // have passed load().
    const ScriptCommands::Command* command = ScriptCommands::instance().find(line.command);
    std::string why;
    if (command && command->handler(context, line, why)) return true;
    error = lineError(line, why);
    return false;
}

std::string ScriptPlayer::lineError(const ScriptLine& line, const std::string& why) {
    return "line " + std::to_string(line.number) + ": " + line.command + ": " + (why.empty() ? "failed" : why);
}

}  // namespace eng
