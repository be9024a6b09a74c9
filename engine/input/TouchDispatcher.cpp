// Targeted touch dispatch.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/Ref.h"
#include "engine/input/TouchDelegate.h"

namespace eng {

// Keeps one record per registration and walks a copy of the records for each touch. A claim made
// when a touch begins is stored in the record and decides whether its later phases are delivered
// there. While m_nDispatching is above zero, new records wait in m_toAdd and removed ones are only
// marked; applyPending settles both once the outermost dispatch is over. A removed record is never
// revived: registering the delegate again makes a new one.
struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    Ref* ref = nullptr;  // the delegate as a Ref, when it is one (retained)
    int priority = 0;
    bool swallows = false;
    bool removed = false;
    unsigned long serial = 0;
    // Touches claimed here and not yet finished, known by address and not retained.
    std::unordered_set<Touch*> claimed;
};

TouchDispatcher::TouchDispatcher() = default;

// Gives back the references held on delegates that are still registered.
TouchDispatcher::~TouchDispatcher() { removeAllDelegates(); }


void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || isRegistered(delegate)) return;
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    // A cast across to an unrelated base, found at run time. It gives null for a delegate that is
    // no Ref; such a one is not kept alive here and must be removed before it is destroyed.
    h->ref = dynamic_cast<Ref*>(delegate);
    if (h->ref) h->ref->retain();
    h->priority = priority;
    h->swallows = swallowsTouches;
    h->serial = ++m_uNextSerial;
    if (m_nDispatching > 0) {
        m_toAdd.push_back(std::move(h));
    } else {
        m_handlers.push_back(std::move(h));
        sortHandlers();
    }
}

// Marks the record rather than erasing it, as a running dispatch may still come to it; with no
// dispatch running, applyPending erases it at once. Both lists are searched because the delegate
// may have been added during the same dispatch.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    auto markRemoved = [&](std::vector<std::shared_ptr<Handler>>& list) {
        for (auto& h : list)
            if (h->delegate == delegate && !h->removed) {
                h->removed = true;
                if (h->ref) h->ref->release();
                h->ref = nullptr;
                m_bRemovedDuringDispatch = true;
            }
    };
    markRemoved(m_handlers);
    markRemoved(m_toAdd);
    applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&m_handlers, &m_toAdd})
        for (auto& h : *list)
            if (!h->removed) {
                h->removed = true;
                if (h->ref) h->ref->release();
                h->ref = nullptr;
            }
    m_bRemovedDuringDispatch = true;
    applyPending();
}

// During a dispatch only the value changes: the running walk keeps its order, and applyPending
// sorts afterwards.
void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto* list : {&m_handlers, &m_toAdd})
        for (auto& h : *list)
            if (h->delegate == delegate && !h->removed) h->priority = priority;
    if (m_nDispatching == 0) sortHandlers();
}

// A waiting record counts as registered and a removed one does not, so a handler can remove a
// delegate and add it again within one dispatch.
bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    for (const auto* list : {&m_handlers, &m_toAdd})
        for (const auto& h : *list)
            if (h->delegate == delegate && !h->removed) return true;
    return false;
}

void TouchDispatcher::sortHandlers() {
    std::stable_sort(m_handlers.begin(), m_handlers.end(),
                     [](const std::shared_ptr<Handler>& a, const std::shared_ptr<Handler>& b) {
                         // Records with priorities 0, 0, -1 and serials 1, 2, 3 end up in the
                         // order 3, 2, 1.
                         if (a->priority != b->priority) return a->priority < b->priority;
                         return a->serial > b->serial;  // registered last, offered first
                     });
}

void TouchDispatcher::applyPending() {
    // In a nested dispatch the outer one is still counted, so the lists stay as they are until
    // that one ends.
    if (m_nDispatching > 0) return;
    if (m_bRemovedDuringDispatch) {
        auto removed = [](const std::shared_ptr<Handler>& h) { return h->removed; };
        // Removed records go before the waiting ones are moved over, so one added and removed
        // within the same dispatch never enters m_handlers.
        m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(), removed), m_handlers.end());
        m_toAdd.erase(std::remove_if(m_toAdd.begin(), m_toAdd.end(), removed), m_toAdd.end());
        m_bRemovedDuringDispatch = false;
    }
    if (!m_toAdd.empty()) {
        for (auto& h : m_toAdd) m_handlers.push_back(std::move(h));
        m_toAdd.clear();
    }
    // Sorted even when nothing was added or removed, because a priority may have changed during
    // the dispatch.
    sortHandlers();
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) { dispatch(touches, Phase::Began); }
void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) { dispatch(touches, Phase::Moved); }
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) { dispatch(touches, Phase::Ended); }
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) { dispatch(touches, Phase::Cancelled); }

void TouchDispatcher::dispatch(const std::vector<Touch*>& touches, Phase phase) {
    if (!m_bDispatchEvents || touches.empty()) return;
    ++m_nDispatching;
    // A snapshot: the handlers' order cannot change under the walk, and shared ownership
    // keeps each record alive even when it is removed meanwhile.
    std::vector<std::shared_ptr<Handler>> handlers = m_handlers;
    for (Touch* touch : touches) {
        for (const auto& h : handlers) {
            if (h->removed) continue;
            bool claimed;
            // Keeps the delegate alive across its own handler.
            Ref* keep = h->ref;
            // Kept in a local because a removal inside the handler clears h->ref, and the release
            // below must still match this retain.
            if (keep) keep->retain();
            if (phase == Phase::Began) {
                claimed = h->delegate->ccTouchBegan(touch);
                // A handler that removed itself while claiming gets no further phases, so its
                // claim is not stored; the touch can still be swallowed below.
                if (claimed && !h->removed) h->claimed.insert(touch);
            } else {
                claimed = h->claimed.count(touch) != 0;
                if (claimed) {
                    // The claim ends before the last callback, so a dispatch started from inside
                    // it cannot deliver the end a second time.
                    if (phase != Phase::Moved) h->claimed.erase(touch);
                    if (phase == Phase::Moved)
                        h->delegate->ccTouchMoved(touch);
                    else if (phase == Phase::Ended)
                        h->delegate->ccTouchEnded(touch);
                    else
                        h->delegate->ccTouchCancelled(touch);
                }
            }
            // A swallowing handler stops only the touches it claimed; others go on to the next
            // handler. When it swallows a beginning touch, later handlers are never offered it, so
            // they have no claim on its moves or end either.
            bool swallow = claimed && h->swallows;
            if (keep) keep->release();
            if (swallow) break;
        }
    }
    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        // A finished touch is no one's any more, even a handler's that missed its end
        // (its priority changed meanwhile): a later touch may reuse the object's address.
        for (const auto& h : handlers)
            for (Touch* touch : touches) h->claimed.erase(touch);
    }
    // Must come before applyPending, which does nothing while the count is above zero.
    --m_nDispatching;
    applyPending();
}

}  // namespace eng
