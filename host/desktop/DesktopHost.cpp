// The desktop's answers to the host bridge.
#include "DesktopHost.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "App/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/Clipboard.h"

namespace {

// Starts the program with an argument vector (no shell: nothing in the arguments is interpreted) and
// reaps it from a thread of its own, so it never lingers as a zombie and the caller never waits.
void spawnDetached(const char* program, const char* argument) {
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(argument), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        eng::logError("feedback: cannot start %s", program);
        return;
    }
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

}  // namespace

std::string readMachineId(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return {};
    const char* blanks = " \t\r\n";
    size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    size_t last = line.find_last_not_of(blanks);
    return line.substr(first, last - first + 1);
}

void registerDesktopHost(const DesktopHostOptions& options) {
    HostRegistry& host = HostRegistry::instance();
    std::string idPath = options.machineIdPath;
    host.registerMethod(kEngineHelperClass, "getDeviceId", "()Ljava/lang/String;",
                        [idPath](const HostArgs&) { return HostValue(readMachineId(idPath)); });
    host.registerMethod(kHostActivityClass, "isShowAdBanner", "()Z", [](const HostArgs&) { return HostValue(false); });
    host.registerMethod(kEngineActivityClass, "setAdBanned", "(Z)V", [](const HostArgs&) { return HostValue(); });
    bool openMail = options.openMailHandler;
    host.registerMethod(kHostActivityClass, "feedbackByEmail", "(Ljava/lang/String;)V", [openMail](const HostArgs&) {
        if (openMail) {
            spawnDetached("xdg-open", "mailto:?subject=Mirefin%20feedback");
        } else {
            eng::log("feedback: the mail handler is not started in this run");
        }
        return HostValue();
    });
    host.registerMethod(kHostActivityClass, "shareWeiboByType", "(ILjava/lang/String;)V", [](const HostArgs& args) {
        const std::string* text = args.size() > 1 ? std::get_if<std::string>(&args[1]) : nullptr;
        // The desktop's share is the text on the clipboard; only that is reported as done.
        if (eng::Clipboard::setText(text ? *text : std::string())) {
            Java_com_tarnbeck_mirefin_BaseHelper_shareSuccess(nullptr, nullptr);
        } else {
            eng::logError("share: the clipboard is not available");
        }
        return HostValue();
    });
}
