// The bridge to the host application: calls into its methods, looked up by class, method and signature.
#include "Common/HostBridge.h"

#include <atomic>

namespace {

// The newlines keep the parts apart: without them "ab" + "c" and "a" + "bc" would give the same
// key. Registration and lookup both build their keys here, so they agree.
std::string key(const std::string& cls, const std::string& method, const std::string& signature) {
    return cls + '\n' + method + '\n' + signature;
}

// Written by the host on any thread, read by the share screen on the main thread.
std::atomic<bool> s_shareDone{false};
// False until the host first answers true. getAdShowStatus refreshes it, while getAdBarHeight
// reads it without asking the host.
bool s_adBanner = false;

HostValue call(const char* cls, const char* method, const char* signature, const HostArgs& args, bool* found) {
    // found is needed besides the result because an empty HostValue is also what a void method
    // returns.
    const HostMethod* fn = HostRegistry::instance().lookup(cls, method, signature);
    *found = fn != nullptr;
    if (fn == nullptr) return {};
    return (*fn)(args);
}

void callVoid(const char* cls, const char* method, const char* signature, const HostArgs& args = {}) {
    bool found;
    call(cls, method, signature, args, &found);
}

}  // namespace

HostRegistry& HostRegistry::instance() {
    // Created on first use and never deleted, so it stays usable while other statics are destroyed
    // at exit.
    static HostRegistry* registry = new HostRegistry();
    return *registry;
}

void HostRegistry::registerMethod(const std::string& cls, const std::string& method, const std::string& signature,
                                  HostMethod fn) {
    std::string k = key(cls, method, signature);
    // Registering the same key again replaces the function in place, so a key has at most one
    // entry.
    for (auto& entry : m_methods) {
        if (entry.first == k) {
            entry.second = std::move(fn);
            return;
        }
    }
    m_methods.emplace_back(std::move(k), std::move(fn));
}

void HostRegistry::clear() { m_methods.clear(); }

// The pointer leads into m_methods: use it before the next registerMethod or clear, which may
// invalidate it.
const HostMethod* HostRegistry::lookup(const std::string& cls, const std::string& method,
                                       const std::string& signature) const {
    std::string k = key(cls, method, signature);
    for (const auto& entry : m_methods) {
        // An entry holding an empty function counts as not registered, since calling it would
        // throw.
        if (entry.first == k && entry.second) return &entry.second;
    }
    return nullptr;
}

std::string getDeviceId() {
    bool found;
    HostValue v = call(kEngineHelperClass, "getDeviceId", "()Ljava/lang/String;", {}, &found);
    // A failed lookup and an answer that is not a string both end in the empty text.
    if (const std::string* text = std::get_if<std::string>(&v)) return *text;
    return {};
}

void showOfferWall() { callVoid(kHostActivityClass, "showOfferWall", "()V"); }

void showFullScreenAd() { callVoid(kHostActivityClass, "showFullScreenAd", "()V"); }

// The signature takes one string; monostate fills that place as null.
void feedbackByEmail() { callVoid(kHostActivityClass, "feedbackByEmail", "(Ljava/lang/String;)V", {std::monostate{}}); }

void checkNewVersion() { callVoid(kHostActivityClass, "checkAutoUpdate", "()V"); }

void shareWeiboByType(int type, const char* text) {
    callVoid(kHostActivityClass, "shareWeiboByType", "(ILjava/lang/String;)V",
             {type, text ? HostValue(std::string(text)) : HostValue()});
}

bool getAdShowStatus() {
    bool found;
    HostValue v = call(kHostActivityClass, "isShowAdBanner", "()Z", {}, &found);
    // A method that is not there keeps the earlier answer, but one that answers with something
    // other than a bool counts as false.
    if (found) {
        const bool* answer = std::get_if<bool>(&v);
        s_adBanner = answer != nullptr && *answer;
    }
    return s_adBanner;
}

void setAdBanned(bool banned) { callVoid(kEngineActivityClass, "setAdBanned", "(Z)V", {banned}); }

int getAdBarHeight() { return s_adBanner ? 35 : 0; }

bool isShareDone() { return s_shareDone.load(); }

void setShareDone(bool done) { s_shareDone.store(done); }

void resetAdBannerFlag() { s_adBanner = false; }
