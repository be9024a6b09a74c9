// The collection book's panel, its list of lines and the claims of the line rewards.
#include "Scene/RewardLayer.h"

#include <cstdio>

#include "Common/AudioManager.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Scene/Layout/BookLayout.h"
#include "Scene/SceneSprites.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

namespace B = Layout::Book;
using SceneSprites::FrameSize;
using SceneSprites::Picture;
using SceneSprites::ToSize;
using SceneSprites::ToVec;

namespace {

// The sheet of the panel, rows, cards and reward buttons; the return button and the pond come
// from "Chitang_Resource", loaded at launch.
constexpr const char* kSheet = "Reward_Resource";

// These values are compared with the type in a line's reward data, so they must stay in step with
// it.
enum RewardType { kGold = 1, kTickets = 2, kGloves = 3 };

RewardInfo* Collection() { return RewardInfo::GetRewardInfo(); }

// A record whose line is -1 stands for no reward. Both passes of AddData use this test, so the
// rows counted and the rows built agree.
bool HasReward(int line) { return Collection()->GetLineData(line).line != -1; }

// The picture of a filled position; null when the layout names none for the tag.
eng::Sprite* CardOf(int tag) {
    const char* name = Collection()->GetImgNameByTag(tag);
    if (name == nullptr || name[0] == '\0') return nullptr;
    return Picture(name);
}

}  // namespace

