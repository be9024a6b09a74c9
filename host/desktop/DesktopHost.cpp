// The desktop's answers to the host bridge.
#include "DesktopHost.h"

#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "App/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/Clipboard.h"

namespace {

// The game's application id. The device id is the machine id made specific to this game, so the
// machine's own id never leaves it and other programs' ids cannot be matched with ours. Fixed for
// good: another value would give every player a new player id.
constexpr unsigned char kAppId[16] = {0x12, 0x6e, 0x8a, 0xda, 0x91, 0xb3, 0x4b, 0x7a,
                                      0x90, 0x63, 0x15, 0x8d, 0xd6, 0xbe, 0x54, 0x53};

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

std::string appSpecificDeviceId(const std::string& machineId) {
    if (machineId.empty()) return {};
    if (sodium_init() < 0) {
        eng::logError("device id: the crypto library cannot start");
        return {};
    }
    // A well-formed machine id is keyed by its 16 bytes, as systemd's app-specific ids are; any other
    // text by its bytes, which still gives a stable id of the same shape.
    unsigned char parsed[16];
    size_t parsedLength = 0;
    const unsigned char* key = reinterpret_cast<const unsigned char*>(machineId.data());
    size_t keyLength = machineId.size();
    if (machineId.size() == 2 * sizeof parsed &&
        sodium_hex2bin(parsed, sizeof parsed, machineId.data(), machineId.size(), nullptr, &parsedLength, nullptr) == 0 &&
        parsedLength == sizeof parsed) {
        key = parsed;
        keyLength = sizeof parsed;
    }
    crypto_auth_hmacsha256_state state;
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_init(&state, key, keyLength);
    crypto_auth_hmacsha256_update(&state, kAppId, sizeof kAppId);
    crypto_auth_hmacsha256_final(&state, mac);
    // The first half, marked as a random (version 4) UUID.
    mac[6] = (mac[6] & 0x0F) | 0x40;
    mac[8] = (mac[8] & 0x3F) | 0x80;
    char hex[2 * 16 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, 16);
    return hex;
}

void registerDesktopHost(const DesktopHostOptions& options) {
    HostRegistry& host = HostRegistry::instance();
    std::string idPath = options.machineIdPath;
    host.registerMethod(kEngineHelperClass, "getDeviceId", "()Ljava/lang/String;",
                        [idPath](const HostArgs&) { return HostValue(appSpecificDeviceId(readMachineId(idPath))); });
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
