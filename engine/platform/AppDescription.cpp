// The process's application description, guarded: HTTP and timer threads read it too.
#include "engine/platform/AppDescription.h"

#include <cstdlib>
#include <mutex>

namespace eng {

namespace {

std::mutex& descriptionMutex() {
    static std::mutex mutex;
    return mutex;
}

AppDescription& installed() {
    static AppDescription* description = new AppDescription();  // never destroyed: threads may read it at exit
    return *description;
}

}  // namespace

std::string AppDescription::environmentVariable(const std::string& suffix) const {
    return environmentPrefix + "_" + suffix;
}

const char* AppDescription::environment(const std::string& suffix) const {
    return std::getenv(environmentVariable(suffix).c_str());
}

AppDescription AppDescription::current() {
    std::lock_guard lock(descriptionMutex());
    return installed();
}

void AppDescription::install(AppDescription description) {
    std::lock_guard lock(descriptionMutex());
    installed() = std::move(description);
}

}  // namespace eng
