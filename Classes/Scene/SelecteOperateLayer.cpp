// The control-mode chooser's build and its two ways to the machine.
#include "Scene/SelecteOperateLayer.h"

#include "Common/AudioManager.h"
#include "Data/PublicTool.h"
#include "Scene/GrabLayer.h"
#include "Scene/Layout/SettingsLayout.h"
#include "Scene/RadioMenu.h"
#include "Scene/SceneSprites.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace St = Layout::Settings;

namespace {
constexpr const char* kSheet = "Settings_Resource";
}

eng::Scene* SelecteOperateLayer::scene() {
    eng::Scene* scene = eng::Scene::create();
    SelecteOperateLayer* layer = create();
    // Both objects are deferred-release, so returning while only one of them exists needs no
    // cleanup here.
    if (scene == nullptr || layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

SelecteOperateLayer* SelecteOperateLayer::create() {
    auto* layer = new SelecteOperateLayer();
    // A new layer holds one reference. Failure drops it at once; success leaves it to the
    // autorelease pool, so the layer lives on only if someone retains it, as scene() does by
    // adding it as a child.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

SelecteOperateLayer::~SelecteOperateLayer() { PublicTool::sharedPublicTool()->RemoveResource(kSheet); }

bool SelecteOperateLayer::init() {
    if (!BackgroundLayer::init()) return false;
    // Must come before AddUI, whose pictures are looked up among the frames already cached.
    PublicTool::sharedPublicTool()->LoadResourceToBatchNode(kSheet);
    AddUI();
    return true;
}

void SelecteOperateLayer::AddUI() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    m_panel = SceneSprites::Picture(St::Picture::kChooserPanel);
    if (m_panel == nullptr) return;
    // Replaces the lower-left anchor that Picture sets, so that the position below is the panel's
    // centre.
    m_panel->setAnchorPoint({0.5f, 0.5f});
    m_panel->setPosition(win.width / 2, win.height / 2);
    addChild(m_panel, St::kPanelZ);
    m_modes = ControlMode::AddModes(m_panel, SceneSprites::ToSize(m_panel->getContentSize()), St::kChooserModes, this,
                                    menu_selector(SelecteOperateLayer::pat),
                                    menu_selector(SelecteOperateLayer::shake));
}

void SelecteOperateLayer::pat(eng::Ref*) { Choose(ControlMode::kPat); }
void SelecteOperateLayer::shake(eng::Ref*) { Choose(ControlMode::kShake); }

void SelecteOperateLayer::Choose(int mode) {
    AudioManager::Getinstance()->PlayeEffect("UICheck-1.wav", false);
    // Stored before the machine's scene is built, so anything that reads the stored mode during
    // that build gets the new choice. If the scene comes back null, the chooser stays up with the
    // mode already stored.
    ControlMode::Store(mode);
    if (eng::Scene* machine = GrabLayer::scene()) eng::Director::getInstance()->replaceScene(machine);
}

std::string SelecteOperateLayer::StateJson() const {
    // OperationType is read from the store, while mode comes from the radio items, so the dump
    // shows both sides separately.
    return std::string("{\"OperationType\":") + std::to_string(ControlMode::Stored()) + ",\"mode\":\"" +
           ControlMode::ChoiceName(m_modes) + "\"}";
}
