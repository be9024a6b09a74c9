// The title screen: the way into play and to the secondary screens, and the free gold every eight
// hours of server time, counted down between the time server's answers by the screen's own worker.
#pragma once

#include <cstdint>
#include <string>

#include "Scene/HuifuWorker.h"
#include "Scene/ScreenState.h"
#include "engine/scene/Layer.h"

namespace eng {
class HttpClient;
class HttpResponse;
class LabelAtlas;
class MenuItemSprite;
class Ref;
class Scene;
class Sprite;
}  // namespace eng

// Main thread only, but for the worker, which touches no node: it shares only m_worker.
class BeginLayer : public eng::Layer, public ScreenState {
public:
    static constexpr int32_t kHuifuPeriod = 28800;  // seconds of server time between two claims
    static constexpr int kHuifuGold = 30;            // gold a claim gives
    static constexpr float kUpdataInterval = 0.2f;
    static constexpr const char* kTimeTag = "GET-Time";           // learns the remaining time
    static constexpr const char* kClaimTag = "GET-Time-Self";     // claims
    static constexpr const char* kTimePath = "/PayServer/TimeServlet";

    // A new scene (deferred release) holding a new title screen (tag 1); null when it could not be made.
    static eng::Scene* scene();
    // The layer (deferred release) after init, or null.
    static BeginLayer* create();
    bool init() override;
    ~BeginLayer() override;

    // Instead of a worker thread on the device clock: a pass every second of frame time. Headless
    // runs step frames at a fixed time, so their scripts see the countdown as a player would, and
    // repeatably. Applies to title screens made afterwards.
    static void SetWorkerOnFrames(bool onFrames);

    // The six buttons, the offline panel and the countdown panel.
    void AddUI();
    // Asks the time server for the remaining time and starts the worker.
    void CreatThreadForHuifu();
    // Every 0.2 s: the countdown's digits, and the switch to Claim once the worker found the time up.
    void Updata(float dt);
    // The time is up: the Claim button instead of the countdown.
    void UpdataHuifu();
    // The Claim button: one claim request at a time.
    void HuifuLingqu(eng::Ref* sender);
    // Sends the time request with the tag; counting stops until its answer.
    void GetServerTime(const char* tag);
    // A time answer, on the main thread.
    void HuifuThreadCallback(eng::HttpClient* client, eng::HttpResponse* response);
    // The back key: stops the music and ends the director, which ends the program's loop. The
    // window's close leaves the same way, from any screen.
    static void exitGame();
    void keyBackClicked() override;
    // Thread body: runs the worker handed to it.
    static void* HuifuThreadTimer(void* worker);

    void menuStart(eng::Ref* sender);
    void menuSetting(eng::Ref* sender);
    void menuProducer(eng::Ref* sender);
    void menuFeedback(eng::Ref* sender);
    void menuOfferWall(eng::Ref* sender);

    // An answer body as the server time: trimmed, 1 to 10 decimal digits, 1 to 2^31 - 1; false for
    // anything else, which counts as a failed answer.
    static bool ReadServerTime(const std::string& body, int32_t& now);

    const char* ScreenName() const override { return "title"; }
    std::string StateJson() const override;
    // "offline", "counting", "claim" or "pending" (a claim sent, not answered).
    std::string RecoveryState() const;

    HuifuWorker& GetWorker() { return m_worker; }
    bool IsClaimPending() const { return m_claimPending; }
    eng::MenuItemSprite* GetClaimButton() const { return m_lingquItem; }
    eng::Sprite* GetOfflinePanel() const { return m_offlinePanel; }
    eng::Sprite* GetCountdownPanel() const { return m_countdownPanel; }
    // The countdown as its labels show it, "HH:MM:SS".
    std::string ShownCountdown() const;

    // Leaving the scene stack (replaced, popped, the director ended) ends the worker at once, even
    // when a pending request keeps the layer alive: the next title screen's worker takes its turn.
    void cleanup() override;

private:
    BeginLayer() = default;

    void showCounting(int32_t remaining);
    void showClaim();
    void answerTime(int32_t now);
    void answerClaim(int32_t now);

    eng::MenuItemSprite* m_lingquItem = nullptr;  // children of the layer
    eng::Sprite* m_offlinePanel = nullptr;
    eng::Sprite* m_countdownPanel = nullptr;
    eng::LabelAtlas* m_hours = nullptr;
    eng::LabelAtlas* m_minutes = nullptr;
    eng::LabelAtlas* m_seconds = nullptr;
    bool m_claimPending = false;
    int m_claimSerial = 0;   // the claim request whose answer may still credit
    bool m_timeAnswered = false;
    double m_frameSeconds = 0;  // worker on frames: device time counted by the frames
    int64_t m_frameStart = 0;
    HuifuWorker m_worker;
};
