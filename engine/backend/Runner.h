// The program's frame loop: flags, the backend chosen by name, the launch, then a window or a script.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/platform/AppDescription.h"
#include "engine/platform/FlagParser.h"

namespace eng {

enum class BackendKind { Window, Headless };

// The one place the backend is chosen: the --headless flag, else the environment variable
// PREFIX_BACKEND of the application description in force ("headless", or "window"/"sdl"/empty
// for the window). False with a message naming the variable for any other value.
bool chooseBackend(bool headlessFlag, const char* environment, BackendKind& kind, std::string& error);

enum class RendererKind { Gl, Sdl };

// The drawing, from the environment variable PREFIX_RENDERER: "gl" (a window's default: the
// batched GL renderer) or "sdl" (SDL's renderer; a headless run's default, its software one);
// empty for the backend's default. False with a message naming the variable for any other value.
bool chooseRenderer(BackendKind backend, const char* environment, RendererKind& kind, std::string& error);

// Whether a window can show with the video driver SDL chose. SDL falls back to its
// invisible drivers ("offscreen", "dummy") when there is no display; unless they were asked
// for (requested: SDL_VIDEODRIVER), false with a message, since no window would appear.
bool windowCanShow(const char* chosenDriver, const char* requestedDriver, std::string& error);

struct RunnerSettings {
    // The program: installed for the whole process when the runner is made. Its window title
    // is the window's.
    AppDescription app;
    // The game's design size in points; the window (and the headless image) is twice it
    // unless --window WxH says otherwise.
    Size designSize{320, 480};
    // Checked before the launch, each failing the run with a one-line message (exit 1): the
    // package directory holds files; the writable directory can be created and written.
    bool needsPackage = true;
    bool needsWritableDirectory = true;
};

class ScriptPlayer;

// A part of --help after the flags: a title and its text (lines, each indented by the host).
// The one marked scriptCommands is followed by the script commands' list; without one, the
// list comes last under "script commands".
struct HelpSection {
    std::string title;
    std::string text;
    bool scriptCommands = false;
};

class Runner {
public:
    // The groups of the help, in this order; a host adds its flags to them by name
    // (flags().setGroup(Runner::kServerFlags)).
    static constexpr const char* kPlayFlags = "playing";
    static constexpr const char* kDataFlags = "data";
    static constexpr const char* kServerFlags = "servers and settings";
    static constexpr const char* kScriptFlags = "headless runs and scripts";
    static constexpr const char* kDebugFlags = "debugging and measuring";

    explicit Runner(RunnerSettings settings = {});
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // The parser with the runner's flags (--headless, --script FILE, --seed N, --window WxH,
    // --out-dir DIR, --verbose, --help, --no-vsync) and the platform's (--data-dir, --package-dir, servers...); a
    // host may add its own before run().
    FlagParser& flags() { return m_flags; }

    // Parses the command line, opens the backend, delivers the launch to the application
    // object, then runs the window's frame loop until the game ends (or the window closes),
    // or plays the script at a fixed step of 1/60 s and returns when it is done (a script
    // always plays headless). The script is wholly read and checked, then the directories
    // (the settings' needs, and --out-dir, created when missing, for a script), before the launch.
    // Returns the exit status: 0 done, 1 a failure while running or a directory that does not
    // serve, 2 a bad command line or script.
    int run(int argc, const char* const* argv);

    // Appends a part to --help.
    void addHelpSection(HelpSection section) { m_helpSections.push_back(std::move(section)); }
    // What --help prints: the usage line, the flags by group, then the sections.
    std::string helpText(const std::string& program) const;

    // Called after the flags are parsed, before the launch (the host seeds its random source).
    std::function<void(Runner&)> beforeLaunch;

    // No vsync and no wait between frames: the window loop runs as fast as it can, for
    // measuring. Takes effect when the window opens (set it before run(), or from a flag).
    void setUncapped(bool uncapped) { m_uncapped = uncapped; }

    BackendKind backend() const { return m_backend; }
    // The value of --seed, when given.
    std::optional<uint32_t> seed() const { return m_seed; }
    const std::string& scriptPath() const { return m_script; }
    const std::string& outputDirectory() const { return m_outDir; }

    // Seconds per headless frame.
    static constexpr double kHeadlessStep = 1.0 / 60;

private:
    int runWindow();
    int runHeadless(const ScriptPlayer& player);
    // False, with the one-line message printed, when a directory the run needs does not serve.
    bool checkDirectories() const;
    Size initialSize() const;

    RunnerSettings m_settings;
    FlagParser m_flags;
    BackendKind m_backend = BackendKind::Window;
    RendererKind m_renderer = RendererKind::Gl;
    bool m_headlessFlag = false;
    bool m_help = false;
    bool m_verbose = false;
    std::vector<HelpSection> m_helpSections;
    bool m_uncapped = false;
    bool m_noVsync = false;
    std::string m_script;
    std::string m_outDir = ".";
    std::optional<uint32_t> m_seed;
    Size m_windowSize;
};

}  // namespace eng
