// The per-frame stepping of every node's actions.
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

// One node's running actions in the order they were added. The list holds one reference to each
// non-null action. Once dead is set the element is out of m_index and only waits for compact() to
// free it.
struct ActionManager::Element {
    Node* target = nullptr;
    std::vector<Action*> actions;  // null where one was removed during the frame
    bool paused = false;
    bool dead = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

// Returns the node's element, creating it when there is none. The reference stays good when
// m_elements grows, because the vector moves only the owning pointers.
ActionManager::Element& ActionManager::element(Node* target) {
    if (Element* e = find(target)) return *e;
    auto e = std::make_unique<Element>();
    e->target = target;
    Element* raw = e.get();
    m_elements.push_back(std::move(e));
    m_index[target] = raw;
    return *raw;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Must be read before element(), which creates the entry and would make every node look known.
    const bool known = find(target) != nullptr;
    Element& e = element(target);
    if (std::find(e.actions.begin(), e.actions.end(), action) != e.actions.end()) {
        logError("ActionManager: the action is already running on this node");
        return;
    }
    // A target with actions keeps its state: pausing holds until it is resumed.
    if (!known) e.paused = paused;
    // This reference is given back in removeAt() or forgetTarget().
    action->retain();
    e.actions.push_back(action);
    action->startWithTarget(target);
}

// Takes one action out of its slot. During update() the slot is only nulled, so the indices of the
// walk stay valid: removing B from [A, B, C] leaves [A, null, C] until compact(). The release
// comes last because it may destroy the action.
void ActionManager::removeAt(Element& e, std::size_t index) {
    Action* a = e.actions[index];
    if (!a) return;
    a->stop();
    m_bDirty = true;
    if (m_bUpdating) {
        e.actions[index] = nullptr;
    } else {
        e.actions.erase(e.actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    a->release();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // Runs backwards so that an erase does not shift the slots still to be visited.
    for (std::size_t i = e->actions.size(); i-- > 0;)
        if (i < e->actions.size()) removeAt(*e, i);
    e->dead = true;
    m_index.erase(target);
    m_bDirty = true;
    compact();
}

// Unlike removeAllActionsFromTarget(), this drops the actions without calling stop() on them, and
// clears their original target too, so none keeps a pointer to the node.
void ActionManager::forgetTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (Action*& a : e->actions) {
        if (!a) continue;
        a->forgetTarget();
        a->release();
        a = nullptr;
    }
    e->dead = true;
    m_index.erase(target);
    m_bDirty = true;
    compact();
}

void ActionManager::removeAllActions() {
    // The targets are copied first because each removal may compact m_elements, which would break
    // a loop over it.
    std::vector<Node*> targets;
    for (const auto& e : m_elements)
        if (!e->dead) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Looks up by the original target, which stop() leaves set; an action never started has null
    // there and finds no element.
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] == action) {
            removeAt(*e, i);
            compact();
            return;
        }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeAt(*e, i);
            compact();
            return;
        }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<unsigned>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

// Has no effect on a node without actions, as the flag lives in its element.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

bool ActionManager::hasRunningActions() const {
    for (const auto& e : m_elements)
        if (!e->dead && !e->paused && std::any_of(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }))
            return true;
    return false;
}

void ActionManager::update(float dt) {
    m_bUpdating = true;
    // Elements live on the heap, so appends during the walk leave the walked ones in place.
    std::size_t count = m_elements.size();
    for (std::size_t i = 0; i < count; ++i) {
        Element* e = m_elements[i].get();
        if (e->dead || e->paused) continue;
        // An action may release the last reference to its node (remove-self, call-backs).
        Node* target = e->target;
        target->retain();
        // Actions started during the walk get their first step in the next frame.
        std::size_t n = e->actions.size();
        for (std::size_t j = 0; j < n && !e->dead && !e->paused; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            // The step may remove this very action; the extra reference keeps it alive for the
            // checks that follow.
            a->retain();
            a->step(dt);
            // A slot that no longer holds the action was already emptied during the step, so it
            // must not be removed twice.
            if (e->actions[j] == a && a->isDone()) removeAt(*e, j);
            a->release();
        }
        target->release();
    }
    // Has to be cleared before compact(), which returns at once while it is set.
    m_bUpdating = false;
    compact();
}

void ActionManager::compact() {
    if (m_bUpdating || !m_bDirty) return;
    m_bDirty = false;
    for (auto& e : m_elements) {
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        // Dead elements are left out because their index entry is already gone, and the node may
        // have a newer element under the same key.
        if (e->actions.empty() && !e->dead) {
            // A node without actions keeps no element; its paused state comes with the next action.
            m_index.erase(e->target);
            e->dead = true;
        }
    }
    m_elements.erase(std::remove_if(m_elements.begin(), m_elements.end(),
                                    [](const std::unique_ptr<Element>& e) { return e->dead; }),
                     m_elements.end());
}

}  // namespace eng
