// The page's scripts: the script language of headless runs, played in page time between animation frames.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/headless/ScriptPlayer.h"

namespace eng {

// One per page, made by the runner. The page calls Module.engRun(TEXT), which returns a Promise: resolved,
// once the lines have played, with an object of what they wrote (a dump's JSON parsed, a shot as a PNG data
// URL, by name), or rejected with the message a headless run prints ("line 2: press: ..."). Runs asked for
// while one plays wait their turn. A line plays as headless, except that frames come at the browser's pace:
// `wait S` ends with the first frame after S seconds of page time, and `answers` lets the frames go on.
class WebScript final : public ScriptContext {
public:
    // canvas: the CSS selector of the canvas shots read; redraw: makes the next frame draw in full.
    WebScript(std::string canvas, std::function<void()> redraw);
    ~WebScript() override;
    WebScript(const WebScript&) = delete;
    WebScript& operator=(const WebScript&) = delete;

    // Called by the runner after every frame with its seconds: plays on while nothing waits.
    void frameDone(double seconds);

    void advance(double seconds) override;
    void runFrames(int frames) override;
    double now() const override { return m_time; }
    Vec2 toWindow(const Vec2& points) const override;
    bool saveShot(const std::string& path, std::string& error) override;
    bool outputPath(const std::string& name, std::string& path, std::string& error) const override;
    bool finished() const override;
    bool afterFrames(int frames, const Then& then, std::string& error) override;
    bool afterReady(const std::function<bool()>& ready, double maxSeconds, const Then& then,
                    const std::function<std::string()>& late, std::string& error) override;

private:
    friend struct WebScriptEntry;  // the page's call
    // What the next line waits for: frames, page time or a condition, then what the command does next.
    struct Step {
        int frames = 0;
        double seconds = 0;
        std::function<bool()> ready;
        double maxSeconds = 0;
        std::function<std::string()> late;
        Then then;
        bool begun = false;
        long long untilFrame = 0;
        double untilTime = 0;  // page time, or for a condition real time
    };
    void start(const std::string& text);
    void push(Step step);
    // Whether the first step is over; it begins (its frames counted from now) the first time it is asked.
    bool due(Step& step, bool& late);
    void playOn();
    void settle(bool ok, const std::string& message);

    std::string m_canvas;
    std::function<void()> m_redraw;
    ScriptPlayer m_player;
    bool m_playing = false;
    std::size_t m_next = 0;
    const ScriptLine* m_line = nullptr;  // the line playing
    std::deque<Step> m_steps;
    // Steps a command's later part asks for go before those its line asked for after it.
    std::size_t m_insertAt = 0;
    bool m_inThen = false;
    long long m_frame = 0;
    double m_time = 0;
    double m_target = 0;  // where waits count from, so that many waits do not drift
    mutable std::vector<std::string> m_outputs;
};

}  // namespace eng