eng::Scene* RewardLayer::scene() {
    RewardLayer* layer = create();
    if (layer == nullptr) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    if (scene == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

RewardLayer* RewardLayer::create() {
    auto* layer = new RewardLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The order matters: the sheet comes first because the panel and rows take their pictures from it,
// and AddUI precedes AddData, which finds the panel by its tag. If the panel is missing, the list
// stays empty but the back key still works.
bool RewardLayer::init() {
    if (!BackgroundLayer::init()) return false;
    PublicTool::sharedPublicTool()->LoadResourceToBatchNode(kSheet);
    AddUI();
    AddData();
    setKeypadEnabled(true);
    return true;
}

void RewardLayer::AddUI() {
    eng::Sprite* panel = Picture(B::Picture::kPanel);
    if (panel == nullptr) return;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setPosition(win.width / 2, win.height / 2);
    addChild(panel, 0, kPanelTag);

    eng::MenuItemSprite* back = SceneSprites::Button(B::Picture::kReturn, B::Picture::kReturnPressed, "", this,
                                                     menu_selector(RewardLayer::menuCallback));
    // The panel is already on the layer by now, so without this button the list still shows and
    // the back key remains the way out.
    if (back == nullptr) return;
    back->setPosition(ToVec(B::returnButton(ToSize(panel->getContentSize()), ToSize(back->getContentSize()),
                                            getAdBarHeight())));
    back->setControlName("back");
    eng::Menu* menu = eng::Menu::createWithItem(back);
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

void RewardLayer::AddData() {
    rows.clear();
    eng::Node* panel = getChildByTag(kPanelTag);
    if (panel == nullptr) return;
    RewardInfo* collection = Collection();
    const int records = collection->GetRewardCount();
    const double rowHeight = FrameSize(B::Picture::kRow).h;

    // The content holds the rows shown: a line without a reward takes none.
    int shown = 0;
    for (int line = records - 1; line >= 0; --line)
        if (HasReward(line)) ++shown;

    const Layout::Size view = B::view(ToSize(panel->getContentSize()));
    scrollView = eng::ScrollView::create(eng::Size(static_cast<float>(view.w), static_cast<float>(view.h)));
    if (scrollView == nullptr) return;
    const Layout::Size content = B::content(view, rowHeight, shown);
    scrollView->setContentSize(eng::Size(static_cast<float>(content.w), static_cast<float>(content.h)));
    scrollView->setAnchorPoint(ToVec(B::kViewAnchor));
    scrollView->setPosition(ToVec(B::kViewAt));
    scrollView->setContentOffset(ToVec(B::openingOffset(rowHeight, shown)), false);
    panel->addChild(scrollView);

    for (int line = records - 1; line >= 0; --line) {
        if (!HasReward(line)) continue;
        // The place in the list is the number of rows so far, not the line number, so a skipped
        // line leaves no gap.
        const int k = static_cast<int>(rows.size());
        // Recorded before the sprite is made: AddRewardButton fills in rows.back(), and a row
        // whose picture is missing keeps its place and still appears in StateJson.
        rows.push_back({line, nullptr});
        eng::Sprite* row = Picture(B::Picture::kRow);
        if (row == nullptr) continue;
        row->setAnchorPoint(ToVec(B::kRowAnchor));
        row->setPosition(ToVec(B::row(k, view, rowHeight)));
        scrollView->addChild(row, B::kRowZ);
        AddRewardButton(row, line);
        AddPositions(row, line);
    }
}

// The button is built for every row that has its pictures and then hidden unless the line can be
// claimed, which lets StateJson read the claimable state from its visibility.
void RewardLayer::AddRewardButton(eng::Node* row, int line) {
    RewardInfo* collection = Collection();
    const REWARD_LINEDATA reward = collection->GetLineData(line);
    eng::MenuItemSprite* button = SceneSprites::Button(reward.imgnamenormal, reward.imgnameselect, "", this,
                                                       menu_selector(RewardLayer::menuCallGotGold));
    if (button == nullptr) return;
    // Relies on AddData having just pushed this line's entry; called at another time, it would
    // attach the button to the wrong row.
    rows.back().button = button;
    button->setAnchorPoint(ToVec(B::kButtonAnchor));
    button->setPosition(0, 0);
    // The tag carries the line number to the claim callbacks, which know the row only through the
    // sender.
    button->setTag(line);
    button->setControlName(SceneSprites::Format("claim%d", line));
    eng::Menu* menu = eng::Menu::createWithItem(button);
    const eng::Vec2 at = ToVec(B::rewardButton(ToSize(row->getContentSize()), ToSize(button->getContentSize())));
    // The menu holds the offset and the button sits at its origin, so ShowClaimed can reuse the
    // menu's position for the replacement picture.
    menu->setPosition(at);
    row->addChild(menu, B::kButtonZ);

    const bool complete = collection->GetIsFinish(line);
    if (complete && !collection->GetIsGot(line)) return;
    // Claimed, or not complete yet: a picture in the button's place.
    button->setVisible(false);
    // A complete line that reaches this point has been claimed and shows imgnamegot; an incomplete
    // one shows imgnameenable.
    if (eng::Sprite* instead = Picture(complete ? reward.imgnamegot : reward.imgnameenable)) {
        instead->setAnchorPoint(ToVec(B::kButtonAnchor));
        instead->setPosition(at);
        row->addChild(instead, B::kClaimedZ);
    }
}

// A tag of 0 is an unfilled position and shows the lock. A filled one whose picture cannot be
// found is left blank, and the later cards keep their places because each is positioned by i.
void RewardLayer::AddPositions(eng::Node* row, int line) {
    for (int i = 0; i < B::kCardsInRow; ++i) {
        const int tag = Collection()->GetNiqiuData(line, i);
        eng::Sprite* picture = tag != 0 ? CardOf(tag) : Picture(B::Picture::kLock);
        if (picture == nullptr) continue;
        picture->setPosition(ToVec(B::card(i, ToSize(picture->getContentSize()))));
        row->addChild(picture, B::kCardZ);
    }
}

void RewardLayer::menuCallback(eng::Ref*) {
    AudioManager::Getinstance()->PlayeEffect("UICheck-1.wav", false);
    eng::Director::getInstance()->popScene();
}

void RewardLayer::keyBackClicked() { menuCallback(nullptr); }

// Finds the line from the sender's tag and hands its amount to the method for its type. The checks
// here only filter; MarkClaimed repeats them just before it records the claim. An unknown type
// pays nothing and leaves the line unclaimed.
void RewardLayer::menuCallGotGold(eng::Ref* item) {
    auto* node = dynamic_cast<eng::Node*>(item);
    if (node == nullptr) return;
    const int line = node->getTag();
    const REWARD_LINEDATA reward = Collection()->GetLineData(line);
    if (reward.line == -1) return;
    // Only a complete line pays, and only once.
    if (!Collection()->GetIsFinish(line) || Collection()->GetIsGot(line)) return;
    switch (reward.type) {
        case kGold: GotGold(reward.number, item); break;
        case kTickets: GotJianjuan(reward.number, item); break;
        case kGloves: GotShoutao(reward.number, item); break;
        default: break;
    }
}

// Returns the line once it is recorded as claimed, or -1 when nothing may be paid. The claim is
// saved before the caller credits anything, so a repeated call for the same line gets -1 and
// cannot pay twice.
int RewardLayer::MarkClaimed(eng::Ref* item) {
    auto* node = dynamic_cast<eng::Node*>(item);
    if (node == nullptr) return -1;
    const int line = node->getTag();
    RewardInfo* collection = Collection();
    if (!collection->GetIsFinish(line) || collection->GetIsGot(line)) return -1;
    collection->SetGot(line);
    collection->Save();
    return line;
}

void RewardLayer::GotGold(int amount, eng::Ref* item) {
    // The amount is tested first, so a reward of 0 returns without using up the claim.
    if (amount == 0 || MarkClaimed(item) < 0) return;
    AudioManager::Getinstance()->PlayeEffect("GotMoney.wav", false);
    PublicTool* hub = PublicTool::sharedPublicTool();
    // The statistics count the claim and its value separately: a reward of 500 adds 1 to
    // rewardClaims and 500 to rewardGold. Both captures are copies, so the callback does not
    // depend on this method's locals.
    hub->ChangeAndSaveTongji([hub, amount](TONGJI_DATA&, TONGJI_SAVED_COUNT& saved) {
        hub->sessionCount.rewardClaims += 1;
        saved.rewardGold += amount;
    });
    // The locked add: the free-gold timer may change the gold at any moment.
    UserInfo::GetUserInfo()->AddMoneyAndSave(amount);
    ShowClaimed(item);
}

void RewardLayer::GotJianjuan(int amount, eng::Ref* item) {
    if (amount == 0 || MarkClaimed(item) < 0) return;
    UserInfo* user = UserInfo::GetUserInfo();
    // Adds to the total held: 3 with a reward of 2 becomes 5. The save follows the change so that
    // the new total is the one written.
    user->SetJiangjuan(user->GetJiangjuan() + amount);
    user->Save();
    ShowClaimed(item);
}

void RewardLayer::GotShoutao(int amount, eng::Ref* item) {
    // Same order as the other rewards: check the amount, record the claim, credit, then change the
    // row.
    if (amount == 0 || MarkClaimed(item) < 0) return;
    UserInfo* user = UserInfo::GetUserInfo();
    user->SetShoutao(user->GetShoutao() + amount);
    user->Save();
    ShowClaimed(item);
}

// Updates the one row in place, climbing from button to menu to row, so the list keeps its scroll
// position. The button is hidden rather than removed, which keeps the pointer in rows valid and
// makes StateJson report it as false.
void RewardLayer::ShowClaimed(eng::Ref* item) {
    auto* button = dynamic_cast<eng::Node*>(item);
    if (button == nullptr) return;
    button->setVisible(false);
    eng::Node* menu = button->getParent();
    eng::Node* row = menu != nullptr ? menu->getParent() : nullptr;
    if (row == nullptr) return;
    if (eng::Sprite* got = Picture(Collection()->GetLineData(button->getTag()).imgnamegot)) {
        got->setAnchorPoint(ToVec(B::kButtonAnchor));
        got->setPosition(menu->getPosition());
        row->addChild(got, B::kClaimedZ);
    }
}

std::string RewardLayer::StateJson() const {
    RewardInfo* collection = Collection();
    auto flag = [](bool b) { return b ? "true" : "false"; };
    std::string out = "{\"rows\":[";
    for (size_t k = 0; k < rows.size(); ++k) {
        const int line = rows[k].line;
        std::string caught = "[";
        for (int i = 0; i < B::kCardsInRow; ++i)
            caught += (i ? "," : "") + std::to_string(collection->GetNiqiuData(line, i));
        const bool button = rows[k].button != nullptr && rows[k].button->isVisible();
        out += (k ? "," : "") + std::string("{\"line\":") + std::to_string(line) +
               ",\"complete\":" + flag(collection->GetIsFinish(line)) + ",\"claimed\":" +
               flag(collection->GetIsGot(line)) + ",\"button\":" + flag(button) + ",\"caught\":" + caught + "]}";
    }
    char offset[32];
    // A missing scroll view reports 0.000. The size limit makes an overlong number get cut short
    // instead of overrunning the buffer.
    std::snprintf(offset, sizeof offset, "%.3f", scrollView != nullptr ? scrollView->getContentOffset().y : 0.f);
    return out + "],\"offset\":" + offset + "}";
}
