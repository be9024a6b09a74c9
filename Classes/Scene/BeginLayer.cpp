// The title screen: its buttons and panels, the time requests and their answers, the countdown's display.
#include "Scene/BeginLayer.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Common/AudioManager.h"
#include "Common/ConfigDefaults.h"
#include "Common/GBK2UTF8.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Scene/Layout/TitleLayout.h"
#include "Scene/ProducerLayer.h"
#include "Scene/SceneSprites.h"
#include "Scene/SelecteOperateLayer.h"
#include "Scene/SettingLayer.h"
#include "Scene/beiquScene.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace T = Layout::Title;
using SceneSprites::FrameSize;
using SceneSprites::Picture;
using SceneSprites::ToSize;
using SceneSprites::ToVec;

namespace {

// Runs the title screen, whose main work is the timed gift of gold. A server time request sent
// while the screen is built decides whether the claim button or the countdown shows; pressing the
// button sends a second request, and its answer pays the gold. Both answers arrive in
// HuifuThreadCallback, which tells them apart by tag and passes on only a readable time. m_worker
// counts the seconds, on a thread or in a frame timer, and Updata polls it to redraw the digits
// and to bring the claim button back. The remaining buttons open other scenes or call the host.
constexpr const char* kSheet = "Start_Resource";
constexpr const char* kMusic = "fengmianyinyue.mp3";
constexpr const char* kOfflineFont = "Berlin Sans FB Demi";
constexpr float kOfflineFontSize = 16;
constexpr eng::Color3B kPanelColour{97, 27, 45};
constexpr int kLayerTag = 1;
constexpr const char* kWorkerKey = "HuifuThreadTimer";
constexpr float kWorkerInterval = 1;

// Read once per layer, in CreatThreadForHuifu, so SetWorkerOnFrames must be called before the
// layer is created; a later call affects only the next one.
bool s_workerOnFrames = false;

void Click() { AudioManager::Getinstance()->PlayeEffect("UICheck-1.wav", false); }

eng::LabelAtlas* Digits() {
    // The digit picture starts at '0' and is cut into cells of kDigitCell, so these labels are
    // given digits only; the colons between them are separate pictures.
    eng::LabelAtlas* label = eng::LabelAtlas::create("00", T::Picture::kDigits, static_cast<float>(T::kDigitCell.w),
                                                     static_cast<float>(T::kDigitCell.h), '0');
    if (label == nullptr) return nullptr;
    label->setColor(kPanelColour);
    label->setAnchorPoint(ToVec(T::kCountdownAnchor));
    return label;
}

}  // namespace

eng::Scene* BeginLayer::scene() {
    BeginLayer* layer = create();
    if (layer == nullptr) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer, 0, kLayerTag);
    return scene;
}

