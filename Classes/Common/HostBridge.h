// The bridge to the host application: calls into its methods, looked up by class, method and signature.
// The entry points the host calls back through are App's (App/HostBridge.h): they reach the stores.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

// A value crossing the bridge; monostate stands for void and for a null argument.
using HostValue = std::variant<std::monostate, bool, int, std::string>;
using HostArgs = std::vector<HostValue>;
using HostMethod = std::function<HostValue(const HostArgs&)>;

// The host's methods, keyed by class, method and signature. A method nobody registered is a failed
// lookup, exactly as on a platform without the host. Registration and calls run on the main thread.
class HostRegistry {
public:
    static HostRegistry& instance();

    void registerMethod(const std::string& cls, const std::string& method, const std::string& signature,
                        HostMethod fn);
    void clear();
    // Null when the lookup fails.
    const HostMethod* lookup(const std::string& cls, const std::string& method, const std::string& signature) const;

private:
    std::vector<std::pair<std::string, HostMethod>> m_methods;
};

// Host classes, slash-separated as the host's native interface names them.
inline constexpr const char* kHostActivityClass = "com/tarnbeck/mirefin/Mirefin";
inline constexpr const char* kHostShareHelperClass = "com/tarnbeck/mirefin/BaseHelper";
inline constexpr const char* kEngineHelperClass = "eng/platform/EngineHelper";
inline constexpr const char* kEngineActivityClass = "eng/platform/EngineActivity";

// Calls into the host; each returns the failed-lookup value when the method is not there.
std::string getDeviceId();  // empty on failure
void showOfferWall();
void showFullScreenAd();
void feedbackByEmail();
void checkNewVersion();
void shareWeiboByType(int type, const char* text);
// Stores the host's answer in the ad-banner flag and returns it; on failure the stored flag, unchanged.
bool getAdShowStatus();
void setAdBanned(bool banned);
// 35 points while the ad-banner flag is true, else 0: bottom-anchored controls sit this much higher.
int getAdBarHeight();

// The share-done flag: set by the host from any thread, read and cleared by the share screen.
bool isShareDone();
void setShareDone(bool done);
// Forgets the host's last banner answer (tests).
void resetAdBannerFlag();
