// Named notifications posted on the main thread to the observers registered for that name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Ref;

using SEL_CallFuncO = void (Ref::*)(Ref*);
#define callfuncO_selector(_SELECTOR) static_cast<eng::SEL_CallFuncO>(&_SELECTOR)

// Observers are not retained: an observer removes itself before it goes. Main thread only.
class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // Calls handler for every notification of that name (from the given sender only, when one
    // is given). Adding the same target for the same name twice keeps the first registration.
    void addObserver(Ref* target, Handler handler, const std::string& name, Ref* sender = nullptr);
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name, Ref* sender = nullptr);
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many registrations were removed.
    int removeAllObservers(Ref* target);

    // Calls the observers in the order they were added. Observers removed by an earlier handler
    // of the same post are not called; observers added during it wait for the next post.
    void postNotification(const std::string& name, Ref* object = nullptr);

private:
    struct Observer {
        Ref* target;
        Handler handler;
        std::string name;
        Ref* sender;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace eng