BeginLayer* BeginLayer::create() {
    auto* layer = new BeginLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void BeginLayer::SetWorkerOnFrames(bool onFrames) { s_workerOnFrames = onFrames; }

// The worker is part of this layer and may be running on its own thread, so it has to stop before
// the layer's memory goes. This also covers a layer destroyed without cleanup, for instance after
// a failed init.
BeginLayer::~BeginLayer() { m_worker.Stop(); }

void BeginLayer::cleanup() {
    // Stops the count as soon as the layer is taken down, which can be well before its destructor,
    // since a request still under way keeps the layer alive.
    m_worker.Stop();
    eng::Layer::cleanup();
}

bool BeginLayer::init() {
    if (!eng::Layer::init()) return false;
    PublicTool::sharedPublicTool()->LoadResourceToBatchNode(kSheet);
    if (eng::Sprite* background = Picture(T::Picture::kBackground)) {
        background->setPosition(0, 0);
        addChild(background);
    }
    getAdShowStatus();
    AddUI();
    // Has to follow AddUI: the answer to the time request shows and hides the button and panels
    // built there.
    CreatThreadForHuifu();
    setKeypadEnabled(true);
    checkNewVersion();
    schedule([this](float dt) { Updata(dt); }, "Updata", kUpdataInterval);
    AudioManager::Getinstance()->PlayeMusic(kMusic, true);
    return true;
}

void BeginLayer::AddUI() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    const Layout::Size screen = ToSize(win);
    const double adBar = getAdBarHeight();

    eng::MenuItemSprite* start = SceneSprites::Button("zhujiemian_2_1.png", "zhujiemian_2_2.png", "", this,
                                                      menu_selector(BeginLayer::menuStart));
    eng::MenuItemSprite* settings = SceneSprites::Button("zhujiemian_1_1.png", "zhujiemian_1_2.png", "", this,
                                                         menu_selector(BeginLayer::menuSetting));
    eng::MenuItemSprite* credits = SceneSprites::Button("zhujiemian_3_1.png", "zhujiemian_3_2.png", "", this,
                                                        menu_selector(BeginLayer::menuProducer));
    eng::MenuItemSprite* feedback = SceneSprites::Button("xinxifankui_1_1.png", "xinxifankui_1_2.png", "", this,
                                                         menu_selector(BeginLayer::menuFeedback));
    m_lingquItem = SceneSprites::Button("zhujiemian_4_2.png", "zhujiemian_4_3.png", "zhujiemian_4_3.png", this,
                                        menu_selector(BeginLayer::HuifuLingqu));
    eng::MenuItemSprite* offerWall = SceneSprites::Button("ui_jifenqiang_01.png", "ui_jifenqiang_02.png", "", this,
                                                          menu_selector(BeginLayer::menuOfferWall));
    // A missing button is only logged. The screen is built without it, which is why later uses of
    // m_lingquItem test for null.
    if (start == nullptr || settings == nullptr || credits == nullptr || feedback == nullptr ||
        m_lingquItem == nullptr || offerWall == nullptr) {
        eng::logError("title: a button's pictures are missing");
    }

    const Layout::Size feedbackSize = FrameSize(T::Picture::kFeedback);
    // The claim button, the offline panel and the countdown panel share this point. Only the
    // offline panel starts visible, and showClaim and showCounting then switch all three so that
    // one is seen at a time.
    const Layout::Point claimAt = T::claim(FrameSize(T::Picture::kClaim), adBar, screen);
    struct Placed {
        eng::MenuItemSprite* item;
        Layout::Point at;
        bool centred;
        const char* name;
    };
    const Placed placed[] = {
        {start, T::start(screen), true, "start"},
        {settings, T::settings(screen), true, "settings"},
        {credits, T::credits(adBar, screen), false, "credits"},
        {feedback, T::feedback(feedbackSize, adBar, screen), false, "feedback"},
        {m_lingquItem, claimAt, false, "claim"},
        {offerWall, T::offerWall(feedbackSize, adBar, screen), false, "offerwall"},
    };
    std::vector<eng::MenuItem*> items;
    for (const Placed& p : placed) {
        if (p.item == nullptr) continue;
        // Only the start and settings buttons are placed by their middle; the others keep the
        // anchor that Button gave them.
        if (p.centred) p.item->setAnchorPoint(eng::Vec2{0.5f, 0.5f});
        p.item->setPosition(ToVec(p.at));
        p.item->setControlName(p.name);
        items.push_back(p.item);
    }
    if (m_lingquItem != nullptr) m_lingquItem->setVisible(false);
    eng::Menu* menu = eng::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu, 1);

    m_offlinePanel = Picture(T::Picture::kPanel);
    if (m_offlinePanel != nullptr) {
        m_offlinePanel->setPosition(ToVec(claimAt));
        addChild(m_offlinePanel, 0);
        const eng::Size panel = m_offlinePanel->getContentSize();
        // The text box is as large as the panel and sits at its lower-left corner, so centring the
        // text in the box centres it on the panel.
        if (eng::LabelTTF* text = eng::LabelTTF::create(GBK2UTF8("未连接"), kOfflineFont, kOfflineFontSize, panel,
                                                        eng::TextHAlignment::Center, eng::TextVAlignment::Center)) {
            text->setColor(kPanelColour);
            text->setAnchorPoint(eng::Vec2{0, 0});
            text->setPosition(0, 0);
            m_offlinePanel->addChild(text);
        }
    }

    m_countdownPanel = Picture(T::Picture::kPanel);
    if (m_countdownPanel != nullptr) {
        m_countdownPanel->setPosition(ToVec(claimAt));
        m_countdownPanel->setVisible(false);
        addChild(m_countdownPanel, 0);
        const float row = static_cast<float>(T::countdownRow(ToSize(m_countdownPanel->getContentSize())));
        const T::Countdown x = T::countdown();
        // Accepts null, since both Digits and Picture can fail; the remaining parts keep their own
        // places.
        auto place = [&](eng::Node* node, double at) {
            if (node == nullptr) return;
            node->setAnchorPoint(ToVec(T::kCountdownAnchor));
            node->setPosition(static_cast<float>(at), row);
            m_countdownPanel->addChild(node);
        };
        m_hours = Digits();
        m_minutes = Digits();
        m_seconds = Digits();
        place(m_hours, x.hours);
        place(Picture(T::Picture::kColon), x.firstColon);
        place(m_minutes, x.minutes);
        place(Picture(T::Picture::kColon), x.secondColon);
        place(m_seconds, x.seconds);
    }
}

