// The game as the engine sees it: the names of its data folder, environment, settings file, requests and window.
#pragma once

#include "engine/platform/AppDescription.h"

// The host passes it to the runner at start. Players' settings files begin with
// "# mirefin settings 1" and their data lives in "mirefin/": these names are stored, so they stay.
inline eng::AppDescription GameDescription() {
    eng::AppDescription app;
    app.name = "mirefin";
    app.dataFolder = "mirefin";
    app.environmentPrefix = "MIREFIN";
    app.windowTitle = "Mirefin";
    app.userAgent = "mirefin";
    return app;
}
