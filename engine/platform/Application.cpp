// Lifecycle delivery: one application object, the frame loop stopped while in the background.
#include "engine/platform/Application.h"

#include "engine/platform/NotificationCenter.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
// Passes lifecycle events to the one application object and stops or starts the director's
// animation with them. The state belongs to the process, so the static calls also work with no
// application: background, foreground and quit still reach the director, and a launch reports
// false. Repeated launch, background or foreground events have no further effect.
Application* g_application = nullptr;
bool g_launched = false;
bool g_launchResult = false;
bool g_background = false;
}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    // An application created later has taken over the pointer; destroying the older one must not
    // reset its state.
    if (g_application == this) {
        g_application = nullptr;
        g_launched = false;
        g_background = false;
    }
}

Application* Application::getInstance() { return g_application; }

bool Application::dispatchLaunchFinished() {
    if (!g_application) return false;
    if (!g_launched) {
        // Set before the call, so a launch event arriving from inside it does not launch again.
        // Later calls return the stored result.
        g_launched = true;
        g_launchResult = g_application->applicationDidFinishLaunching();
    }
    return g_launchResult;
}

void Application::dispatchBackground() {
    if (g_background) return;
    g_background = true;
    Director::getInstance()->stopAnimation();
    if (g_application) g_application->applicationDidEnterBackground();
}

void Application::dispatchForeground() {
    if (!g_background) return;
    g_background = false;
    // The frame loop runs again before the application hears of its return, the same order as on
    // the way out.
    Director::getInstance()->startAnimation();
    if (g_application) g_application->applicationWillEnterForeground();
}

// The default answer to a quit request ends the director, just as dispatchQuitRequest does when
// there is no application.
void Application::applicationQuitRequested() { Director::getInstance()->end(); }

void Application::dispatchQuitRequest() {
    if (g_application)
        g_application->applicationQuitRequested();
    else
        Director::getInstance()->end();
}

void Application::dispatchRendererRestart() { NotificationCenter::getInstance()->postNotification(kEventComeToForeground); }

bool Application::isInBackground() { return g_background; }

}  // namespace eng