void BeginLayer::CreatThreadForHuifu() {
    GetServerTime(kTimeTag);
    if (s_workerOnFrames) {
        // The count follows the frames instead of the system clock: whole seconds at the start
        // plus the summed frame time. A start at 1000.6 is kept as 1000, and after 2.05 seconds of
        // frames the worker is passed 1002.
        m_frameStart = static_cast<int64_t>(std::floor(eng::Clock::nowSeconds()));
        m_frameSeconds = 0;
        schedule(
            [this](float dt) {
                m_frameSeconds += dt;
                m_worker.Pass(m_frameStart + static_cast<int64_t>(std::floor(m_frameSeconds)));
            },
            kWorkerKey, kWorkerInterval);
    } else {
        m_worker.Start(&BeginLayer::HuifuThreadTimer);
    }
}

// Has the plain pointer-in, pointer-out shape of a thread's entry. The cast is unchecked, so the
// argument must be a HuifuWorker; the layer and its nodes are not reached from here.
void* BeginLayer::HuifuThreadTimer(void* worker) {
    static_cast<HuifuWorker*>(worker)->Run();
    return nullptr;
}

void BeginLayer::Updata(float) {
    // The worker only leaves a mark that time is up, and the nodes are changed here, in the
    // scene's own timer. showClaim hides the countdown panel, so the next test then ends this
    // call.
    if (m_worker.TakeTimeUp()) UpdataHuifu();
    if (!m_worker.IsTimeKnown() || m_countdownPanel == nullptr || !m_countdownPanel->isVisible()) return;
    // Read once, so that hours, minutes and seconds come from the same value even if the worker
    // counts on in between. A negative value is shown as zero.
    const int32_t read = m_worker.GetRemaining();
    const int32_t remaining = read < 0 ? 0 : read;
    char text[16];
    // For 8125 seconds the labels become 02, 15 and 25: two hours leave 925 seconds, which are 15
    // minutes and 25 seconds.
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(remaining / 3600));
    if (m_hours != nullptr) m_hours->setString(text);
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(remaining % 3600 / 60));
    if (m_minutes != nullptr) m_minutes->setString(text);
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(remaining % 60));
    if (m_seconds != nullptr) m_seconds->setString(text);
}

void BeginLayer::UpdataHuifu() { showClaim(); }

void BeginLayer::showClaim() {
    // Stops the count first, so that no countdown runs on behind the waiting button.
    m_worker.StopCounting();
    if (m_offlinePanel != nullptr) m_offlinePanel->setVisible(false);
    if (m_countdownPanel != nullptr) m_countdownPanel->setVisible(false);
    if (m_lingquItem != nullptr) m_lingquItem->setVisible(true);
}

void BeginLayer::showCounting(int32_t remaining) {
    m_worker.StartCounting(remaining);
    if (m_offlinePanel != nullptr) m_offlinePanel->setVisible(false);
    if (m_lingquItem != nullptr) m_lingquItem->setVisible(false);
    if (m_countdownPanel != nullptr) m_countdownPanel->setVisible(true);
    // Draws the new time at once instead of waiting for the next poll. It has to come after the
    // panel is made visible, as Updata leaves the digits alone while the panel is hidden.
    Updata(0);
}

void BeginLayer::HuifuLingqu(eng::Ref*) {
    // Further presses are ignored until the answer clears m_claimPending, so one wait cannot send
    // several claims.
    if (m_claimPending) return;
    m_claimPending = true;
    // Raised before GetServerTime, which copies the number into the callback to tell this claim
    // from an earlier one.
    ++m_claimSerial;
    GetServerTime(kClaimTag);
}

