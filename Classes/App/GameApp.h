// The application object: the launch sequence, the moves to and from the background and the statistics uploads.
#pragma once

#include <string>

#include "engine/platform/Application.h"

namespace eng {
class Scene;
}

class GameApp : public eng::Application {
public:
    // The lifecycle events recorded in the event code and sent with the statistics.
    static constexpr int kEventForeground = 0;
    static constexpr int kEventBackground = 1;
    static constexpr int kEventLaunch = 2;

    GameApp();
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The window closed: the game ends as the title screen's back key ends it.
    void applicationQuitRequested() override;

    // Writes the first-run values of "sound", "music" and "OperationType".
    void initUserSetting();
    // Writes the first-run values unless "_IS_EXISTED" says they exist, then marks them.
    void CheckFirstRun();

    // Seconds until the free-gold timer's next 6 gold.
    static int GetTime();
    // Body of the free-gold timer thread, given the timer: passes once a second until it is stopped.
    static void* ThreadTimer(void*);

    // The statistics text for the current event code, and its upload.
    std::string GetTJData();
    void PostData();

    int GetEventCode() const { return m_eventCode; }

    // Whether the launch runs the free-gold timer on the frames (headless runs) instead of a thread.
    static void SetTimerOnFrames(bool onFrames);

    // The first scene of the launch.
    static eng::Scene* CreateFirstScene();

private:
    void ApplyAudioSwitches();

    int m_eventCode = kEventLaunch;
};
