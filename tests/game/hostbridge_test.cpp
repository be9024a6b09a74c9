// The host bridge: calls looked up by class, method and signature, failed lookups, and the entry points.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "App/HostBridge.h"
#include "support/HostFixture.h"

namespace {

class HostBridgeTest : public test::HostTest {
protected:
    // Registers a void method that records its arguments.
    void record(const char* cls, const char* method, const char* signature) {
        // The handler keeps this and the bare method pointer, so it may run only while the test
        // object lives, and callers should pass string literals.
        HostRegistry::instance().registerMethod(cls, method, signature, [this, method](const HostArgs& args) {
            calls.push_back({method, args});
            return HostValue{};
        });
    }

    struct Call {
        std::string method;
        HostArgs args;
    };
    std::vector<Call> calls;
};

TEST_F(HostBridgeTest, WithoutAHostEveryCallFallsBack) {
    EXPECT_EQ(getDeviceId(), "");
    EXPECT_FALSE(getAdShowStatus());
    EXPECT_EQ(getAdBarHeight(), 0);
    showOfferWall();
    showFullScreenAd();
    feedbackByEmail();
    checkNewVersion();
    shareWeiboByType(1, "text");
    setAdBanned(true);
    EXPECT_FALSE(isShareDone());
}

TEST_F(HostBridgeTest, EachCallReachesItsMethodWithItsArguments) {
    record(kHostActivityClass, "showOfferWall", "()V");
    record(kHostActivityClass, "showFullScreenAd", "()V");
    record(kHostActivityClass, "feedbackByEmail", "(Ljava/lang/String;)V");
    // checkNewVersion() looks up a host method of a different name, checkAutoUpdate.
    record(kHostActivityClass, "checkAutoUpdate", "()V");
    record(kHostActivityClass, "shareWeiboByType", "(ILjava/lang/String;)V");
    // This one is looked up on the engine's activity class; registered on the host's, it would
    // leave calls one short of six.
    record(kEngineActivityClass, "setAdBanned", "(Z)V");
    showOfferWall();
    showFullScreenAd();
    feedbackByEmail();
    checkNewVersion();
    shareWeiboByType(2, "hello");
    setAdBanned(true);
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].method, "showOfferWall");
    EXPECT_EQ(calls[2].args, HostArgs{std::monostate{}}) << "feedback passes a null string";
    EXPECT_EQ(calls[3].method, "checkAutoUpdate");
    EXPECT_EQ(calls[4].args, (HostArgs{2, std::string("hello")}));
    EXPECT_EQ(calls[5].args, HostArgs{true});
}

TEST_F(HostBridgeTest, LookupNeedsClassMethodAndSignatureAllToMatch) {
    auto answer = [](const HostArgs&) { return HostValue(std::string("device-1")); };
    HostRegistry::instance().registerMethod(kHostActivityClass, "getDeviceId", "()Ljava/lang/String;", answer);
    HostRegistry::instance().registerMethod(kEngineHelperClass, "getDeviceId", "()Ljava/lang/Object;", answer);
    // Two near misses are registered by now, and neither may be used.
    EXPECT_EQ(getDeviceId(), "") << "wrong class, then wrong signature";
    HostRegistry::instance().registerMethod(kEngineHelperClass, "getDeviceId", "()Ljava/lang/String;", answer);
    EXPECT_EQ(getDeviceId(), "device-1");
}

TEST_F(HostBridgeTest, BannerFlagFollowsTheLastAnswer) {
    bool answer = true;
    // The lambda holds answer by reference, so the local must outlive the registration.
    HostRegistry::instance().registerMethod(kHostActivityClass, "isShowAdBanner", "()Z",
                                            [&](const HostArgs&) { return HostValue(answer); });
    EXPECT_TRUE(getAdShowStatus());
    EXPECT_EQ(getAdBarHeight(), 35);
    HostRegistry::instance().clear();
    EXPECT_TRUE(getAdShowStatus()) << "a failed lookup keeps the stored answer";
    EXPECT_EQ(getAdBarHeight(), 35);
    answer = false;
    // Changing answer is not enough after clear(): the method must be registered again before a
    // lookup can store false.
    HostRegistry::instance().registerMethod(kHostActivityClass, "isShowAdBanner", "()Z",
                                            [&](const HostArgs&) { return HostValue(answer); });
    EXPECT_FALSE(getAdShowStatus());
    EXPECT_EQ(getAdBarHeight(), 0);
}

TEST_F(HostBridgeTest, ShareSuccessFromAnotherThreadIsSeen) {
    std::thread host([] { Java_com_tarnbeck_mirefin_BaseHelper_shareSuccess(nullptr, nullptr); });
    // Joining first orders the host thread's write before the read below, so the result does not
    // depend on timing.
    host.join();
    EXPECT_TRUE(isShareDone());
    setShareDone(false);
    EXPECT_FALSE(isShareDone());
}

}  // namespace
