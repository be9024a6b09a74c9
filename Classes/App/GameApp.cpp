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
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Scene/BeginLayer.h"
#include "Scene/Layout/Geometry.h"
#include "Scene/MachineLinks.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

bool s_timerOnFrames = false;

void installConfigDefaults() {
    std::map<std::string, std::string> defaults;
    for (const ConfigDefaults::Entry& e : ConfigDefaults::kEntries) defaults[std::string(e.key)] = std::string(e.value);
    eng::Config::getInstance()->setDefaults(defaults);
}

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

void GameApp::applicationQuitRequested() { BeginLayer::exitGame(); }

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


eng::Scene* GameApp::CreateFirstScene() {
    MachineLinks::SetCountdown(&GameApp::GetTime);
    return BeginLayer::scene();
}
