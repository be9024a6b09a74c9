// Scripts of input and screenshots played at a fixed frame step, with a registry of their commands.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// The most a script file may hold, in bytes.
constexpr std::size_t kMaxScriptBytes = std::size_t(1) << 20;

// Text as a message may show it on a terminal: every byte that is not printable text (control
// bytes, bytes outside well-formed UTF-8) as \xNN, and at most maxBytes of it, cut at a
// character and ended with "...".
std::string quoteForTerminal(const std::string& text, std::size_t maxBytes = 64);

// One line of a script: the command word and what follows it.
struct ScriptLine {
    int number = 0;                 // 1-based line in the file
    std::string command;
    std::vector<std::string> args;  // the rest split at blanks
    std::string rest;               // the rest as written (for free text), without the outer blanks
};

// What a command may do to the run it is part of.
class ScriptContext {
public:
    virtual ~ScriptContext() = default;
    // Runs frames at the fixed step until the script clock has advanced by the seconds
    // (rounded to whole frames, without drift over many waits).
    virtual void advance(double seconds) = 0;
    // Runs exactly n frames.
    virtual void runFrames(int frames) = 0;
    // Seconds of script time played so far (frames × step).
    virtual double now() const = 0;
    // Design points to window pixels of the current output.
    virtual Vec2 toWindow(const Vec2& points) const = 0;
    // Writes the last frame drawn (drawing one first if none was) as a PNG file.
    virtual bool saveShot(const std::string& path, std::string& error) = 0;
    // Where the script's outputs go: the output directory and a plain file name (no
    // directories, no "..", not empty); false with a message otherwise.
    virtual bool outputPath(const std::string& name, std::string& path, std::string& error) const = 0;
    // True once the game asked to end; the script stops there.
    virtual bool finished() const = 0;

    // What a command does once frames have run or a wait is over: false with a message fails its line.
    using Then = std::function<bool(std::string& error)>;
    // Runs the frames, then `then`, and returns what it returned. A run that cannot hold the frames
    // up (a page's, which the browser paces) plays them later, calls `then` before the script's next
    // line and returns true here.
    virtual bool afterFrames(int frames, const Then& then, std::string& error);
    // Looks, every few milliseconds of real time and running no frames, until ready() holds, then runs
    // `then`; after maxSeconds of real time fails with late()'s message instead. A page's frames go on
    // meanwhile, and it returns true here as for afterFrames.
    virtual bool afterReady(const std::function<bool()>& ready, double maxSeconds, const Then& then,
                            const std::function<std::string()>& late, std::string& error);
};

class ScriptCommands {
public:
    // Runs one line; false with a message fails the script.
    using Handler = std::function<bool(ScriptContext& context, const ScriptLine& line, std::string& error)>;
    // Checks a line's arguments before the script plays; false with a message refuses the script.
    using Check = std::function<bool(const ScriptLine& line, std::string& error)>;
    struct Command {
        std::string usage;  // "tap X Y"
        int minArgs = 0;
        int maxArgs = 0;    // -1: no limit
        Handler handler;
        Check check;
        std::string summary;  // what it does, for the help
    };

    // The process-wide registry, holding the built-in commands from the start.
    static ScriptCommands& instance();

    // Adds or replaces a command. Argument counts are checked before a script plays.
    void add(const std::string& name, int minArgs, int maxArgs, const std::string& usage, Handler handler,
             Check check = nullptr);
    const Command* find(const std::string& name) const;
    std::vector<std::string> names() const;
    // Sets a command's one-line summary for the help (a replaced command keeps its own).
    void describe(const std::string& name, const std::string& summary);
    // Every command's usage and summary, one a line, by name.
    std::string helpText() const;

    // Number parsing for handlers: the whole text must be a finite number.
    static bool parseNumber(const std::string& text, double& out);
    // Whether the name is a plain file name for the output directory: not empty, not "." or
    // "..", no '/', at most 255 bytes. False with a message otherwise.
    static bool checkOutputName(const std::string& name, std::string& error);

private:
    ScriptCommands();
    std::map<std::string, Command> m_commands;
};

class ScriptPlayer {
public:
    // Parses a script: one command per line, blank lines and lines starting with '#' skipped.
    // Every line is checked before anything plays (text, known command, argument count, each
    // command's check of its arguments); false with "line N: ..." otherwise.
    bool load(const std::string& text, std::string& error);
    // Reads the file, at most kMaxScriptBytes of it (a larger file, or one without end such as
    // a device, is refused before it is read whole), then loads it. False with a message.
    bool loadFile(const std::string& path, std::string& error);
    const std::vector<ScriptLine>& lines() const { return m_lines; }
    // Plays the lines in order; stops early when the game ends. False with "line N: ..." when
    // a command fails.
    bool play(ScriptContext& context, std::string& error) const;
    // Plays one line; false with "line N: COMMAND: why" when it fails.
    static bool playLine(ScriptContext& context, const ScriptLine& line, std::string& error);
    // The message of a line that failed for the reason, as playLine gives it.
    static std::string lineError(const ScriptLine& line, const std::string& why);

private:
    std::vector<ScriptLine> m_lines;
};

}  // namespace eng
