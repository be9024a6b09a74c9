// The application object: the launch sequence, the moves to and from the background and the statistics uploads.
#include "App/GameApp.h"

#include <cstdio>
#include <map>
#include <string>

#include "App/FreeGoldTimer.h"
#include "App/RecordDump.h"
#include "App/SmartRes.h"
#include "Common/AudioManager.h"
#include "Common/ConfigDefaults.h"
#include "Common/GBK2UTF8.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Scene/BackgroundLayer.h"
#include "Scene/GrabLayer.h"
#include "Scene/Layout/Geometry.h"
#include "Scene/MachineLinks.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

bool s_timerOnFrames = false;

void installConfigDefaults() {
    std::map<std::string, std::string> defaults;
    for (const ConfigDefaults::Entry& e : ConfigDefaults::kEntries) defaults[std::string(e.key)] = std::string(e.value);
    eng::Config::getInstance()->setDefaults(defaults);
}

// The first screen until the title screen exists: the pond, the game's name and the player's
// gold and level. Built on entering, once the launch has loaded the pond sheet.
class WelcomeLayer : public eng::Layer {
public:
    static WelcomeLayer* create() {
        WelcomeLayer* layer = new WelcomeLayer();
        if (layer->init()) return static_cast<WelcomeLayer*>(layer->autorelease());
        delete layer;
        return nullptr;
    }
    void onEnter() override {
        eng::Layer::onEnter();
        if (m_built) return;
        m_built = true;
        if (BackgroundLayer* pond = BackgroundLayer::create()) addChild(pond, -10);
        // A tap anywhere goes back to the machine.
        eng::MenuItem* play = eng::MenuItem::create([](eng::Ref*) {
            if (eng::Scene* machine = GrabLayer::scene()) eng::Director::getInstance()->replaceScene(machine);
        });
        play->setAnchorPoint(eng::Vec2{0, 0});
        play->setContentSize(eng::Size{320, 480});
        play->setControlName("play");
        eng::Menu* menu = eng::Menu::createWithItem(play);
        menu->setPosition(0, 0);
        addChild(menu);
        const eng::Color3B darkRed{97, 27, 45};
        char line[96];
        std::snprintf(line, sizeof line, "%s %d   %s %d", GBK2UTF8("金币").c_str(), UserInfo::GetUserInfo()->GetMoney(),
                      GBK2UTF8("等级").c_str(), UserInfo::GetUserInfo()->GetLv());
        struct Text {
            std::string text;
            const char* font;
            float size;
            float y;
        };
        for (const Text& t : {Text{GBK2UTF8("Mirefin"), "Berlin Sans FB Demi", 44, 345}, Text{GBK2UTF8("快乐捉泥鳅"), "Arial", 24, 305},
                              Text{line, "Arial", 18, 275}}) {
            eng::LabelTTF* label = eng::LabelTTF::create(t.text, t.font, t.size);
            if (label == nullptr) continue;
            label->setColor(darkRed);
            label->setPosition(160, t.y);
            addChild(label);
        }
    }

private:
    bool m_built = false;
};

}  // namespace

GameApp::GameApp() { installConfigDefaults(); }

GameApp::~GameApp() { FreeGoldTimer::instance().Stop(); }

