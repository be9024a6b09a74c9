// Reference counting and the deferred-release pool.
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace eng {

Ref::~Ref() = default;

void Ref::retain() {
    assert(m_uReference > 0);
    ++m_uReference;
}

void Ref::release() {
    assert(m_uReference > 0);
    if (--m_uReference == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects may still be autoreleased during static destruction.
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) { m_objects.push_back(object); }

void AutoreleasePool::drain() {
    // Releasing may destroy objects that autorelease others; those wait for the next drain.
    m_draining.swap(m_objects);
    for (Ref* object : m_draining) object->release();
    m_draining.clear();
}

unsigned AutoreleasePool::pendingCount(const Ref* object) const {
    return static_cast<unsigned>(std::count(m_objects.begin(), m_objects.end(), object));
}

}  // namespace eng
