// The credits screen: the picture from its own sheet and the back button inside it.
#include "Scene/ProducerLayer.h"

#include "Common/AudioManager.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Scene/Layout/ShareLayout.h"
#include "Scene/SceneSprites.h"
#include "Scene/SpriteManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace S = Layout::Share;
using SceneSprites::ToSize;
using SceneSprites::ToVec;

// A layer that failed to build gives null, so no empty scene gets pushed. The layer arrives with a
// deferred release, and adding it to the scene is what keeps it alive.
eng::Scene* ProducerLayer::scene() {
    ProducerLayer* layer = create();
    if (layer == nullptr) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

ProducerLayer* ProducerLayer::create() {
    auto* layer = new ProducerLayer();
    if (!layer->init()) {
        // The new object still holds its first reference here, so release destroys it. On success
        // that same reference is handed to autorelease instead.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ProducerLayer::init() {
    if (!BackgroundLayer::init()) return false;
    // The sheet is loaded before the picture and button are asked for by name.
    PublicTool::sharedPublicTool()->LoadResourceToBatchNode(S::kCreditsSheet);
    SpriteManager* sprites = Singleton<SpriteManager>::getInstance();
    eng::Sprite* picture = sprites->getSpriteByCache(S::Picture::kCredits);
    // Without the picture there is no button either, but init still succeeds and the back key can
    // close the screen.
    if (picture != nullptr) {
        picture->setAnchorPoint({0, 0});
        picture->setPosition(0, 0);
        addChild(picture);
        eng::MenuItemSprite* back = sprites->createMenuItemWithSpriteName(
            S::Picture::kBack, S::Picture::kBackPressed, this, menu_selector(ProducerLayer::menuCallback));
        if (back != nullptr) {
            back->setAnchorPoint({0, 0});
            // Coordinates are the picture's, since the menu becomes its child: a picture 480 high,
            // a button 40 high and an advert bar of 50 give y = 480 - 40 - 10 - 50 = 380.
            back->setPosition(ToVec(
                S::creditsBack(ToSize(picture->getContentSize()), ToSize(back->getContentSize()), getAdBarHeight())));
            back->setControlName("back");
            eng::Menu* menu = eng::Menu::createWithItem(back);
            menu->setAnchorPoint({0, 0});
            menu->setPosition(0, 0);
            picture->addChild(menu);
        }
    }
    setKeypadEnabled(true);
    return true;
}

// The flag is set before the pop and never cleared, so button and back key together close this
// layer once.
void ProducerLayer::menuCallback(eng::Ref*) {
    if (closing) return;
    closing = true;
    AudioManager::Getinstance()->PlayeEffect("UICheck-1.wav", false);
    eng::Director::getInstance()->popScene();
}

void ProducerLayer::keyBackClicked() { menuCallback(nullptr); }
