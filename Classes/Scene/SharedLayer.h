// The share screen: the player edits a short message and sends it through the host to one of the
// two microblog services; the host's success report closes the screen. Sharing grants nothing.
#pragma once

#include <string>

#include "Scene/BackgroundLayer.h"
#include "Scene/ScreenState.h"

namespace eng {
class EditBox;
class Scene;
}  // namespace eng

// The share target.
enum SharedType {
    SHARED_SINA = 0,     // Sina microblog
    SHARED_TENCENT = 1,  // Tencent microblog
};

// Pushed over the settings screen; pops itself on Cancel or on the host's success report. Main thread only.
class SharedLayer : public BackgroundLayer, public ScreenState {
public:
    // The target of the share screen being built or shown.
    static SharedType mType;

    // Stores the target in mType (any value but Tencent's means Sina) and returns a new scene
    // (deferred release) holding a new screen; null when it could not be made.
    static eng::Scene* scene(int type);
    // Deferred-release, or null.
    static SharedLayer* create();
    // Clears the share-done flag, lays out the screen for mType and polls the flag every frame.
    bool init() override;
    ~SharedLayer() override;

    // The frame, the title, the two buttons and the text box of the target.
    void addControtWithType(SharedType type);

    // ---- buttons, each taking the pressed item; no sound ----
    void cancel(eng::Ref* sender);  // pops the scene
    void send(eng::Ref* sender);    // hands the box's text and mType to the host; the screen stays
    void keyBackClicked() override;

    // Pops the scene once the host has reported a share done.
    void update(float dt) override;

    const char* ScreenName() const override { return "share"; }
    std::string StateJson() const override;

    // The store link of the configuration followed by the invitation.
    static std::string DefaultMessage();
    eng::EditBox* GetEditBox() const { return editBox; }

private:
    SharedLayer() = default;
    // Pops the scene, at most once: a success report may come in the frame of a Cancel.
    void Close();

    eng::EditBox* editBox = nullptr;  // a child of the layer
    bool closing = false;
};