bool GameApp::applicationDidFinishLaunching() {
    // 1. The runner has attached its view to the director already.
    // 2. The 320 x 480 virtual screen.
    SmartRes::sharedRes()->setVirtualScreenWidth(320, 480);
    // The package's pictures are painted at 2 pixels a point; every texture made from now on knows it.
    eng::Director::getInstance()->setContentScaleFactor(static_cast<float>(Layout::kPixelsPerPoint));
    // 3. Textures made from now on are 32-bit RGBA, 8 bits a channel. The engine reads no PVR
    // textures, so there is no premultiplied-alpha flag to declare.
    eng::Texture2D::setDefaultAlphaPixelFormat(eng::PixelFormat::RGBA8888);
    // 4. No frame-rate display, 60 frames a second.
    eng::Director* director = eng::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    // 5. First-run settings.
    CheckFirstRun();
    // 6. The hub, the package tables and the record stores.
    PublicTool::sharedPublicTool()->GameDataInit();
    // The luck record and the collection join the state dump once their stores are loaded.
    RegisterRecordDumps();
    // 7. The collection store again: loaded by GameDataInit already, so this returns at once.
    RewardInfo::SetFileNameFullPath((eng::FileUtils::getInstance()->getWritablePath() + "data2").c_str());
    RewardInfo::GetRewardInfo()->Load();
    // 8. Audio switches.
    ApplyAudioSwitches();
    // 9. The first scene.
    director->runWithScene(CreateFirstScene());
    // 10. The pond sheet that every screen uses.
    PublicTool::sharedPublicTool()->LoadResourceToBatchNode("Chitang_Resource");
    // 11. The free-gold timer.
    if (s_timerOnFrames) {
        FreeGoldTimer::instance().StartOnFrames(director->getScheduler(), PublicTool::sharedPublicTool());
    } else {
        FreeGoldTimer::instance().Start(&GameApp::ThreadTimer);
    }
    // 12. The launch's statistics upload.
    m_eventCode = kEventLaunch;
    PostData();
    return true;
}

void GameApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
    eng::AudioEngine::getInstance()->pauseAllEffects();
    m_eventCode = kEventBackground;
    PostData();
}

void GameApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    if (settings->getBoolForKey("music", false)) {
        AudioManager::Getinstance()->SetMusic(true);
        audio->resumeBackgroundMusic();
    }
    if (settings->getBoolForKey("sound", false)) {
        AudioManager::Getinstance()->SetEffect(true);
        audio->resumeAllEffects();
    }
    m_eventCode = kEventForeground;
    PostData();
    setAdBanned(true);
}

void GameApp::initUserSetting() {
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    settings->setBoolForKey("sound", true);
    settings->setBoolForKey("music", true);
    settings->setIntegerForKey("OperationType", 0);
}

void GameApp::CheckFirstRun() {
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    if (settings->getBoolForKey("_IS_EXISTED", false)) return;
    initUserSetting();
    settings->setBoolForKey("_IS_EXISTED", true);
}

void GameApp::ApplyAudioSwitches() {
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    AudioManager::Getinstance()->SetMusic(settings->getBoolForKey("music", false));
    AudioManager::Getinstance()->SetEffect(settings->getBoolForKey("sound", false));
}

void GameApp::SetTimerOnFrames(bool onFrames) { s_timerOnFrames = onFrames; }

int GameApp::GetTime() { return FreeGoldTimer::instance().GetCountdown(); }

void* GameApp::ThreadTimer(void* timer) {
    static_cast<FreeGoldTimer*>(timer)->Run();
    return nullptr;
}

std::string GameApp::GetTJData() {
    // The desktop is no phone platform: the platform piece stays empty.
    return PublicTool::sharedPublicTool()->GetTongjiText(m_eventCode, "", PublicTool::TongjiLanguage());
}

void GameApp::PostData() { PublicTool::sharedPublicTool()->PostTongjiText(GetTJData()); }

namespace {
// The welcome screen that the machine's back button returns to until the zone selection exists.
eng::Scene* WelcomeScene() {
    eng::Scene* scene = eng::Scene::create();
    if (scene == nullptr) return nullptr;
    scene->addChild(eng::LayerColor::create(eng::Color4B{38, 92, 118, 255}));
    if (WelcomeLayer* welcome = WelcomeLayer::create()) scene->addChild(welcome);
    return scene;
}
}  // namespace

eng::Scene* GameApp::CreateFirstScene() {
    MachineLinks::SetZoneSelection(&WelcomeScene);
    MachineLinks::SetCountdown(&GameApp::GetTime);
    // The machine in the novice zone until the title screen and the zone selection exist.
    PublicTool::sharedPublicTool()->nowBeiqu = BEIQU_XINSHOU;
    if (eng::Scene* machine = GrabLayer::scene()) return machine;
    return WelcomeScene();
}
