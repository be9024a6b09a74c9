// Application lifecycle: launch, background and foreground delivered once each, the frame loop stopped between.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/backend/Runner.h"
#include "engine/backend/sdl/SdlLifecycleEvents.h"
#include "engine/base/Ref.h"
#include "engine/platform/Application.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/TempDir.h"

using eng::Application;
using eng::Director;

namespace {

// Records each event with whether the frame loop was running at the time.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        events.push_back(loop("launch"));
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back(loop("background")); }
    void applicationWillEnterForeground() override { events.push_back(loop("foreground")); }

    // Reads the Director at the moment of the callback, so each entry also fixes the order of
    // steps: "background (stopped)" means the loop had stopped before the application was told,
    // and "foreground (running)" that it had started again first.
    static std::string loop(const char* name) {
        return std::string(name) + (Director::getInstance()->isAnimationStopped() ? " (stopped)" : " (running)");
    }
    std::vector<std::string> events;
};

// Window events carry two codes: the general type and, in window.event, what happened to the
// window. The other fields stay zero.
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event plainEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(Lifecycle, EventsReachTheApplicationOnceEachWithTheLoopStoppedInBetween) {
    // Constructing the application makes it the current instance, which the static dispatch
    // functions then reach.
    RecordingApp app;
    ASSERT_EQ(Application::getInstance(), &app);
    EXPECT_TRUE(Application::dispatchLaunchFinished());
    EXPECT_TRUE(Application::dispatchLaunchFinished());  // a launch happens once

    Application::dispatchForeground();  // not in the background: nothing to do
    Application::dispatchBackground();
    EXPECT_TRUE(Application::isInBackground());
    // Already in the background, so this repeat adds no entry, and neither does the second
    // foreground below.
    Application::dispatchBackground();
    Application::dispatchForeground();
    Application::dispatchForeground();
    EXPECT_FALSE(Application::isInBackground());

    // Seven dispatches leave three entries.
    EXPECT_EQ(app.events, (std::vector<std::string>{"launch (running)", "background (stopped)", "foreground (running)"}));
    EXPECT_FALSE(Director::getInstance()->isAnimationStopped());
}

TEST(Lifecycle, DesktopWindowEventsMapToBackgroundAndForeground) {
    RecordingApp app;
    // The order matters, since an event's outcome depends on the state the earlier ones left.
    // HIDDEN right after MINIMIZED gives nothing, but after a return to the foreground it gives a
    // new background event. A null outcome means that no callback is expected.
    const std::vector<std::pair<SDL_Event, const char*>> steps = {
        {windowEvent(SDL_WINDOWEVENT_SHOWN), nullptr},  // the first showing is no return
        {windowEvent(SDL_WINDOWEVENT_MINIMIZED), "background (stopped)"},
        {windowEvent(SDL_WINDOWEVENT_HIDDEN), nullptr},
        {windowEvent(SDL_WINDOWEVENT_RESTORED), "foreground (running)"},
        {windowEvent(SDL_WINDOWEVENT_SHOWN), nullptr},
        {windowEvent(SDL_WINDOWEVENT_HIDDEN), "background (stopped)"},
        {windowEvent(SDL_WINDOWEVENT_SHOWN), "foreground (running)"},
        {plainEvent(SDL_APP_WILLENTERBACKGROUND), "background (stopped)"},
        {plainEvent(SDL_APP_DIDENTERFOREGROUND), "foreground (running)"},
    };
    std::vector<std::string> expected;
    for (const auto& [event, outcome] : steps) {
        // True means that the event is of a lifecycle kind, even where it changes nothing and no
        // callback follows.
        EXPECT_TRUE(eng::handleSdlLifecycleEvent(event));
        if (outcome) expected.push_back(outcome);
    }
    // Sent before the list is compared, so these two must also leave the recorded events
    // untouched.
    EXPECT_FALSE(eng::handleSdlLifecycleEvent(windowEvent(SDL_WINDOWEVENT_MOVED)));
    EXPECT_FALSE(eng::handleSdlLifecycleEvent(plainEvent(SDL_KEYDOWN)));
    EXPECT_EQ(app.events, expected);
}

// Counts the frames its scene is updated, and notes the count at each lifecycle event.
class FrameCountingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        // The counter grows only when the running scene is updated, so it stands still while the
        // loop is stopped.
        scene->schedule([this](float) { ++frames; }, "count");
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { events.emplace_back("background", frames); }
    void applicationWillEnterForeground() override { events.emplace_back("foreground", frames); }
    int frames = 0;
    std::vector<std::pair<std::string, int>> events;
};

TEST(Lifecycle, ScriptCommandsMoveTheHeadlessRunToTheBackgroundAndBack) {
    test::TempDir tmp;
    // The second wait is spent in the background, where a loop still running would raise the
    // count. The repeated background command must not produce a second event.
    test::writeFile(tmp.file("run.script"), "wait 0.5\nbackground\nwait 0.5\nbackground\nforeground\nwait 0.5\n");
    FrameCountingApp app;
    eng::RunnerSettings settings;
    settings.needsPackage = false;  // the app draws nothing from a package
    eng::Runner runner(settings);
    // Named strings, because argv keeps only pointers into them and they must live until run()
    // returns.
    const std::string script = tmp.file("run.script"), data = tmp.file("data");
    const char* argv[] = {"app", "--headless", "--script", script.c_str(), "--data-dir", data.c_str(),
                          "--out-dir", tmp.path().c_str()};
    ASSERT_EQ(runner.run(8, argv), 0);

    ASSERT_EQ(app.events.size(), 2u);
    EXPECT_EQ(app.events[0].first, "background");
    EXPECT_EQ(app.events[1].first, "foreground");
    const int before = app.events[0].second;
    // Half a second at 60 frames a second is 30 frames, and one frame of slack is allowed. The
    // stretch after the return is held to the same figure, with an upper limit too.
    EXPECT_GE(before, 29);
    EXPECT_EQ(app.events[1].second, before);  // no frame ran in the background
    EXPECT_GE(app.frames - before, 29);
    EXPECT_LE(app.frames - before, 30);
}

// Derives from Ref so that its member function can be registered through callfuncO_selector.
class Observer : public eng::Ref {
public:
    void onEvent(eng::Ref*) { ++calls; }
    int calls = 0;
};

TEST(Lifecycle, RendererRestartPostsTheForegroundNotification) {
    auto* center = eng::NotificationCenter::getInstance();
    Observer a, b;
    center->addObserver(&a, callfuncO_selector(Observer::onEvent), eng::kEventComeToForeground);
    center->addObserver(&a, callfuncO_selector(Observer::onEvent), eng::kEventComeToForeground);  // kept once
    // b removes a during the post: a, added first, has already run; a second post skips it.
    center->addObserver(&b, [&](eng::Ref*) { ++b.calls; center->removeObserver(&a, eng::kEventComeToForeground); },
                        "event_come_to_foreground");
    Application::dispatchRendererRestart();
    // One call despite two registrations, and b's removal of a came after a's turn in this post.
    EXPECT_EQ(a.calls, 1);
    // b was registered with the literal text and a with the constant, so both being called shows
    // that the two name the same event.
    EXPECT_EQ(b.calls, 1);
    Application::dispatchRendererRestart();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
    // The result is the number of registrations removed. With a already gone, the center now keeps
    // no pointer to either local observer when the test ends.
    EXPECT_EQ(center->removeAllObservers(&b), 1);
    // A post with neither observer registered must still go through and leave the counts alone.
    Application::dispatchRendererRestart();
    EXPECT_EQ(b.calls, 2);
}

}  // namespace
