// Offers touches to targeted handlers by priority; claims and swallowing decide who sees what.
#pragma once
#include <memory>
#include <vector>

namespace eng {

class Ref;
class Touch;
class TouchDelegate;

// A touch is offered to handlers in ascending priority value; among equal values the one
// registered last comes first. A handler that claims a touch when it begins receives its
// moves and its end or cancel; a swallowing handler hides the touches it claims from every
// later handler. Handlers added during a dispatch see the next one; handlers removed during
// a dispatch are not called again.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // A delegate that is also a Ref is retained while registered. Registering one that is
    // already registered is ignored.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;

    // When off, touches are dropped.
    void setDispatchEvents(bool dispatch) { m_bDispatchEvents = dispatch; }
    bool isDispatchEvents() const { return m_bDispatchEvents; }

    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler;
    void dispatch(const std::vector<Touch*>& touches, Phase phase);
    void sortHandlers();
    void applyPending();

    std::vector<std::shared_ptr<Handler>> m_handlers;  // in dispatch order
    std::vector<std::shared_ptr<Handler>> m_toAdd;
    unsigned long m_uNextSerial = 0;
    int m_nDispatching = 0;
    bool m_bDispatchEvents = true;
    bool m_bRemovedDuringDispatch = false;
};

}  // namespace eng
