// Observer registry and notification delivery.
#include "engine/platform/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace eng {

// Registrations sit in one vector in the order added; a post copies the matching entries first and
// then calls them, so handlers may add or remove observers meanwhile. The shared pointers keep a
// removed entry's handler alive until that post ends, and its removed flag keeps it from being
// called.
NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* center = new NotificationCenter();
    return center;
}

void NotificationCenter::addObserver(Ref* target, Handler handler, const std::string& name, Ref* sender) {
    // The sender is not compared: the same target and name with another sender is still a
    // duplicate and is dropped.
    for (const auto& o : observers_)
        if (o->target == target && o->name == name) return;
    observers_.push_back(std::make_shared<Observer>(Observer{target, std::move(handler), name, sender}));
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender) {
    if (!target || !selector) return;
    addObserver(target, [target, selector](Ref* object) { (target->*selector)(object); }, name, sender);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target || o->name != name) return false;
        // Marked as well as erased, since a running postNotification may still hold this entry in
        // its snapshot.
        o->removed = true;
        return true;
    });
}

int NotificationCenter::removeAllObservers(Ref* target) {
    return static_cast<int>(std::erase_if(observers_, [&](const std::shared_ptr<Observer>& o) {
        if (o->target != target) return false;
        o->removed = true;
        return true;
    }));
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : observers_)
        if (o->name == name && (!o->sender || o->sender == object)) snapshot.push_back(o);
    for (const auto& o : snapshot)
        if (!o->removed && o->handler) o->handler(object);
}

}  // namespace eng
