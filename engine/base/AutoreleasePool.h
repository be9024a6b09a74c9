// The deferred-release pool: objects handed to it lose one reference when it drains.
#pragma once
#include <vector>

namespace eng {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    // Records one pending release of the object (called by Ref::autorelease).
    void addObject(Ref* object);
    // Releases every recorded object once; objects autoreleased while draining wait for
    // the next drain. The director drains once per frame, after drawing.
    void drain();
    // Pending releases of the object (tests and diagnostics).
    unsigned pendingCount(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_draining;
};

}  // namespace eng
