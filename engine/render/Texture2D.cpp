// Texture pixels, point size and the hand-off to the renderer backend's copy.
#include "engine/render/Texture2D.h"

#include <cstring>
#include <new>

#include "engine/scene/Director.h"

namespace eng {

Texture2D* Texture2D::createWithImage(Image image) {
    auto* t = new (std::nothrow) Texture2D();
    if (t && t->initWithImage(std::move(image))) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

Texture2D* Texture2D::createWithData(const void* rgba, int pixelsWide, int pixelsHigh) {
    auto* t = new (std::nothrow) Texture2D();
    if (t && t->initWithData(rgba, pixelsWide, pixelsHigh)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool Texture2D::initWithImage(Image image) { return updateWithImage(std::move(image)); }

bool Texture2D::initWithData(const void* rgba, int pixelsWide, int pixelsHigh) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    Image image;
    image.width = pixelsWide;
    image.height = pixelsHigh;
    image.rgba.resize(size_t(pixelsWide) * pixelsHigh * 4);
    std::memcpy(image.rgba.data(), rgba, image.rgba.size());
    return updateWithImage(std::move(image));
}

bool Texture2D::updateWithImage(Image image) {
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4) return false;
    m_image = std::move(image);
    m_scale = Director::getInstance()->getContentScaleFactor();
    m_contentSize = Size(m_image.width / m_scale, m_image.height / m_scale);
    ++m_version;
    return true;
}

Texture2D::~Texture2D() {
    if (m_device.owner) m_device.owner->releaseTexture(this);
}

}  // namespace eng
