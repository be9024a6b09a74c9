// Installs an application description for one test and puts the previous one back after it.
#pragma once

#include "engine/platform/AppDescription.h"

namespace test {

class ScopedApp {
public:
    explicit ScopedApp(eng::AppDescription app) : previous_(eng::AppDescription::current()) {
        eng::AppDescription::install(std::move(app));
    }
    ~ScopedApp() { eng::AppDescription::install(previous_); }
    ScopedApp(const ScopedApp&) = delete;
    ScopedApp& operator=(const ScopedApp&) = delete;

private:
    eng::AppDescription previous_;
};

// Another program than the engine's default one, with names of its own.
inline eng::AppDescription otherApp() {
    eng::AppDescription app;
    app.name = "kite";
    app.dataFolder = "kite-data";
    app.environmentPrefix = "KITE";
    app.windowTitle = "Kite";
    app.userAgent = "kite/2";
    return app;
}

}  // namespace test
