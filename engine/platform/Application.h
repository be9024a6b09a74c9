// The application object and the lifecycle events the backends deliver to it.
#pragma once

namespace eng {

// Posted when the renderer has been restarted with a new drawing surface, after textures are back.
inline constexpr const char* kEventComeToForeground = "event_come_to_foreground";

// The game derives one application object and creates it once, before the runner starts; the
// engine then delivers the lifecycle events to it on the main thread.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object, or nullptr before one is made.
    static Application* getInstance();

    // The engine is up: set up the screen and run the first scene. False ends the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The application went out of sight (window minimised or hidden): the frame loop has stopped.
    virtual void applicationDidEnterBackground() = 0;
    // The application is back: the frame loop has started again.
    virtual void applicationWillEnterForeground() = 0;
    // The user asked the program to end (closed its window). By default the director ends.
    virtual void applicationQuitRequested();

    // For the backends. A launch is delivered once; background and foreground alternate, so a
    // repeated event (a window both minimised and hidden) is delivered once.
    static bool dispatchLaunchFinished();
    // Stops the director's frame loop, then calls the background handler.
    static void dispatchBackground();
    // Starts the director's frame loop, then calls the foreground handler.
    static void dispatchForeground();
    // The application's quit handler; without an application, the director ends.
    static void dispatchQuitRequest();
    // Posts kEventComeToForeground.
    static void dispatchRendererRestart();
    static bool isInBackground();
};

}  // namespace eng