void BeginLayer::GetServerTime(const char* tag) {
    auto* request = new eng::HttpRequest();
    request->setUrl(PublicTool::ServerBase(ConfigDefaults::kTimeServer) + kTimePath);
    request->setRequestType(eng::HttpRequest::Type::GET);
    request->setTag(tag);
    // The client retains the screen until the answer is delivered, so a claim answered after the
    // screen left still grants its gold. A claim answer credits only the request it answers.
    const int serial = m_claimSerial;
    // A claim sent as number 1 is dropped if m_claimSerial has reached 2 when its answer comes,
    // and m_claimPending stays set for the newer one. Answers to the time request pass whatever
    // the number.
    request->setResponseCallback(this, [this, serial](eng::HttpClient* client, eng::HttpResponse* response) {
        if (response != nullptr && response->getHttpRequest() != nullptr &&
            std::string(response->getHttpRequest()->getTag()) == kClaimTag && serial != m_claimSerial) {
            return;
        }
        HuifuThreadCallback(client, response);
    });
    // Counting stays off until an answer restarts it through showCounting, so a failed request
    // leaves no countdown running.
    m_worker.StopCounting();
    eng::HttpClient::getInstance()->send(request);
    // Gives up the reference that came with new; from here on the request lives by the client's
    // hold.
    request->release();
}

// Accepts decimal digits with white space around them and nothing else: " 1234\n" gives 1234,
// while "-5", "12a" and an empty body are refused. On refusal now is left unchanged.
bool BeginLayer::ReadServerTime(const std::string& body, int32_t& now) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    size_t first = 0, last = body.size();
    while (first < last && space(body[first])) ++first;
    while (last > first && space(body[last - 1])) --last;
    // Ten digits are enough for INT32_MAX and cannot overflow the 64-bit value; a larger number
    // such as 9999999999 is caught by the range check after the loop.
    if (last - first < 1 || last - first > 10) return false;
    int64_t value = 0;
    for (size_t i = first; i < last; ++i) {
        if (body[i] < '0' || body[i] > '9') return false;
        value = value * 10 + (body[i] - '0');
    }
    // Zero is refused as well, because a stored money time of 0 stands for no time stored yet.
    if (value < 1 || value > INT32_MAX) return false;
    now = static_cast<int32_t>(value);
    return true;
}

void BeginLayer::HuifuThreadCallback(eng::HttpClient*, eng::HttpResponse* response) {
    if (response == nullptr) return;
    std::string tag;
    if (eng::HttpRequest* request = response->getHttpRequest()) tag = request->getTag();
    if (!tag.empty()) eng::log("%s ------>oked", tag.c_str());
    int32_t now = 0;
    bool read = false;
    if (!response->isSucceed()) {
        eng::log("response failed");
        eng::log("error buffer: %s", response->getErrorBuffer());
    } else {
        std::string body;
        // Without data the body stays empty, and ReadServerTime then refuses it.
        if (std::vector<char>* data = response->getResponseData()) body.assign(data->begin(), data->end());
        read = ReadServerTime(body, now);
    }
    if (tag == kClaimTag) {
        // Cleared even when the answer failed or could not be read: the claim button is still
        // showing and can be pressed again.
        m_claimPending = false;
        if (read) answerClaim(now);
    } else if (tag == kTimeTag && read) {
        answerTime(now);
    }
}

void BeginLayer::answerTime(int32_t now) {
    // Only the first readable time answer sets the display; a later one must not undo what a claim
    // has changed since.
    if (m_timeAnswered) return;
    m_timeAnswered = true;
    UserInfo* user = UserInfo::GetUserInfo();
    // A profile with no stored time starts its first wait now, so remaining comes out as the full
    // kHuifuPeriod.
    if (user->GetMoneyTime() == 0) {
        user->SetMoneyTime(now);
        user->Save();
    }
    // A last claim 600 seconds ago leaves kHuifuPeriod minus 600. The sum is made in 64 bits
    // because stored time plus period may not fit in 32, and it is cut to INT32_MAX before it is
    // shown.
    const int64_t remaining = static_cast<int64_t>(user->GetMoneyTime()) - now + kHuifuPeriod;
    if (remaining <= 0) {
        showClaim();
    } else {
        showCounting(static_cast<int32_t>(remaining > INT32_MAX ? INT32_MAX : remaining));
    }
}

