// The virtual screen: the 320-point-wide design resolution stretched over the whole window.
#include "App/SmartRes.h"

#include "engine/scene/Director.h"

SmartRes* SmartRes::sharedRes() {
    static SmartRes* res = new SmartRes();
    return res;
}

void SmartRes::setVirtualScreenWidth(float width, float height) {
    eng::Director* director = eng::Director::getInstance();
    eng::Size frame = director->getFrameSize();
    auto swap = [&] {
        float oldWidth = width;
        width = static_cast<float>(static_cast<int>(height));
        height = oldWidth;
    };
    if (frame.width < frame.height) {
        if (width > height) swap();
        m_scale = frame.width / width;
    } else {
        if (width < height) swap();
        m_scale = frame.height / height;
    }
    m_size = eng::Size{width, height};
    director->setDesignResolutionSize(width, height, eng::ResolutionPolicy::ExactFit);
    eng::Size points = director->getWinSize();
    m_center = eng::Vec2{points.width / 2, points.height / 2};
    m_left = 0;
    m_bottom = 0;
    m_right = width - 1;
    m_top = height - 1;
}
