// Intrusive reference counting: the base of every engine object that is shared or kept by the tree.
#pragma once

namespace eng {

// An object starts with one reference, owned by whoever made it. `autorelease()` hands that
// reference to the deferred-release pool, which gives it back at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    // Drops one reference; the object is deleted when none is left.
    void release();
    // Queues one release for the end of the current frame; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_uReference; }

protected:
    Ref() = default;

private:
    unsigned m_uReference = 1;
};

// Retains b, releases a, stores b in a (either may be null).
template <class T, class U>
void assignRetained(T*& a, U* b) {
    if (b) b->retain();
    if (a) a->release();
    a = b;
}

}  // namespace eng