void BeginLayer::answerClaim(int32_t now) {
    UserInfo* user = UserInfo::GetUserInfo();
    const int64_t last = user->GetMoneyTime();
    const int64_t due = last + kHuifuPeriod;
    // The wait is checked again against the server's time, whatever the button showed. An answer
    // exactly at due pays, and so does a profile with no stored time.
    if (last != 0 && now < due) {
        // The device clock ran ahead of the server's: no gold, the countdown for the time still left.
        showCounting(static_cast<int32_t>(due - now > INT32_MAX ? INT32_MAX : due - now));
        return;
    }
    // Set before the gold is added, so that the single save below holds both. In the other order
    // the saved profile could have the gold with the old claim time, and the gift could be claimed
    // again after a restart.
    user->SetMoneyTime(now);
    // The one locked add, which saves the whole profile with the new claim time.
    user->AddMoneyAndSave(kHuifuGold);
    PublicTool* hub = PublicTool::sharedPublicTool();
    hub->sessionCount.giftClaims += 1;
    // Both tallies grow inside one call, by the same amount that was just paid.
    hub->ChangeAndSaveTongji([](TONGJI_DATA& data, TONGJI_SAVED_COUNT& saved) {
        saved.giftGold += kHuifuGold;
        data.freeGold += kHuifuGold;
    });
    // The claim time was set to now, so the next gift is exactly one period away and no new
    // request is needed.
    showCounting(kHuifuPeriod);
}

void BeginLayer::menuStart(eng::Ref*) {
    Click();
    // A player who never played chooses the control mode first.
    const bool played = UserInfo::GetUserInfo()->GetPlayCount() != 0;
    eng::Scene* next = played ? beiquScene::scene() : SelecteOperateLayer::scene();
    // Replaces the title, whose cleanup then stops the worker; settings and credits are pushed on
    // top instead, and the title stays beneath them.
    if (next != nullptr) eng::Director::getInstance()->replaceScene(next);
}

void BeginLayer::menuSetting(eng::Ref*) {
    Click();
    if (eng::Scene* next = SettingLayer::scene()) eng::Director::getInstance()->pushScene(next);
}

void BeginLayer::menuProducer(eng::Ref*) {
    Click();
    if (eng::Scene* next = ProducerLayer::scene()) eng::Director::getInstance()->pushScene(next);
}

void BeginLayer::menuFeedback(eng::Ref*) {
    Click();
    feedbackByEmail();
}

void BeginLayer::menuOfferWall(eng::Ref*) { showOfferWall(); }

void BeginLayer::exitGame() {
    AudioManager::Getinstance()->StopMusic(true);
    // The program's loop ends on the next frame; on its way out it stops the free-gold timer, whose
    // save in progress finishes first. Every store has saved its last change already.
    eng::Director::getInstance()->end();
}

// Reached because init turns the keypad on; from the title, the back key leaves the game.
void BeginLayer::keyBackClicked() { exitGame(); }

// Gives the labels' text even while the panel is hidden, so it reads "00:00:00" before a countdown
// has been drawn; it is empty if a label could not be made.
std::string BeginLayer::ShownCountdown() const {
    if (m_hours == nullptr || m_minutes == nullptr || m_seconds == nullptr) return {};
    return m_hours->getString() + ":" + m_minutes->getString() + ":" + m_seconds->getString();
}

// Worked out from what is visible, not from a state kept apart, so it cannot disagree with the
// screen. A claim under way still shows the button and is told from a waiting one by
// m_claimPending.
std::string BeginLayer::RecoveryState() const {
    if (m_lingquItem != nullptr && m_lingquItem->isVisible()) return m_claimPending ? "pending" : "claim";
    if (m_countdownPanel != nullptr && m_countdownPanel->isVisible()) return "counting";
    return "offline";
}

// The strings need no escaping, being fixed words, digits and colons. remaining is the worker's
// raw value, so it can be negative where the digits show zero.
std::string BeginLayer::StateJson() const {
    return "{\"recovery\":\"" + RecoveryState() + "\",\"countdown\":\"" + ShownCountdown() +
           "\",\"timeKnown\":" + (m_worker.IsTimeKnown() ? "true" : "false") +
           ",\"remaining\":" + std::to_string(m_worker.GetRemaining()) + "}";
}
