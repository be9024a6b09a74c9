// The virtual screen: the 320 × 480 point portrait design shown whole in any window, centred between bars.
#include "App/SmartRes.h"

#include <algorithm>

#include "engine/scene/Director.h"

SmartRes* SmartRes::sharedRes() {
    static SmartRes* res = new SmartRes();
    return res;
}

void SmartRes::setVirtualScreenWidth(float width, float height) {
    eng::Director* director = eng::Director::getInstance();
    eng::Size frame = director->getFrameSize();
    // The screens are laid out for a portrait phone: a landscape window gets bars, not a landscape layout.
    if (width > height) {
        float oldWidth = width;
        width = static_cast<float>(static_cast<int>(height));
        height = oldWidth;
    }
    m_scale = std::min(frame.width / width, frame.height / height);
    m_size = eng::Size{width, height};
    director->setDesignResolutionSize(width, height, eng::ResolutionPolicy::ShowAll);
    eng::Size points = director->getWinSize();
    m_center = eng::Vec2{points.width / 2, points.height / 2};
    m_left = 0;
    m_bottom = 0;
    m_right = width - 1;
    m_top = height - 1;
}
